#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Code points of UTF-8 text; a malformed byte decodes as U+FFFD and decoding goes on.
std::vector<char32_t> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(char32_t cp);

} // namespace engine
