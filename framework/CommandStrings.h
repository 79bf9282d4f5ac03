#pragma once
// A command's strings from the string table: "prompt\ntooltip". A command without a
// string has neither.

#include <string>

// The whole string with this id, or empty when the table has none.
std::string LoadResourceString(unsigned id);
// The part before the first newline: the status-bar prompt.
std::string CommandPrompt(unsigned id);
// The part after the first newline: the tooltip; empty when there is no newline.
std::string CommandTooltip(unsigned id);
