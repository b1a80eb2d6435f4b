#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

// JSON text and values as the stored data uses them: the settings document, and the career
// records kept as JSON text inside its string values. Nothing here throws: jsoncpp's readers throw
// on a value of the wrong type or range, and stored data is outside input (an old build, an edit,
// a damaged disk) that must never crash the game.
namespace JsonText {

// Compact text of `value` on one line followed by a newline (the form every stored record and the
// settings document have), keys in byte order, strings as their raw bytes (only '"', '\\' and
// control characters escaped), so every byte string comes back exactly.
std::string writeCompact(const Json::Value& value);

// Indented text for people (the save command).
std::string writePretty(const Json::Value& value);

// Parses `text` (comments allowed, trailing text after the value ignored). False, with `out` null,
// when it is not JSON or is nested too deep.
bool parse(std::string_view text, Json::Value& out);

// The same, but only a whole document: anything but blanks after the value fails too (an answer
// from the network is one document or none).
bool parseWhole(std::string_view text, Json::Value& out);

// Whether a member counts as set: absent, null, [] and {} are "not set".
bool isSet(const Json::Value* value);

// jsoncpp's conversions, where jsoncpp defines them (a real read as int is truncated, a bool reads
// as 0 or 1, a number as text is its decimal form), and nothing where it would throw or overflow:
// a string read as a number, an array read as anything, a number outside the target's range.
std::optional<bool> toBool(const Json::Value& value);
std::optional<int> toInt(const Json::Value& value);
std::optional<double> toDouble(const Json::Value& value);
std::optional<float> toFloat(const Json::Value& value);
std::optional<std::string> toString(const Json::Value& value);

// The same with a fallback for "not convertible", for reading records field by field.
bool readBool(const Json::Value& value, bool fallback);
int readInt(const Json::Value& value, int fallback);
double readDouble(const Json::Value& value, double fallback);
std::string readString(const Json::Value& value, const std::string& fallback);

// Member `key` of `object`, or null when `object` is not an object or has no such member.
const Json::Value* member(const Json::Value& object, std::string_view key);

} // namespace JsonText
