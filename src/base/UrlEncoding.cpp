/*
 * Converts text to and from URL form encoding, where a space becomes "+" and other reserved bytes
 * become "%" and two hex digits. ParseForm splits the body before it decodes, so an encoded "&" or
 * "=" stays part of its key or value. Malformed input yields nullopt for the whole text, not a
 * partial result.
 */
#include "base/UrlEncoding.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

} // namespace

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be negative from 0x80 up, which would make the shift below index
        // outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must exist: "%4" fails as 0 + 2 >= 2, while "%41" passes and gives "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi << 4 | lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::vector<std::pair<std::string, std::string>>> ParseForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view field = body.substr(0, amp);
        // The first "=" divides, so "a=b=c" has the value "b=c".
        const std::size_t eq = field.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        auto key = UrlDecode(field.substr(0, eq));
        auto value = UrlDecode(field.substr(eq + 1));
        if (!key || !value)
            return std::nullopt;
        fields.emplace_back(std::move(*key), std::move(*value));
        if (amp == std::string_view::npos)
            break;
        body.remove_prefix(amp + 1);
        if (body.empty()) // a trailing "&" leaves an empty field
            return std::nullopt;
    }
    return fields;
}
