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
    // The pointer refers to memory the BIO owns, so the bytes are copied out before the caller
    // frees it.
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
    prepare();
}

ResponseSigner::~ResponseSigner() {
    EVP_MD_CTX_free(ready_);
    EVP_PKEY_free(key_);
}

void ResponseSigner::prepare() {
    if (!key_)
        return;
    ready_ = EVP_MD_CTX_new();
    EVP_PKEY_CTX* pctx = nullptr;
    if (!ready_ || EVP_DigestSignInit_ex(ready_, &pctx, "SHA1", nullptr, nullptr, key_, nullptr) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1) {
        EVP_MD_CTX_free(ready_);
        ready_ = nullptr;
    }
}

std::unique_ptr<ResponseSigner> ResponseSigner::copy() const {
    std::unique_ptr<ResponseSigner> out(new ResponseSigner());
    if (key_)
        out->key_ = EVP_PKEY_dup(key_);
    out->prepare();
    return out;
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
    if (!key_ || !ready_)
        return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx)
        return {};
    std::string sig(static_cast<std::size_t>(EVP_PKEY_get_size(key_)), '\0');
    std::size_t len = sig.size();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    // The copy is used once: finishing it in place spares OpenSSL another copy of its own.
    if (EVP_MD_CTX_copy_ex(ctx, ready_) == 1) {
        EVP_MD_CTX_set_flags(ctx, EVP_MD_CTX_FLAG_FINALISE);
        if (EVP_DigestSignUpdate(ctx, in, text.size()) == 1 &&
            EVP_DigestSignFinal(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len) == 1)
            sig.resize(len);
        else
            sig.clear();
    } else {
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
    // With a null cipher and no passphrase the key is written unencrypted.
    if (bio && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1)
        pem = Drain(bio);
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}
