#pragma once
// A strict JSON reader for checking the tool's output (RFC 8259: no trailing commas,
// no control characters in strings, UTF-8 only), independent of the tool's writer.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct JsonValue {
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue>;
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> value;

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    double Number() const { return std::get<double>(value); }
    const std::string& String() const { return std::get<std::string>(value); }
    const Array& Items() const { return *std::get<std::shared_ptr<Array>>(value); }
    const Object& Members() const { return *std::get<std::shared_ptr<Object>>(value); }
    // The member called name of an object; throws when there is none.
    const JsonValue& operator[](const std::string& name) const { return Members().at(name); }
};

// The one value that text holds, surrounded by white space at most; empty when text
// is not valid JSON.
std::optional<JsonValue> ParseJson(std::string_view text);
