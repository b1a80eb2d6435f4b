#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

// Parses JSON text the way every online reader does (comments allowed). False when it is not JSON.
bool ParseJson(std::string_view text, Json::Value& out);

// Compact JSON text of a value, no trailing newline.
std::string WriteJson(const Json::Value& value);
