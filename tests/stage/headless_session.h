#pragma once
// A headless platform for one test: no window, no drawing, a fixed seed and, optionally, the
// mouse placed by the input script at frame 0 and read in by one message pass.

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#include <cstdint>

struct HeadlessSession {
    explicit HeadlessSession(std::uint32_t seed = 1234) {
        platform::HeadlessOptions options;
        options.seed = seed;
        platform::useHeadless(options);
        platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
    }
    HeadlessSession(int mouseX, int mouseY) {
        platform::HeadlessOptions options;
        platform::ScriptEvent mouse;
        mouse.frame = 0;
        mouse.kind = platform::ScriptEvent::Mouse;
        mouse.x = mouseX;
        mouse.y = mouseY;
        options.script.push_back(mouse);
        platform::useHeadless(options);
        platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
        platform::processMessages();
    }
    ~HeadlessSession() { platform::shutdown(); }
};
