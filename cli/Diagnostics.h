#pragma once
// One-line messages on standard error, all in the form "talo-image: ...".

#include <string>
#include <string_view>

// The text with its control characters written as escapes (\n, \t, \r, \xHH) and a
// backslash doubled, so that a file name cannot break or forge a line of output.
std::string EscapeControls(std::string_view text);

// "talo-image: cannot read 'PATH': CAUSE"
void ReportCannotRead(std::string_view path, std::string_view cause);
// "talo-image: cannot write 'PATH': CAUSE"
void ReportCannotWrite(std::string_view path, std::string_view cause);
// "talo-image: COMMAND: PROBLEM (see 'talo-image help COMMAND')"; returns kExitUsage.
int ReportUsage(std::string_view command, std::string_view problem);
// "talo-image: TEXT", control characters escaped
void ReportError(std::string_view text);

// While it lives, the messages the calling thread reports go to the end of `lines`
// instead of standard error: a batch prints each input's messages in the order of
// the inputs, whichever thread worked on it. Captures do not nest.
class CMessageCapture {
public:
    explicit CMessageCapture(std::string& lines);
    ~CMessageCapture();
    CMessageCapture(const CMessageCapture&) = delete;
    CMessageCapture& operator=(const CMessageCapture&) = delete;

private:
    std::string* m_previous;
};

// Writes text to standard output (buffered), remembering why it failed if it did.
void WriteStandardOutputText(std::string_view text);

// Flushes standard output; false (with a message) when it could not be written,
// for instance to a full disk or a closed pipe.
bool FinishStandardOutput();
