#pragma once

#include <openssl/evp.h>

// The libcrypto functions the SHA-256 and MD5 digests call, looked up at the first digest.
// Linking the library would load and relocate it at every start of the window and of the
// command line, most of which compute no digest at all.
struct TCryptoLibrary {
    decltype(&::EVP_MD_CTX_new) MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) MD_CTX_free = nullptr;
    decltype(&::EVP_MD_CTX_copy_ex) MD_CTX_copy_ex = nullptr;
    decltype(&::EVP_DigestInit_ex) DigestInit_ex = nullptr;
    decltype(&::EVP_DigestUpdate) DigestUpdate = nullptr;
    decltype(&::EVP_DigestFinal_ex) DigestFinal_ex = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_md5) md5 = nullptr;
};

// Loads the library on the first call (thread-safe); every later call gives the same functions.
// A program that cannot load it stops with the reason: a digest it could not compute would be
// wrong without a sign.
const TCryptoLibrary& CryptoLibrary();

// For tests: the file the first call of CryptoLibrary opens instead of libcrypto.so.3.
void SetCryptoLibraryFile(const char* file);
