#include "online/ServerRespVerifier.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <climits>
#include <utility>

#include "data/store/JsonText.h"
#include "online/Base64.h"

ServerRespVerifier::ServerRespVerifier(std::string_view publicKeyPem) {
    if (publicKeyPem.empty() || publicKeyPem.size() > INT_MAX)
        return;
    BIO* bio = BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()));
    if (!bio)
        return;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (key && (!EVP_PKEY_is_a(key, "RSA") || EVP_PKEY_get_bits(key) < kMinRsaKeyBits)) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    key_ = key;
}

ServerRespVerifier::~ServerRespVerifier() {
    EVP_PKEY_free(key_);
}

ServerRespVerifier::ServerRespVerifier(ServerRespVerifier&& other) noexcept
    : key_(std::exchange(other.key_, nullptr)) {}

ServerRespVerifier& ServerRespVerifier::operator=(ServerRespVerifier&& other) noexcept {
    // The old key passes to other, whose destructor frees it; assigning an object to itself
    // changes nothing.
    std::swap(key_, other.key_);
    return *this;
}

namespace {

// A member that is missing reads as ""; one of another type makes the answer unreadable.
bool StringMember(const Json::Value& object, const char* name, std::string& out) {
    const Json::Value& v = object[name];
    // The const lookup gives a null value for an absent name, so an explicit JSON null reads as ""
    // too.
    if (v.isNull()) {
        out.clear();
        return true;
    }
    if (!v.isString())
        return false;
    out = v.asString();
    return true;
}

} // namespace

bool ServerRespVerifier::verify(const std::string& body, std::string& content) const {
    if (!key_)
        return false;
    Json::Value root;
    if (!JsonText::parseWhole(body, root) || !root.isObject())
        return false;
    std::string content64, signature64;
    if (!StringMember(root, "content", content64) || !StringMember(root, "signature", signature64))
        return false;
    const std::string signature = base64_decode(signature64);

    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx)
        return false;
    // Only exactly 1 is a good signature: 0 is a bad one and a negative value an error.
    EVP_PKEY_CTX* pctx = nullptr;
    const bool good = EVP_DigestVerifyInit_ex(ctx, &pctx, "SHA1", nullptr, nullptr, key_, nullptr) == 1 &&
                      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
                      EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                       reinterpret_cast<const unsigned char*>(content64.data()), content64.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!good)
        return false;
    content = base64_decode(content64);
    return true;
}
