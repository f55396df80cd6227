#pragma once
// Coverage of a shape, 0..1 per pixel. Pictures are built from masks painted onto a canvas.

#include <functional>
#include <vector>

namespace assetgen {

class Mask {
public:
    Mask() = default;
    Mask(int width, int height) : width_(width), height_(height), cover_(width * height, 0.0f) {}

    // Coverage from a signed distance in pixels (negative inside), sampled at pixel centres:
    // anti-aliased over about one pixel.
    static Mask fromDistance(int width, int height, const std::function<float(float, float)>& sdf);

    int width() const { return width_; }
    int height() const { return height_; }
    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= width_ || y >= height_) ? 0.0f : cover_[y * width_ + x];
    }
    float& operator()(int x, int y) { return cover_[y * width_ + x]; }

    // Soft copy spread by a separable box blur (three passes come close to a Gaussian).
    Mask blurred(int radius) const;
    // Grown by `radius` pixels (a max filter over a disc).
    Mask grown(int radius) const;
    Mask scaled(float factor) const;
    void unite(const Mask& other, int offsetX = 0, int offsetY = 0);  // max
    void cut(const Mask& other, int offsetX = 0, int offsetY = 0);    // this * (1 - other)
    void multiply(const Mask& other);

private:
    int width_ = 0, height_ = 0;
    std::vector<float> cover_;
};

}  // namespace assetgen
