/*
 * Loads libcurl at run time and hands out a table of its functions. The first call to curlLibrary
 * opens the library, fills the table by name and runs libcurl's global start; later calls return
 * the same outcome, with the stored reason if it failed.
 */
#include "platform/network/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::network {
namespace {

// The name Debian's libcurl4 packages give the library (soname 4 since libcurl 7.16).
constexpr const char* kLibraryName = "libcurl.so.4";

// The type of the table's field decides the cast, so each name must be paired with the field
// declared from the same function.
template <typename F>
bool find(void* library, const char* name, F& function, std::string& why) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function) why = std::string(kLibraryName) + " has no " + name;
    return function != nullptr;
}

CurlLibrary gLibrary;
std::string gWhy;

bool open() {
    // RTLD_LOCAL keeps the library's symbols out of the lookup for others.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        gWhy = std::string("cannot load ") + kLibraryName + (error ? std::string(": ") + error : "");
        return false;
    }
    CurlLibrary& l = gLibrary;
    // The library stays loaded until the program ends.
    if (!find(library, "curl_global_init", l.globalInit, gWhy) || !find(library, "curl_easy_init", l.easyInit, gWhy) ||
        !find(library, "curl_easy_cleanup", l.easyCleanup, gWhy) ||
        !find(library, "curl_easy_setopt", l.easySetopt, gWhy) ||
        !find(library, "curl_easy_perform", l.easyPerform, gWhy) ||
        !find(library, "curl_easy_getinfo", l.easyGetinfo, gWhy) ||
        !find(library, "curl_easy_strerror", l.easyStrerror, gWhy) ||
        !find(library, "curl_slist_append", l.slistAppend, gWhy) ||
        !find(library, "curl_slist_free_all", l.slistFreeAll, gWhy))
        return false;
    if (l.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        gWhy = std::string(kLibraryName) + " would not start";
        return false;
    }
    return true;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string& why) {
    static std::once_flag once;
    static bool opened = false;
    // Concurrent callers wait here until open() has finished, so the table and the reason are
    // complete when read. A failure is final for this run: nothing tries again.
    std::call_once(once, [] { opened = open(); });
    if (!opened) why = gWhy;
    return opened ? &gLibrary : nullptr;
}

}  // namespace platform::network
