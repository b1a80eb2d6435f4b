#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string base64_encode(const unsigned char* bytes, std::size_t length);
std::string base64_encode(std::string_view bytes);

// Decoding stops at the first "=" or at the first character outside the alphabet; what came before
// is decoded, and bits left over from an incomplete last group are dropped.
std::string base64_decode(std::string_view text);
