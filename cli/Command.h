#pragma once
// A subcommand of talo-image: its name, its help and the function that runs it.

#include <span>
#include <string_view>

#include "cli/ArgParser.h"

struct CommandInfo {
    std::string_view name;
    std::string_view synopsis;  // "convert IN OUT [--from bmp|raw] ..."
    std::string_view summary;   // one line for the command list
    std::string_view details;   // the rest of "talo-image COMMAND --help", ending with an example
    std::span<const OptionSpec> options;
    int (*run)(const CParsedArgs& args);  // returns the exit status
};

extern const CommandInfo kInfoCommand;
extern const CommandInfo kConvertCommand;
extern const CommandInfo kHistogramCommand;
extern const CommandInfo kYCbCrCommand;
