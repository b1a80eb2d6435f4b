/*
 * Implements formatting, number parsing, case changes, matching, replacing and splitting over one
 * owned byte string. The append functions funnel into appendFormat and return the object, so calls
 * can be chained. Case handling covers ASCII letters alone and ignores the locale, which leaves
 * the bytes of multi-byte UTF-8 characters as they are.
 */
#include "platform/SmartString.h"

#include "base/UrlEncoding.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Lowered(std::string s) {
    for (char& c : s)
        c = LowerAscii(c);
    return s;
}

} // namespace

SmartString::SmartString(int value) : text_(std::to_string(value)) {}

SmartString::SmartString(long value) : text_(std::to_string(value)) {}

SmartString::SmartString(float value) {
    // Starts from the empty text_, so 3.14159 becomes "3.14".
    appendFloat(value, 2);
}

// Formats into a scratch buffer and appends once the whole text fits. A 100-character result does
// not fit the first 64 bytes, so the buffer grows to 101 and the second pass succeeds.
SmartString& SmartString::appendFormat(const char* format, ...) {
    std::string buffer(64, '\0');
    for (;;) {
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args); // a fresh list each try
        va_end(args);
        if (n < 0) {
            // An encoding error does not go away with more room; stop growing at some point.
            if (buffer.size() >= (1u << 20))
                return *this;
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // n leaves out the closing NUL, so n equal to the buffer size means the last character was
        // cut off; hence the strict comparison.
        if (static_cast<size_t>(n) < buffer.size()) {
            text_.append(buffer.data(), static_cast<size_t>(n));
            return *this;
        }
        buffer.resize(static_cast<size_t>(n) + 1);
    }
}

SmartString& SmartString::appendInt(int value) {
    return appendFormat("%d", value);
}

SmartString& SmartString::appendFloat(float value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    // The "*" takes its precision from decimals: 1.5 with 2 decimals gives "1.50".
    return appendFormat("%.*f", decimals, static_cast<double>(value));
}

int SmartString::convertToInt() const {
    errno = 0;
    const long v = std::strtol(text_.c_str(), nullptr, 10);
    // Where long is wider than int, a plain cast would wrap; "3000000000" gives INT_MAX instead.
    // Text after the digits is ignored, so "12abc" gives 12.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

float SmartString::convertToFloat() const {
    // Text after the number is ignored, and 0 comes back when there is none. The decimal point
    // follows the current C locale, as it does in convertToDouble.
    return std::strtof(text_.c_str(), nullptr);
}

double SmartString::convertToDouble() const {
    return std::strtod(text_.c_str(), nullptr);
}

std::string SmartString::UrlEncode() const {
    // The leading "::" selects the free function; without it the name would find this member.
    return ::UrlEncode(text_);
}

std::string SmartString::toLower() {
    for (char& c : text_)
        c = LowerAscii(c);
    return text_;
}

std::string SmartString::toUpper() {
    for (char& c : text_)
        c = UpperAscii(c);
    return text_;
}

bool SmartString::beginWith(const std::string& text, bool caseSensitive) const {
    // An empty text passes this test and matches any value.
    if (text.size() > text_.size())
        return false;
    if (caseSensitive)
        return text_.compare(0, text.size(), text) == 0;
    return Lowered(text_.substr(0, text.size())) == Lowered(text);
}

bool SmartString::endWith(const std::string& text, bool caseSensitive) const {
    // Must come before the subtraction below, which is unsigned and would wrap for a longer text.
    if (text.size() > text_.size())
        return false;
    const size_t start = text_.size() - text.size();
    if (caseSensitive)
        return text_.compare(start, text.size(), text) == 0;
    return Lowered(text_.substr(start)) == Lowered(text);
}

bool SmartString::contains(const std::string& text) const {
    return text_.find(text) != std::string::npos;
}

std::string SmartString::replaceAll(const std::string& from, const std::string& to) {
    // find matches an empty string at every position, so the loop below would not end.
    if (from.empty())
        return text_;
    size_t pos = 0;
    while ((pos = text_.find(from, pos)) != std::string::npos) {
        text_.replace(pos, from.size(), to);
        // Stepping over the inserted text keeps it from being searched again: replacing "a" with
        // "aa" in "aba" gives "aabaa" and stops.
        pos += to.size();
    }
    return text_;
}

std::vector<std::string> SmartString::split(char separator) const {
    std::vector<std::string> pieces;
    size_t start = 0;
    // "a,,b," gives "a", "" and "b": after the last separator start equals the size, so no empty
    // piece is added. An empty value gives no pieces.
    while (start < text_.size()) {
        const size_t end = text_.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text_.substr(start));
            break;
        }
        pieces.push_back(text_.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
