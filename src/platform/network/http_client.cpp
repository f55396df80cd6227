/*
 * Performs one blocking HTTP request through the libcurl table and returns status, body or error
 * as a value. The address is checked first, then the library is obtained, the handle is set up
 * with the caller's limits, and the transfer runs with two callbacks: one collects the body up to
 * its limit, the other polls the cancel flag. A failed transfer leaves the status at 0 and the
 * body empty.
 */
#include "platform/network/http_client.h"

#include "platform/network/curl_library.h"

#include <memory>

namespace platform::network {
namespace {

struct Receiving {
    std::string* body;
    std::size_t limit;
    bool tooLong = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* to = static_cast<Receiving*>(user);
    const std::size_t bytes = size * count;
    // An answer of exactly the limit passes. Counting the bytes as they arrive also covers a
    // server that does not announce a length.
    if (to->body->size() + bytes > to->limit) {
        to->tooLong = true;
        return 0;  // libcurl stops the transfer
    }
    to->body->append(data, bytes);
    return bytes;
}

// libcurl calls this during the transfer, and a result other than 0 aborts it.
int watchCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

// A failure is dropped here because the next request gets the same reason from curlLibrary.
void startHttp() {
    std::string why;
    curlLibrary(why);
}

bool hasWebScheme(const std::string& text) { return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0; }

bool isServerAddress(const std::string& url) {
    if (!hasWebScheme(url)) return false;
    for (const char c : url)
        if (c <= ' ' || c > '~') return false;
    return url.size() > std::string("https://").size();
}

HttpAnswer request(const std::string& method, const std::string& url, const std::string& body,
                   const std::vector<std::string>& headers, const HttpLimits& limits) {
    HttpAnswer answer;
    if (!isServerAddress(url)) {
        answer.error = "not an http:// or https:// address";
        return answer;
    }
    std::string why;
    const CurlLibrary* lib = curlLibrary(why);
    if (!lib) {
        answer.error = why;
        return answer;
    }
    // The handle is cleaned up on every return below.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(lib->easyInit(), lib->easyCleanup);
    if (!curl) {
        answer.error = "libcurl could not start";
        return answer;
    }
    curl_slist* list = nullptr;
    for (const std::string& header : headers) list = lib->slistAppend(list, header.c_str());
    // libcurl keeps only a pointer to the list, so it must live until the transfer is over.
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(list, lib->slistFreeAll);
    Receiving receiving{&answer.body, limits.bodyBytes};
    char failure[CURL_ERROR_SIZE] = {};
    const auto set = lib->easySetopt;

    CURL* c = curl.get();
    set(c, CURLOPT_URL, url.c_str());
    // Only the web's own protocols, also after a redirect; no signals from a thread.
    set(c, CURLOPT_PROTOCOLS_STR, "http,https");
    set(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(c, CURLOPT_NOSIGNAL, 1L);
    set(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    set(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    set(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.bodyBytes));
    set(c, CURLOPT_WRITEFUNCTION, receive);
    set(c, CURLOPT_WRITEDATA, &receiving);
    set(c, CURLOPT_ERRORBUFFER, failure);
    set(c, CURLOPT_USERAGENT, "torumerika");
    if (list) set(c, CURLOPT_HTTPHEADER, list);
    if (limits.cancel) {
        set(c, CURLOPT_NOPROGRESS, 0L);
        set(c, CURLOPT_XFERINFOFUNCTION, watchCancel);
        set(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(limits.cancel));
    }
    // Any other method goes out as libcurl's default, a GET, and the body is not sent. The POST
    // body is not copied by libcurl either; it stays the caller's string.
    if (method == "POST") {
        set(c, CURLOPT_POST, 1L);
        set(c, CURLOPT_POSTFIELDS, body.data());
        set(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }

    const CURLcode done = lib->easyPerform(c);
    // Tested before the general failure, since stopping in receive would otherwise be reported as
    // a write error.
    if (receiving.tooLong || done == CURLE_FILESIZE_EXCEEDED) {
        answer.body.clear();
        answer.error = "the server's answer is longer than " + std::to_string(limits.bodyBytes) + " bytes";
        return answer;
    }
    if (done != CURLE_OK) {
        answer.body.clear();
        // The buffer holds the more detailed message when libcurl wrote one; otherwise the code's
        // general text serves.
        answer.error = failure[0] ? failure : lib->easyStrerror(done);
        return answer;
    }
    long status = 0;
    lib->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A 404 or 500 is still an answer, with `error` empty, so callers must check the status.
    // Redirects are not followed and come back as their 3xx status.
    answer.status = static_cast<int>(status);
    return answer;
}

}  // namespace platform::network
