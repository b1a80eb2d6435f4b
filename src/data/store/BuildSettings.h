#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The game's built-in values, each set once at configure time (src/data/CMakeLists.txt, -DKB_...).
// Secrets among them (the settings key, the salt, the analytics key) are never logged or shown.
namespace BuildSettings {

// Settings file format: every existing save depends on these two; they never change once released.
std::string_view settingsKey(); // 12 printable ASCII characters
const std::array<uint8_t, 256>& cipherBaseTable();

// Daily check-in.
std::string_view checkinBaseUrl();      // "http://host:port", no trailing slash
std::string_view checkinSalt();         // 15 printable ASCII characters, shared with the server
std::string_view checkinPublicKeyPem(); // the server's RSA public key (SubjectPublicKeyInfo PEM)

// Analytics application key (24 lower-case hex digits).
std::string_view analyticsKey();

// The build itself.
std::string_view appName();      // "kickbrawl": names the writable directory
std::string_view appVersion();   // running application version
std::string_view appSignature(); // the installed build's signature text ("sig" of the check-in)

// Outside pages the game can open.
std::string_view moreGamesUrl();
std::string_view reviewUrl();
std::string_view partnerDownloadUrl();

} // namespace BuildSettings
