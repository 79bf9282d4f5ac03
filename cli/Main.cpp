// talo-image: TALO's image core for scripts and batches.

#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/SignalCleanup.h"

#ifndef TALO_VERSION
// A build may define this beforehand; it is printed through %s, so it must be a string.
#define TALO_VERSION "unknown"
#endif

namespace {

// The order here is the order of the help list. The array size must match the entries: a spare
// slot would hold a null pointer, which both loops over the table dereference.
const std::array<const CommandInfo*, 4> kCommands{&kInfoCommand, &kConvertCommand, &kHistogramCommand, &kYCbCrCommand};

// Matches the whole name, case included; null when there is none, which callers check before use.
// "help" is not in the table and is handled ahead of this lookup.
const CommandInfo* FindCommand(std::string_view name) {
    for (const CommandInfo* command : kCommands) {
        if (command->name == name) return command;
    }
    return nullptr;
}

int PrintOverview() {
    std::printf(
        "Usage: talo-image COMMAND [ARGUMENTS]\n\n"
        "TALO's image core from the command line: reads BMP (every common kind), PNG,\n"
        "JPEG, binary PNM (P5, P6) and headerless 8-bit grey RAW files, writes 24-bit\n"
        "BMP, PNG, JPEG and PNM files.\n"
        "\"-\" names standard input or output.\n\n"
        "Commands:\n");
    for (const CommandInfo* command : kCommands) {
        // The summary is a string_view, which need not end in NUL, hence the explicit length. The
        // name becomes a std::string so that %-10s can pad it to a column.
        std::printf("  %-10s %.*s\n", std::string(command->name).c_str(), static_cast<int>(command->summary.size()),
                    command->summary.data());
    }
    std::printf("  %-10s %s\n", "help", "show this list, or the help of one command");
    // This text is itself the format string, so a percent sign added to it must be doubled. The
    // square given follows from the rule: 26754 * 3 = 80262, rounded up to 80264, times 26754 is
    // 2,147,383,056, which fits; 26755 gives 80268 * 26755 = 2,147,570,340, which does not.
    std::printf(
        "\n"
        "'talo-image help COMMAND' or 'talo-image COMMAND --help' explains a command.\n"
        "Pictures are read up to 2,147,483,647 bytes of 24-bit rows (the width times 3\n"
        "rounded up to a multiple of 4, times the height): 26754x26754 is the largest\n"
        "square. An input is read as far as its picture goes, whatever its length.\n"
        "Exit status: 0 success, 1 an input could not be read or an output written,\n"
        "2 wrong usage. Errors go to standard error, one line each.\n"
        "\n"
        "Example:\n"
        "  $ talo-image info *.bmp\n");
    // Help that could not be written counts as a failure, so the exit status depends on finishing
    // the output.
    return FinishStandardOutput() ? kExitSuccess : kExitFailure;
}

// No newline is added after the details, so each command's text has to end with its own.
int PrintCommandHelp(const CommandInfo& command) {
    std::printf("Usage: talo-image %.*s\n\n%.*s\n\n%.*s", static_cast<int>(command.synopsis.size()),
                command.synopsis.data(), static_cast<int>(command.summary.size()), command.summary.data(),
                static_cast<int>(command.details.size()), command.details.data());
    return FinishStandardOutput() ? kExitSuccess : kExitFailure;
}

int RunHelp(const std::vector<std::string>& words) {
    if (words.empty()) return PrintOverview();
    if (words.size() > 1) return ReportUsage("help", "takes at most one COMMAND");
    if (words[0] == "help" || words[0] == "--help" || words[0] == "-h") return PrintOverview();
    const CommandInfo* command = FindCommand(words[0]);
    if (command == nullptr) return ReportUsage("help", "unknown command '" + words[0] + "'");
    return PrintCommandHelp(*command);
}

// Takes the words after the program name and returns the exit status. The built-in words are tried
// before the table, so a command with one of those names would never be reached.
int Run(const std::vector<std::string>& words) {
    if (words.empty()) {
        ReportError("no command given (see 'talo-image help')");
        return kExitUsage;
    }
    const std::string& name = words[0];
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (name == "help" || name == "--help" || name == "-h") return RunHelp(rest);
    if (name == "--version") {
        if (!rest.empty()) {
            ReportError("--version takes no arguments (see 'talo-image help')");
            return kExitUsage;
        }
        std::printf("talo-image %s\n", TALO_VERSION);
        return FinishStandardOutput() ? kExitSuccess : kExitFailure;
    }
    const CommandInfo* command = FindCommand(name);
    if (command == nullptr) {
        ReportError("unknown command '" + name + "' (see 'talo-image help')");
        return kExitUsage;
    }
    std::string problem;
    // Parsed against the chosen command's own options, so an option of another command is not
    // recognised by accident.
    const auto args = ParseArgs(rest, command->options, problem);
    if (!args) return ReportUsage(command->name, problem);
    // Help is answered before the command runs, so "info --help" works without the FILE that info
    // otherwise demands.
    if (args->help) return PrintCommandHelp(*command);
    return command->run(*args);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any command runs, so that the handling is in place when the first output is
    // staged.
    RemoveStagedFilesOnSignals();
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        ReportError(std::string("unexpected error: ") + error.what());
        return kExitFailure;
    }
}
