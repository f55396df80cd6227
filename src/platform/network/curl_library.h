#pragma once
// libcurl, opened the first time the game asks a server anything: a game that shares nothing
// (the shared ranking off, no journal from a server) never loads it, nor the thirty libraries
// it brings, and starts that much sooner.

#include <curl/curl.h>

#include <string>

namespace platform::network {

struct CurlLibrary {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
};

// The library, opened and globally started once; null when it cannot be (then `why` says why).
const CurlLibrary* curlLibrary(std::string& why);

}  // namespace platform::network
