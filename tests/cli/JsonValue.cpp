/*
 * Reads one JSON text by recursive descent into a tree of JsonValue. Value looks at the next
 * character and hands over to the parser for that kind, and arrays and objects call Value again
 * for their contents. All of them share one position that only moves forward, so nothing is
 * retried: the first error yields an empty optional, which every caller passes up. A parser object
 * therefore serves for a single Document call, and ParseJson makes a new one each time.
 */
#include "tests/cli/JsonValue.h"

#include <cstdint>
#include <cstdlib>

namespace {

class CParser {
public:
    // Keeps a view and no copy, so the text must outlive the parser; the values returned own their
    // strings.
    explicit CParser(std::string_view text) : m_text(text) {}

    // Anything but white space behind the value is an error: "1 2" stops at position 2 of 3 and is
    // rejected.
    std::optional<JsonValue> Document() {
        auto value = Value();
        SkipSpace();
        if (!value || m_pos != m_text.size()) return std::nullopt;
        return value;
    }

private:
    // Just the four white space characters of JSON; isspace would also let vertical tab and form
    // feed through.
    void SkipSpace() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }
    // Moves on only when ch is next. At the end of the text it returns false, so callers need no
    // check of their own.
    bool Take(char ch) {
        if (m_pos < m_text.size() && m_text[m_pos] == ch) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool TakeWord(std::string_view word) {
        // substr shortens the piece near the end of the text, so a cut word such as "nul" compares
        // unequal and is not read past the end.
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }

    std::optional<JsonValue> Value() {
        SkipSpace();
        if (m_pos >= m_text.size()) return std::nullopt;
        const char ch = m_text[m_pos];
        if (ch == '{') return ObjectValue();
        if (ch == '[') return ArrayValue();
        if (ch == '"') {
            auto text = StringValue();
            if (!text) return std::nullopt;
            return JsonValue{*text};
        }
        if (TakeWord("null")) return JsonValue{nullptr};
        if (TakeWord("true")) return JsonValue{true};
        if (TakeWord("false")) return JsonValue{false};
        // Any other character ends up here and is refused unless it begins a number.
        return NumberValue();
    }

    std::optional<JsonValue> ObjectValue() {
        // Value has already seen the opening brace.
        ++m_pos;
        auto members = std::make_shared<JsonValue::Object>();
        SkipSpace();
        // The empty object is settled before the loop, so a name is required after every comma and
        // {"a":1,} fails.
        if (Take('}')) return JsonValue{members};
        do {
            SkipSpace();
            auto name = StringValue();
            SkipSpace();
            if (!name || !Take(':')) return std::nullopt;
            auto value = Value();
            // emplace reports false when the name is already there.
            if (!value || !members->emplace(*name, *value).second) return std::nullopt;  // no repeated names
            SkipSpace();
        } while (Take(','));
        if (!Take('}')) return std::nullopt;
        return JsonValue{members};
    }

    std::optional<JsonValue> ArrayValue() {
        ++m_pos;
        auto items = std::make_shared<JsonValue::Array>();
        SkipSpace();
        if (Take(']')) return JsonValue{items};
        do {
            // After a comma a value must follow: in [1,] the closing bracket reaches NumberValue,
            // which refuses it.
            auto value = Value();
            if (!value) return std::nullopt;
            items->push_back(*value);
            SkipSpace();
        } while (Take(','));
        if (!Take(']')) return std::nullopt;
        return JsonValue{items};
    }

    std::optional<JsonValue> NumberValue() {
        const std::size_t start = m_pos;
        Take('-');
        // A leading 0 stands alone. For "01" the number ends after the 0, and the caller fails on
        // the 1 that is left.
        if (Take('0')) {
        } else if (!Digits()) {
            return std::nullopt;
        }
        if (Take('.') && !Digits()) return std::nullopt;
        if (Take('e') || Take('E')) {
            // One sign at most, since minus is tried only when there was no plus.
            if (!Take('+')) Take('-');
            if (!Digits()) return std::nullopt;
        }
        // strtod needs a terminating null, which a view does not guarantee. The grammar is already
        // checked, so -12.5e3 converts whole to -12500.
        const std::string number(m_text.substr(start, m_pos - start));
        return JsonValue{std::strtod(number.c_str(), nullptr)};
    }
    bool Digits() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
        // False when there was no digit at all, which is how "1." and "1e" are refused.
        return m_pos > start;
    }

    // Four hex digits give at most 0xFFFF, so three bytes suffice. For example, 0xE9 becomes 0xC3
    // 0xA9: the top bits 3 go into the first byte, the low six bits 0x29 into the second.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Strings may hold any UTF-8 (checked by the decoder below), never a raw control character.
    std::optional<std::string> StringValue() {
        if (!Take('"')) return std::nullopt;
        std::string out;
        while (m_pos < m_text.size()) {
            // Unsigned, because bytes from 0x80 up could be negative as plain char and would then
            // fail the control character test below.
            const unsigned char ch = static_cast<unsigned char>(m_text[m_pos++]);
            // The check runs on the decoded text, once the string is complete.
            if (ch == '"') return ValidUtf8(out) ? std::optional(out) : std::nullopt;
            if (ch < 0x20) return std::nullopt;
            if (ch != '\\') {
                out += static_cast<char>(ch);
                continue;
            }
            if (m_pos >= m_text.size()) return std::nullopt;
            const char escape = m_text[m_pos++];
            switch (escape) {
                case '"':
                case '\\':
                case '/': out += escape; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    if (m_pos + 4 > m_text.size()) return std::nullopt;
                    char* end = nullptr;
                    const std::string hex(m_text.substr(m_pos, 4));
                    const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
                    // strtoul stops at the first character that is no hex digit: "12G4" ends after
                    // two, so it is refused.
                    if (end != hex.c_str() + 4) return std::nullopt;
                    m_pos += 4;
                    AppendUtf8(out, static_cast<std::uint32_t>(code));  // the tool never needs surrogate pairs
                    break;
                }
                default: return std::nullopt;
            }
        }
        // The text ran out before the closing quote.
        return std::nullopt;
    }

    static bool ValidUtf8(const std::string& text) {
        for (std::size_t i = 0; i < text.size();) {
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            // The high bits of the lead byte give the length of the sequence; 0 marks a byte that
            // cannot start one, such as a stray continuation byte.
            const std::size_t length = lead < 0x80             ? 1
                                       : (lead & 0xE0) == 0xC0 ? 2
                                       : (lead & 0xF0) == 0xE0 ? 3
                                       : (lead & 0xF8) == 0xF0 ? 4
                                                               : 0;
            // The length is checked against the end first, so the loop below stays inside the
            // string.
            if (length == 0 || i + length > text.size()) return false;
            for (std::size_t k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
            }
            i += length;
        }
        return true;
    }

    std::string_view m_text;
    // Never greater than the size of the text, which keeps the substr calls from throwing.
    std::size_t m_pos = 0;
};

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text) { return CParser(text).Document(); }
