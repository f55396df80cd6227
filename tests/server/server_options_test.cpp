// torumerika-server's command line: both spellings of a value, whole names only, clear refusals.
#include "server/server_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ServerOptions, AValueMayFollowAnEqualsSignOrStandApart) {
    // The same four settings in both spellings, held to one set of expectations, so the two forms
    // cannot drift apart.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--data", "/srv/board", "--port", "8081", "--rate", "3", "--bind", "0.0.0.0"},
          std::vector<std::string>{"--data=/srv/board", "--port=8081", "--rate=3", "--bind=0.0.0.0"}}) {
        // Fresh for each spelling, so a value left by the first cannot satisfy the checks on the
        // second.
        server::ServerOptions options;
        std::string error;
        ASSERT_TRUE(server::parseServerOptions(args, options, error)) << error;
        EXPECT_EQ(options.dataFolder, "/srv/board");
        EXPECT_EQ(options.port, 8081);
        EXPECT_EQ(options.rate, 3);
        EXPECT_EQ(options.bind, "0.0.0.0");
    }
}

TEST(ServerOptions, MistakesAreNamed) {
    // 65536 is one past the highest port. "--por" shows that a prefix of a real option is refused
    // rather than completed. The last two cases give neither board and both boards, and expect the
    // same message.
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--data", "d", "--port"}, "--port needs a value"},
        {{"--data", "d", "--port=x"}, "--port needs a whole number from 0 to 65535"},
        {{"--data", "d", "--port", "65536"}, "--port needs a whole number"},
        {{"--data", "d", "--por", "1"}, "unknown option --por"},
        {{"--data", "d", "--check=yes"}, "--check takes no value"},
        {{"--data", "d", "--fly"}, "unknown option --fly"},
        {{"--data", "d", "-x"}, "unknown option -x"},
        {{"--data", "d", "stray"}, "unexpected argument 'stray'"},
        {{"--database=mysql://x"}, "--database takes a postgresql:// address"},
        {{"--port", "1"}, "give either --data DIR"},
        {{"--data", "d", "--database", "postgresql://x"}, "give either --data DIR"},
    };
    for (const auto& c : cases) {
        server::ServerOptions options;
        std::string error;
        EXPECT_FALSE(server::parseServerOptions(c.args, options, error)) << c.args.back();
        // Looks for a part of the message, so the text around it may change without breaking the
        // test.
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

TEST(ServerOptions, HelpAndVersionNeedNoBoard) {
    for (const char* word : {"-h", "--help", "-V", "--version"}) {
        server::ServerOptions options;
        std::string error;
        // The word stands alone here, although "--port 1" without a board is refused above: asking
        // for help or the version lifts that requirement.
        ASSERT_TRUE(server::parseServerOptions({word}, options, error)) << word << ": " << error;
        EXPECT_TRUE(options.help || options.version) << word;
    }
}

}  // namespace
