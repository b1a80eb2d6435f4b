#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

// The smallest RSA key the game and its server accept: anything shorter can be factored.
constexpr int kMinRsaKeyBits = 2048;

// Checks a check-in answer, {"content": Base64, "signature": Base64}: the signature is
// RSASSA-PKCS1-v1_5 with SHA-1 over the Base64 text of "content" exactly as it stands in the answer,
// under the server's public key (PEM, SubjectPublicKeyInfo, RSA of at least kMinRsaKeyBits).
class ServerRespVerifier {
  public:
    explicit ServerRespVerifier(std::string_view publicKeyPem);
    ~ServerRespVerifier();
    ServerRespVerifier(ServerRespVerifier&&) noexcept;
    ServerRespVerifier& operator=(ServerRespVerifier&&) noexcept;

    // A key that did not load (or is too short) verifies nothing.
    bool keyLoaded() const { return key_ != nullptr; }

    // True and the decoded content when the answer is a JSON object whose members are strings (a
    // missing one reads as "") and whose signature verifies; false otherwise, content untouched.
    bool verify(const std::string& body, std::string& content) const;

  private:
    evp_pkey_st* key_ = nullptr;
};
