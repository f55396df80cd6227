// libcurl is opened when the first request is made (the game starts without it): a request
// then really goes out, and a refused connection comes back as libcurl's own words.

#include "platform/network/http_client.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HttpClient, TheFirstRequestOpensLibcurlAndReallyAsks) {
    // Port 1 on this machine: nobody listens there, so the connection is refused at once.
    const platform::network::HttpAnswer answer = platform::network::request("GET", "http://127.0.0.1:1/", "", {});
    EXPECT_EQ(answer.status, 0);
    EXPECT_NE(answer.error.find("onnect"), std::string::npos) << answer.error;
}

}  // namespace
