/*
 * Hashes the text once, in the constructor, through OpenSSL's EVP interface; hexdigest then
 * renders the 16 stored bytes as text.
 */
#include "online/Md5.h"

#include <openssl/evp.h>

MD5::MD5(std::string_view text) {
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest_.data(), &len, EVP_md5(), nullptr);
}

std::string MD5::hexdigest() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : digest_) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}
