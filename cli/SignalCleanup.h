#pragma once
// On SIGINT, SIGTERM, SIGHUP and SIGPIPE the tool removes the temporary files its
// outputs were being written to, then dies by the same signal, so that its caller sees
// how it ended.
// A signal that was ignored when the tool started (nohup) stays ignored.

void RemoveStagedFilesOnSignals();
