#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Form encoding of one key or value: letters, digits, "-", "_", "." and "~" stay; a blank becomes
// "+"; every other byte becomes "%" and two upper-case hexadecimal digits.
std::string UrlEncode(std::string_view text);

// The inverse: "+" is a blank, "%XX" a byte. Nothing when an escape is malformed.
std::optional<std::string> UrlDecode(std::string_view text);

// An application/x-www-form-urlencoded body as its fields, in the order sent. Nothing when a field
// has no "=" or an escape is malformed; an empty body has no fields.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseForm(std::string_view body);
