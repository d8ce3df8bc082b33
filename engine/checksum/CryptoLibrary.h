#pragma once

#include <QString>
#include <openssl/evp.h>

// The libcrypto functions behind SHA-256 and MD5, looked up when the first digest is computed.
// Linking the library would load and relocate it at every start, a large share of a short
// join's time, while most joins compute no digest at all.
struct TCryptoLibrary {
    // Empty once the library is loaded; otherwise why it is not, and the functions are null.
    QString error;

    decltype(&::EVP_MD_CTX_new) md_ctx_new = nullptr;
    decltype(&::EVP_MD_CTX_free) md_ctx_free = nullptr;
    decltype(&::EVP_MD_CTX_copy_ex) md_ctx_copy_ex = nullptr;
    decltype(&::EVP_DigestInit_ex) digest_init_ex = nullptr;
    decltype(&::EVP_DigestUpdate) digest_update = nullptr;
    decltype(&::EVP_DigestFinal_ex) digest_final_ex = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_md5) md5 = nullptr;
};

// Loads the library on the first call (thread-safe); every later call gives the same answer.
// The library stays loaded until the process ends.
const TCryptoLibrary& CryptoLibrary();

// The loaded library, for a digest about to be computed. A digest without it cannot be had,
// and one made up would be wrong without a sign, so the program stops with the reason.
const TCryptoLibrary& CryptoLibraryForDigest();

// For tests: the file the first call of CryptoLibrary opens instead of libcrypto.so.3.
void SetCryptoLibraryFile(const char* file);
