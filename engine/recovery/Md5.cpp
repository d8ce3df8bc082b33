/*
 * Wraps one libcrypto digest context for MD5, which the constructor creates and starts and the
 * destructor frees. Any libcrypto failure ends the program through qFatal instead of returning a
 * wrong digest. Final hands out the digest and starts the context over, so one object can hash
 * several messages in turn.
 */
#include "engine/recovery/Md5.h"

#include "engine/checksum/CryptoLibrary.h"

#include <QtGlobal>
#include <utility>

// As with SHA-256: a digest that libcrypto cannot compute would be wrong without a sign, so the
// program stops instead.
TMd5::TMd5() : context_(CryptoLibrary().MD_CTX_new()) {
    if (context_ == nullptr)
        qFatal("libcrypto cannot allocate a digest context");
    Start();
}

TMd5::~TMd5() {
    CryptoLibrary().MD_CTX_free(context_);
}

// The moved-from object keeps a null context, so only the new owner ever uses the context.
TMd5::TMd5(TMd5&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

void TMd5::Start() {
    if (CryptoLibrary().DigestInit_ex(context_, CryptoLibrary().md5(), nullptr) != 1)
        qFatal("libcrypto cannot start an MD5 digest");
}

void TMd5::Update(const void* data, std::size_t length) {
    // A zero-length update is skipped and never reaches libcrypto.
    if (length > 0 && CryptoLibrary().DigestUpdate(context_, data, length) != 1)
        qFatal("libcrypto cannot compute MD5");
}

TMd5Digest TMd5::Final() {
    TMd5Digest digest{};
    unsigned int length = 0;
    if (CryptoLibrary().DigestFinal_ex(context_, digest.data(), &length) != 1 ||
        length != digest.size())
        qFatal("libcrypto cannot finish an MD5 digest");
    // Starting again here lets the next Update begin a fresh digest.
    Start();
    return digest;
}

TMd5Digest TMd5::Of(const void* data, std::size_t length) {
    TMd5 md5;
    md5.Update(data, length);
    return md5.Final();
}
