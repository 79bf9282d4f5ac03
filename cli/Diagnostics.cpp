/*
 * Builds each message as one line that starts with the tool's name and sends it to standard error,
 * or to a string set up for the calling thread. The Report functions all end in ReportError, which
 * escapes the finished text once, so callers pass paths raw. Text for standard output is buffered,
 * so whether it was written is known only from FinishStandardOutput, called after the last write.
 */
#include "cli/Diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/ExitStatus.h"

namespace {

constexpr std::string_view kToolName = "talo-image";

// Null while this thread's messages go to standard error. It points at the caller's string without
// owning it, so the string must outlive the capture.
thread_local std::string* t_capture = nullptr;

// Why an earlier buffered write to standard output failed; its errno is gone by the
// time the output is finished.
int g_standardOutputError = 0;

// The whole line goes out in one write, so lines of a batch never interleave.
void WriteLine(const std::string& line) {
    if (t_capture != nullptr) {
        *t_capture += line;
        return;
    }
    // Text printed so far comes out ahead of the message when both streams share a terminal.
    std::fflush(stdout);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

std::string Quoted(std::string_view path) { return "'" + std::string(path) + "'"; }

}  // namespace

std::string EscapeControls(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': escaped += "\\\\"; continue;
            case '\n': escaped += "\\n"; continue;
            case '\t': escaped += "\\t"; continue;
            case '\r': escaped += "\\r"; continue;
            default: break;
        }
        // The unsigned byte keeps UTF-8 bytes from 0x80 up out of this test, where a signed char
        // would be negative; 0x1B becomes \x1B.
        if (byte < 0x20 || byte == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
            continue;
        }
        escaped += c;
    }
    return escaped;
}

void ReportError(std::string_view text) { WriteLine(std::string(kToolName) + ": " + EscapeControls(text) + "\n"); }

void ReportCannotRead(std::string_view path, std::string_view cause) {
    ReportError("cannot read " + Quoted(path) + ": " + std::string(cause));
}

void ReportCannotWrite(std::string_view path, std::string_view cause) {
    ReportError("cannot write " + Quoted(path) + ": " + std::string(cause));
}

int ReportUsage(std::string_view command, std::string_view problem) {
    std::string line = std::string(command) + ": " + std::string(problem);
    line += " (see '" + std::string(kToolName) + " help " + std::string(command) + "')";
    ReportError(line);
    return kExitUsage;
}

CMessageCapture::CMessageCapture(std::string& lines) : m_previous(t_capture) { t_capture = &lines; }

CMessageCapture::~CMessageCapture() { t_capture = m_previous; }

void WriteStandardOutputText(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && g_standardOutputError == 0) {
        g_standardOutputError = errno;
    }
}

bool FinishStandardOutput() {
    errno = 0;
    // After a failed earlier write there may be nothing left to flush: fflush succeeds and errno
    // stays 0, but the stream's error flag is still set, and the errno kept by
    // WriteStandardOutputText gives the cause.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int cause = errno != 0 ? errno : g_standardOutputError;
    ReportError(std::string("cannot write standard output: ") + (cause != 0 ? std::strerror(cause) : "write error"));
    return false;
}
