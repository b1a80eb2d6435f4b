#pragma once

#include <string>
#include <string_view>

struct evp_pkey_st;

// The server's half of the answer signature: RSASSA-PKCS1-v1_5 with SHA-1 under an RSA private key.
class ResponseSigner {
  public:
    explicit ResponseSigner(std::string_view privateKeyPem);
    ~ResponseSigner();
    ResponseSigner(const ResponseSigner&) = delete;
    ResponseSigner& operator=(const ResponseSigner&) = delete;

    bool keyLoaded() const { return key_ != nullptr; }
    int keyBits() const;              // 0 without a key
    std::string publicKeyPem() const; // SubjectPublicKeyInfo PEM of the key

    // The raw signature over `text`; "" when signing failed. Safe from several threads at once.
    std::string sign(std::string_view text) const;

    // {"content": Base64(content), "signature": Base64(sign(Base64(content)))}.
    std::string envelope(std::string_view content) const;

    // A fresh RSA private key as PEM (PKCS#8), "" on failure.
    static std::string generateKeyPem(int bits);

  private:
    evp_pkey_st* key_ = nullptr;
};
