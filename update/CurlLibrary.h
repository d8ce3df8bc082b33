#pragma once

#include <QString>
#include <curl/curl.h>

// The libcurl functions this program calls, looked up when the first transfer begins. Linking
// the library would load it, and the two dozen libraries it needs, into every start of the
// window, which seldom checks for an update.
struct TCurlLibrary {
    // Empty once the library is loaded and set up; otherwise why it is not, and the functions
    // are null.
    QString error;

    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// Loads and sets up the library on the first call (thread-safe); every later call gives the
// same answer. The library stays loaded until the process ends.
const TCurlLibrary& CurlLibrary();

// For tests: the file the first call of CurlLibrary opens instead of libcurl.so.4.
void SetCurlLibraryFile(const char* file);
