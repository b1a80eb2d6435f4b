/*
 * Turns a map of form fields into a signed, URL-encoded body. generateReqString has computeHash
 * digest the raw values, stores the result in the map and passes the map to buildQueryString. Both
 * helpers walk the std::map in key order, so equal fields give equal text.
 */
#include "online/RequestUtil.h"

#include <openssl/rand.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "base/UrlEncoding.h"
#include "online/Md5.h"

std::string RequestUtil::generateSequenceNumber() {
    constexpr uint64_t kMask = (uint64_t(1) << 53) - 1;
    uint64_t n = 0;
    while (n == 0) {
        unsigned char bytes[8];
        if (RAND_bytes(bytes, sizeof bytes) == 1) {
            std::memcpy(&n, bytes, sizeof n);
        } else {
            std::random_device rd;
            n = uint64_t(rd()) << 32 | rd();
        }
        // Keeps the low 53 bits; should they all be zero, the loop draws again.
        n &= kMask;
    }
    return std::to_string(n);
}

std::string RequestUtil::buildQueryString(const std::map<std::string, std::string>& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty())
            out += '&';
        out += UrlEncode(key);
        out += '=';
        out += UrlEncode(value);
    }
    return out;
}

std::string RequestUtil::computeHash(const std::map<std::string, std::string>& fields, std::string_view salt) {
    std::string text;
    for (const auto& [key, value] : fields)
        text += value;
    text += salt;
    return MD5(text).hexdigest();
}

std::string RequestUtil::generateReqString(std::map<std::string, std::string>& fields, std::string_view salt) {
    // A hash left from an earlier call goes first, or its value would be hashed along with the
    // real fields.
    fields.erase("hash");
    const std::string hash = computeHash(fields, salt);
    fields["hash"] = hash;
    return buildQueryString(fields);
}
