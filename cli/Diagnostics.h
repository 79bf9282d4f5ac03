#pragma once
// One-line messages on standard error, all in the form "talo-image: ...".

#include <string_view>

// "talo-image: cannot read 'PATH': CAUSE"
void ReportCannotRead(std::string_view path, std::string_view cause);
// "talo-image: cannot write 'PATH': CAUSE"
void ReportCannotWrite(std::string_view path, std::string_view cause);
// "talo-image: COMMAND: PROBLEM (see 'talo-image help COMMAND')"; returns kExitUsage.
int ReportUsage(std::string_view command, std::string_view problem);
// "talo-image: TEXT"
void ReportError(std::string_view text);

// Flushes standard output; false (with a message) when it could not be written,
// for instance to a full disk or a closed pipe.
bool FinishStandardOutput();
