#pragma once
// The options talo answers before it starts the window: --help and --version print
// to standard output and end the program, as every command-line program does.

#include <optional>
#include <string>

// The text --help prints.
std::string TaloUsageText();

// When the parameters after the program name ask for help or the version, prints it
// and returns the exit status; otherwise nothing, and the window starts. Only the
// first parameter counts.
std::optional<int> AnswerStartOptions(int argc, char** argv);
