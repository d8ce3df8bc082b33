#include "engine/checksum/Sha256.h"

#include "engine/checksum/CryptoLibrary.h"

#include <QtGlobal>

// libcrypto fails these calls only when it cannot allocate or has no SHA-256 at all; a digest
// computed regardless would be wrong without a sign, so the program stops instead.
TSha256::TSha256() = default;

TSha256::~TSha256() {
    if (context_)
        CryptoLibrary().MD_CTX_free(context_);
}

evp_md_ctx_st* TSha256::Context() {
    if (!context_) {
        context_ = CryptoLibrary().MD_CTX_new();
        if (context_ == nullptr)
            qFatal("libcrypto cannot allocate a digest context");
        Start();
    }
    return context_;
}

void TSha256::Start() {
    if (CryptoLibrary().DigestInit_ex(context_, CryptoLibrary().sha256(), nullptr) != 1)
        qFatal("libcrypto cannot start a SHA-256 digest");
}

void TSha256::Update(const void* data, std::size_t length) {
    if (length > 0 && CryptoLibrary().DigestUpdate(Context(), data, length) != 1)
        qFatal("libcrypto cannot compute SHA-256");
}

void TSha256::CopyFrom(const TSha256& other) {
    if (this == &other)
        return;
    if (!other.context_) {
        // `other` has taken nothing yet: neither has this one from here.
        if (context_)
            Start();
        return;
    }
    if (CryptoLibrary().MD_CTX_copy_ex(Context(), other.context_) != 1)
        qFatal("libcrypto cannot copy a SHA-256 digest");
}

QByteArray TSha256::Final() {
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (CryptoLibrary().DigestFinal_ex(Context(), reinterpret_cast<unsigned char*>(digest.data()),
                                       &length) != 1)
        qFatal("libcrypto cannot finish a SHA-256 digest");
    digest.truncate(static_cast<qsizetype>(length));
    Start();
    return digest;
}
