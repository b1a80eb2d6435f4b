#pragma once

#include <array>
#include <string>
#include <string_view>

// MD5 (RFC 1321) of a byte string. Only a checksum here: it signs nothing a player could not forge.
class MD5 {
  public:
    explicit MD5(std::string_view text);

    std::string hexdigest() const; // 32 lower-case hexadecimal digits
    std::string md5() const { return hexdigest(); }
    const std::array<unsigned char, 16>& digest() const { return digest_; }

  private:
    std::array<unsigned char, 16> digest_{};
};
