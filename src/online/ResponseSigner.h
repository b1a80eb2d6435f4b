#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;
struct evp_md_ctx_st;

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

    // The raw signature over `text`; "" when signing failed. Safe from several threads at once,
    // but they then share the key's blinding under one lock: a thread that signs a lot is better
    // off with a signer of its own (`copy`).
    std::string sign(std::string_view text) const;

    // A signer with its own copy of the key; nothing without a key.
    std::unique_ptr<ResponseSigner> copy() const;

    // {"content": Base64(content), "signature": Base64(sign(Base64(content)))}.
    std::string envelope(std::string_view content) const;

    // A fresh RSA private key as PEM (PKCS#8), "" on failure.
    static std::string generateKeyPem(int bits);

  private:
    ResponseSigner() = default;
    void prepare();

    evp_pkey_st* key_ = nullptr;
    // A signing context set up once (digest fetched, padding set) and copied for each signature.
    evp_md_ctx_st* ready_ = nullptr;
};
