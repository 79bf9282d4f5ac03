#pragma once
// The pieces of JSON text that talo-image prints.

#include <string>
#include <string_view>

// text as a JSON string literal, quotes included. Control characters are escaped;
// bytes that are not UTF-8 (file names may hold any) become U+FFFD, so that the
// output is always valid JSON.
std::string JsonString(std::string_view text);

// A finite number in the shortest form that reads back exactly; "null" otherwise.
std::string JsonNumber(double value);
