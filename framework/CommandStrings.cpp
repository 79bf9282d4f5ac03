/*
 * Looks a command's text up by id and cuts it at the first newline into prompt and tooltip.
 */
#include "framework/CommandStrings.h"

#include "framework/ResourceTables.h"

std::string LoadResourceString(unsigned id) {
    const char* text = talo::res::FindString(id);
    return text != nullptr ? std::string(text) : std::string();
}

std::string CommandPrompt(unsigned id) {
    const std::string text = LoadResourceString(id);
    // Without a newline find gives npos, and substr then keeps the whole text.
    return text.substr(0, text.find('\n'));
}

std::string CommandTooltip(unsigned id) {
    const std::string text = LoadResourceString(id);
    const auto newline = text.find('\n');
    if (newline == std::string::npos) return {};
    return text.substr(newline + 1);
}
