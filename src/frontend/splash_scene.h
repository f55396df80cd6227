#pragma once
#include <cstdint>

struct Program;
struct SceneTransition;

// The first scene of every run: a full-screen card fading in from black, handing over to the
// title after 400 frames.
class SplashScene {
public:
    static constexpr const char* kPicture = "../Item/Sf_title.png";

    explicit SplashScene(Program& program);
    void frame(const SceneTransition& transition);

    std::int32_t picture;
    std::int32_t frames;

private:
    Program& program_;
};
