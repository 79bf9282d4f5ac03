/*
 * Answers the help and version options on standard output and gives the caller an exit status, or
 * nothing when the program should start normally.
 */
#include "app/StartOptions.h"

#include <cstdio>
#include <string_view>

#ifndef TALO_VERSION
// Used when the build defines no version.
#define TALO_VERSION "unknown"
#endif

std::string TaloUsageText() {
    return "Usage: talo [FILE]\n"
           "Shows a picture (BMP, PNG, JPEG, PNM; known by its content) and its red, green\n"
           "and blue histograms, in a window with a Korean interface. FILE opens at start.\n"
           "\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "The options of the Qt toolkit are taken as well, for instance -platform offscreen.\n"
           "See talo(1).\n";
}

std::optional<int> AnswerStartOptions(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr) return std::nullopt;
    const std::string_view first = argv[1];
    std::string text;
    if (first == "--help" || first == "-h") text = TaloUsageText();
    if (first == "--version") text = std::string("talo ") + TALO_VERSION + "\n";
    // Empty text means neither option was recognised.
    if (text.empty()) return std::nullopt;
    // Output is buffered, so a write error may show only at the flush; either failure gives status
    // 1.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}
