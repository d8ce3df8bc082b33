#include "engine/checksum/CryptoLibrary.h"

#include <QtGlobal>
#include <dlfcn.h>
#include <type_traits>

namespace {
// OpenSSL 3 keeps this soname for every 3.x release; the packages depend on it by name.
const char* LibraryFile = "libcrypto.so.3";

TCryptoLibrary Load() {
    void* handle = ::dlopen(LibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        qFatal("Cannot load %s: %s", LibraryFile, ::dlerror());
    TCryptoLibrary crypto;
    const auto find = [handle](const char* name, auto& function) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        if (!function)
            qFatal("Cannot load %s: %s is missing", LibraryFile, name);
    };
    find("EVP_MD_CTX_new", crypto.MD_CTX_new);
    find("EVP_MD_CTX_free", crypto.MD_CTX_free);
    find("EVP_MD_CTX_copy_ex", crypto.MD_CTX_copy_ex);
    find("EVP_DigestInit_ex", crypto.DigestInit_ex);
    find("EVP_DigestUpdate", crypto.DigestUpdate);
    find("EVP_DigestFinal_ex", crypto.DigestFinal_ex);
    find("EVP_sha256", crypto.sha256);
    find("EVP_md5", crypto.md5);
    // Never closed: digests may live until the process ends.
    return crypto;
}
} // namespace

const TCryptoLibrary& CryptoLibrary() {
    static const TCryptoLibrary crypto = Load();
    return crypto;
}

void SetCryptoLibraryFile(const char* file) {
    LibraryFile = file;
}
