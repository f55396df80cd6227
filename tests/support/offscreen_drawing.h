#pragma once
// Picture tests need offscreen OpenGL. Without it they skip, so that a developer without GL can
// run the rest; with TORUMERIKA_REQUIRE_GL set (the test command sets it) the skip is a failure,
// so a broken Mesa or EGL cannot hide every picture test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {
inline bool offscreenDrawingRequired() {
    const char* required = std::getenv("TORUMERIKA_REQUIRE_GL");
    return required && *required && std::strcmp(required, "0") != 0;
}
}  // namespace testsupport

#define SKIP_WITHOUT_OFFSCREEN_DRAWING()                                                        \
    do {                                                                                        \
        if (testsupport::offscreenDrawingRequired())                                            \
            GTEST_FAIL() << "no offscreen drawing here, and TORUMERIKA_REQUIRE_GL asks for it"; \
        GTEST_SKIP() << "no offscreen drawing here";                                            \
    } while (false)
