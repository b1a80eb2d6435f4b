#include "online/ResponseSigner.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <climits>
#include <memory>

#include "data/store/JsonText.h"
#include "online/Base64.h"

namespace {

std::string Drain(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? std::string(data, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

ResponseSigner::ResponseSigner(std::string_view privateKeyPem) {
    if (privateKeyPem.empty() || privateKeyPem.size() > INT_MAX)
        return;
    BIO* bio = BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size()));
    if (!bio)
        return;
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (key && !EVP_PKEY_is_a(key, "RSA")) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    key_ = key;
}

ResponseSigner::~ResponseSigner() {
    EVP_PKEY_free(key_);
}

int ResponseSigner::keyBits() const {
    return key_ ? EVP_PKEY_get_bits(key_) : 0;
}

std::string ResponseSigner::publicKeyPem() const {
    if (!key_)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio && PEM_write_bio_PUBKEY(bio, key_) == 1)
        pem = Drain(bio);
    BIO_free(bio);
    return pem;
}

std::string ResponseSigner::sign(std::string_view text) const {
    if (!key_)
        return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx)
        return {};
    EVP_PKEY_CTX* pctx = nullptr;
    std::string sig;
    std::size_t len = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    if (EVP_DigestSignInit_ex(ctx, &pctx, "SHA1", nullptr, nullptr, key_, nullptr) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
        EVP_DigestSign(ctx, nullptr, &len, in, text.size()) == 1) {
        sig.resize(len);
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len, in, text.size()) == 1)
            sig.resize(len);
        else
            sig.clear();
    }
    EVP_MD_CTX_free(ctx);
    return sig;
}

std::string ResponseSigner::envelope(std::string_view content) const {
    const std::string content64 = base64_encode(content);
    const std::string sig = sign(content64);
    if (sig.empty())
        return {};
    Json::Value env;
    env["content"] = content64;
    env["signature"] = base64_encode(sig);
    return JsonText::writeCompact(env);
}

std::string ResponseSigner::generateKeyPem(int bits) {
    EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
    if (!key)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1)
        pem = Drain(bio);
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}
