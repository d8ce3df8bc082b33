/*
 * Opens libcurl at run time with dlopen, fills a TCurlLibrary with the functions the program
 * calls, and runs curl_global_init once every one is found. CurlLibrary keeps the result in a
 * function-local static, so loading happens on the first call only and every caller shares one
 * table. SetCurlLibraryFile therefore has effect only before that first call.
 */
#include "update/CurlLibrary.h"

#include <dlfcn.h>

namespace {
// The soname of the OpenSSL build; the package depends on it by name.
const char* libraryFile = "libcurl.so.4";

// The pointer type is deduced from the field being filled, so each symbol is cast to that field's
// own curl signature; false when the symbol is absent.
template <typename Function> bool Find(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

TCurlLibrary Load() {
    TCurlLibrary curl;
    const QString file = QString::fromLocal8Bit(libraryFile);
    void* handle = ::dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        curl.error =
            QStringLiteral("Cannot load %1: %2").arg(file, QString::fromLocal8Bit(::dlerror()));
        return curl;
    }
    decltype(&::curl_global_init) global_init = nullptr;
    const char* missing = nullptr;
    // Stops looking after the first failure, so the error names the first missing function in the
    // order below.
    const auto find = [&](const char* name, auto& function) {
        if (!missing && !Find(handle, name, function))
            missing = name;
    };
    find("curl_global_init", global_init);
    find("curl_easy_init", curl.easy_init);
    find("curl_easy_cleanup", curl.easy_cleanup);
    find("curl_easy_setopt", curl.easy_setopt);
    find("curl_easy_strerror", curl.easy_strerror);
    find("curl_multi_init", curl.multi_init);
    find("curl_multi_add_handle", curl.multi_add_handle);
    find("curl_multi_remove_handle", curl.multi_remove_handle);
    find("curl_multi_perform", curl.multi_perform);
    find("curl_multi_poll", curl.multi_poll);
    find("curl_multi_info_read", curl.multi_info_read);
    find("curl_multi_cleanup", curl.multi_cleanup);
    find("curl_slist_append", curl.slist_append);
    find("curl_slist_free_all", curl.slist_free_all);
    // Any failure resets the whole table, so callers need only test error; global_init is used
    // here alone and never stored.
    if (missing) {
        const QString name = QString::fromLatin1(missing);
        curl = TCurlLibrary{};
        curl.error = QStringLiteral("Cannot load %1: %2 is missing").arg(file, name);
    } else if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        curl = TCurlLibrary{};
        curl.error = QStringLiteral("Cannot set up %1").arg(file);
    }
    // Kept open even when it failed: a library's constructors may have run, and unloading
    // it buys nothing.
    return curl;
}
} // namespace

const TCurlLibrary& CurlLibrary() {
    static const TCurlLibrary curl = Load();
    return curl;
}

void SetCurlLibraryFile(const char* file) {
    libraryFile = file;
}
