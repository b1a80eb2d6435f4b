#pragma once

#include <map>
#include <string>
#include <string_view>

// Building and signing the check-in form.
struct RequestUtil {
    // A fresh random sequence number for each request, in decimal: 1 to 2^53 - 1, no leading zero,
    // so a server that reads it as a number (even as a double) echoes it back unchanged, and an
    // answer recorded for one request is worth nothing for any other.
    static std::string generateSequenceNumber();

    // "key=value" pairs, each side URL-encoded, joined by "&" in key order; an empty map gives "".
    static std::string buildQueryString(const std::map<std::string, std::string>& fields);

    // MD5 (lower-case hex) of the values in key order, run together, followed by the salt.
    static std::string computeHash(const std::map<std::string, std::string>& fields, std::string_view salt);

    // Adds the "hash" entry to the fields and returns the encoded body.
    static std::string generateReqString(std::map<std::string, std::string>& fields, std::string_view salt);
};
