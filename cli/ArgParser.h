#pragma once
// The command line of one subcommand: positional arguments and long options, in any
// order. "--name VALUE" and "--name=VALUE" are the same; "--" ends the options, so
// that a file named "--csv" can still be given; "-h" and "--help" ask for help.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionSpec {
    std::string_view name;  // with its dashes: "--size"
    bool takesValue = false;
};

class CParsedArgs {
public:
    std::vector<std::string> positionals;
    bool help = false;

    bool Has(std::string_view option) const { return m_options.find(option) != m_options.end(); }
    // The value given to an option that takes one; empty when the option is absent.
    std::optional<std::string> Value(std::string_view option) const;

    // Records an option; false when it was given before.
    bool Add(std::string_view option, std::string value);

private:
    std::map<std::string, std::string, std::less<>> m_options;
};

// Parses args (the words after the subcommand) against the options the subcommand
// knows. Returns nothing and sets problem when an option is unknown, repeated or
// lacks its value.
std::optional<CParsedArgs> ParseArgs(std::span<const std::string> args, std::span<const OptionSpec> options,
                                     std::string& problem);

struct ImageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// "640x480" (or "640X480"): two positive whole numbers; nothing else is accepted.
std::optional<ImageSize> ParseImageSize(std::string_view text);
