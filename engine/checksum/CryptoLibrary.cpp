#include "engine/checksum/CryptoLibrary.h"

#include <QtGlobal>
#include <dlfcn.h>

namespace {
// The soname of OpenSSL 3; the packages depend on it by name.
const char* libraryFile = "libcrypto.so.3";

TCryptoLibrary Load() {
    TCryptoLibrary crypto;
    const QString file = QString::fromLocal8Bit(libraryFile);
    void* handle = ::dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        crypto.error =
            QStringLiteral("Cannot load %1: %2").arg(file, QString::fromLocal8Bit(::dlerror()));
        return crypto;
    }
    const char* missing = nullptr;
    const auto find = [&](const char* name, auto& function) {
        if (missing)
            return;
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        if (!function)
            missing = name;
    };
    find("EVP_MD_CTX_new", crypto.md_ctx_new);
    find("EVP_MD_CTX_free", crypto.md_ctx_free);
    find("EVP_MD_CTX_copy_ex", crypto.md_ctx_copy_ex);
    find("EVP_DigestInit_ex", crypto.digest_init_ex);
    find("EVP_DigestUpdate", crypto.digest_update);
    find("EVP_DigestFinal_ex", crypto.digest_final_ex);
    find("EVP_sha256", crypto.sha256);
    find("EVP_md5", crypto.md5);
    if (missing) {
        const QString name = QString::fromLatin1(missing);
        crypto = TCryptoLibrary{};
        crypto.error = QStringLiteral("Cannot load %1: %2 is missing").arg(file, name);
    }
    // Kept open even when a function is missing: its constructors have run, and unloading it
    // buys nothing.
    return crypto;
}
} // namespace

const TCryptoLibrary& CryptoLibrary() {
    static const TCryptoLibrary crypto = Load();
    return crypto;
}

const TCryptoLibrary& CryptoLibraryForDigest() {
    const TCryptoLibrary& crypto = CryptoLibrary();
    if (!crypto.error.isEmpty())
        qFatal("%s; SHA-256 and MD5 cannot be computed without it", qPrintable(crypto.error));
    return crypto;
}

void SetCryptoLibraryFile(const char* file) {
    libraryFile = file;
}
