#pragma once
// The inputs of a command that takes several: the names on the command line, then
// those that --files-from FILE lists ("-": standard input), NUL-separated when the
// list holds a NUL byte, else one a line. "-" (standard input) may be one input once,
// and not when the list itself comes from standard input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ArgParser.h"

inline constexpr OptionSpec kFilesFromOption{"--files-from", true};

// Gathers the inputs into inputs. Returns kExitSuccess, kExitUsage (reported: a second
// "-", no input at all) or kExitFailure (reported: the list could not be read).
int GatherInputs(std::string_view command, const std::vector<std::string>& names,
                 const std::optional<std::string>& filesFrom, std::vector<std::string>& inputs);

// The names of a list's text: NUL-separated when it holds a NUL byte, else newline-
// separated; empty names are skipped.
std::vector<std::string> SplitNameList(std::string_view text);
