#pragma once
// Runs the built talo-image as a script would, and keeps what it printed.

#include <filesystem>
#include <string>
#include <vector>

struct ToolResult {
    int status = -1;  // exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Runs talo-image with args in directory dir, ending it by SIGALRM after 30 seconds.
// stdoutPath, when given, receives the standard output instead of the capture (for
// instance /dev/full); stdinPath, when given, is its standard input.
ToolResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                   const std::string& stdoutPath = "", const std::string& stdinPath = "");

// The names of the system calls (a comma-separated strace list, e.g. "fsync,rename")
// that one run of talo-image in dir makes, in order, as strace records them; empty
// when strace is missing or may not trace here.
std::vector<std::string> TracedCalls(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                     const std::string& calls);

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
