#include "platform/network/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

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
    if (to->body->size() + bytes > to->limit) {
        to->tooLong = true;
        return 0;  // libcurl stops the transfer
    }
    to->body->append(data, bytes);
    return bytes;
}

int watchCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

void startHttp() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool hasWebScheme(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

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
    startHttp();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        answer.error = "libcurl could not start";
        return answer;
    }
    curl_slist* list = nullptr;
    for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(list, curl_slist_free_all);
    Receiving receiving{&answer.body, limits.bodyBytes};
    char why[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only the web's own protocols, also after a redirect; no signals from a thread.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.bodyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &receiving);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, why);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "torumerika");
    if (list) curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    if (limits.cancel) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchCancel);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(limits.cancel));
    }
    if (method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }

    const CURLcode done = curl_easy_perform(c);
    if (receiving.tooLong || done == CURLE_FILESIZE_EXCEEDED) {
        answer.body.clear();
        answer.error = "the server's answer is longer than " + std::to_string(limits.bodyBytes) + " bytes";
        return answer;
    }
    if (done != CURLE_OK) {
        answer.body.clear();
        answer.error = why[0] ? why : curl_easy_strerror(done);
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    return answer;
}

}  // namespace platform::network
