/*
 * Turns the words of a command line into a CParsedArgs, and a text such as "640x480" into an
 * ImageSize. ParseArgs walks the words once, checks each option against the caller's table and
 * stores it through Add, which also detects repeats. Commands later look options up by the same
 * dashed names. Failure is an empty optional, with the reason in problem for ParseArgs only.
 */
#include "cli/ArgParser.h"

#include <algorithm>
#include <charconv>

// An option that takes no value is stored with an empty string, so for a flag that was given this
// returns an empty string, not nullopt.
std::optional<std::string> CParsedArgs::Value(std::string_view option) const {
    const auto found = m_options.find(option);
    if (found == m_options.end()) return std::nullopt;
    return found->second;
}

bool CParsedArgs::Add(std::string_view option, std::string value) {
    // emplace leaves an existing entry alone and reports false, so the first value is kept when an
    // option is repeated.
    return m_options.emplace(std::string(option), std::move(value)).second;
}

std::optional<CParsedArgs> ParseArgs(std::span<const std::string> args, std::span<const OptionSpec> options,
                                     std::string& problem) {
    CParsedArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A lone "-" is too short to count as an option and becomes a positional.
        const bool looksLikeOption = word.size() > 1 && word[0] == '-';
        if (optionsEnded || !looksLikeOption) {
            parsed.positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "-h" || word == "--help") {
            // Parsing goes on after a help request, so a later bad option still makes the whole
            // parse fail.
            parsed.help = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        // For "--size=640x480" equals is 6 and the name is "--size". Without '=' it is npos, and
        // substr keeps the whole word.
        const std::string_view name = std::string_view(word).substr(0, equals);
        const auto known =
            std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == name; });
        if (known == options.end()) {
            problem = "unknown option '" + std::string(name) + "'";
            return std::nullopt;
        }
        std::string value;
        if (known->takesValue) {
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // Takes the next word as it stands, even one starting with a dash, and steps i
                // past it so that it isn't parsed again.
                value = args[++i];
            } else {
                problem = "option '" + std::string(name) + "' needs a value";
                return std::nullopt;
            }
        } else if (equals != std::string::npos) {
            problem = "option '" + std::string(name) + "' takes no value";
            return std::nullopt;
        }
        if (!parsed.Add(name, std::move(value))) {
            problem = "option '" + std::string(name) + "' is given twice";
            return std::nullopt;
        }
    }
    return parsed;
}

namespace {

std::optional<std::int32_t> ParsePositive(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The digits must fill the text and fit 32 bits: "12a" stops early, "99999999999" is out of
    // range, and "0" is not positive.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ImageSize> ParseImageSize(std::string_view text) {
    // Splits at the first cross only. In "640x480x3" the height text is "480x3", which
    // ParsePositive rejects.
    const std::size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) return std::nullopt;
    const auto width = ParsePositive(text.substr(0, cross));
    const auto height = ParsePositive(text.substr(cross + 1));
    if (!width || !height) return std::nullopt;
    return ImageSize{*width, *height};
}
