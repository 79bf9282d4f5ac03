#pragma once
// On SIGINT, SIGTERM, SIGHUP and SIGPIPE the tool removes the temporary files its
// outputs were being written to, then dies by the same signal, so that its caller sees
// how it ended.
// A signal that was ignored when the tool started (nohup) stays ignored.
//
// While a file is being written into in place (a target that a new file cannot stand
// in for), such a signal is held rather than obeyed: dying there would leave the
// user's file half new and half old. It ends the tool as soon as the last such write
// is whole; a further SIGINT, SIGTERM or SIGHUP ends it at once (a broken pipe, which
// each later write raises again, does not). No new in-place write begins once a
// signal is held.

void RemoveStagedFilesOnSignals();

// A stretch of work during which a terminating signal waits (see above). Entering one
// after a signal has been held waits for that signal to end the tool.
class CSignalsHeld {
public:
    CSignalsHeld() noexcept;
    ~CSignalsHeld();
    CSignalsHeld(const CSignalsHeld&) = delete;
    CSignalsHeld& operator=(const CSignalsHeld&) = delete;
};
