/*
 * Builds and combines coverage masks: shapes come from distance functions, and are then softened,
 * grown, scaled or merged with other masks. Blurring, growing and scaling return a new mask, while
 * uniting, cutting and multiplying change the mask in place and keep its size. Reads beyond an
 * edge count as zero coverage, so masks of different sizes can be combined.
 */
#include "assetgen/mask.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Mask Mask::fromDistance(int width, int height, const std::function<float(float, float)>& sdf) {
    Mask mask(width, height);
    // A distance of 0 gives 0.5, -0.5 or less gives full coverage, and 0.5 or more gives none.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) mask(x, y) = std::clamp(0.5f - sdf(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
    return mask;
}

namespace {
// One box-blur pass along rows (step 1) or columns (step width), edges treated as empty.
void boxPass(std::vector<float>& data, int count, int length, int stride, int step, int radius) {
    // Results overwrite the data, so sums are taken from a copy of the unblurred line.
    std::vector<float> line(length);
    const float norm = 1.0f / (2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        float* base = data.data() + i * stride;
        for (int k = 0; k < length; ++k) line[k] = base[k * step];
        float sum = 0;
        for (int k = 0; k <= radius && k < length; ++k) sum += line[k];
        for (int k = 0; k < length; ++k) {
            base[k * step] = sum * norm;
            if (k + radius + 1 < length) sum += line[k + radius + 1];
            if (k - radius >= 0) sum -= line[k - radius];
        }
    }
}
}  // namespace

Mask Mask::blurred(int radius) const {
    Mask out = *this;
    if (radius <= 0) return out;
    // Three passes spread coverage up to 3 * radius pixels; whatever would pass the mask's edge is
    // lost.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(out.cover_, height_, width_, width_, 1, radius);
        boxPass(out.cover_, width_, height_, 1, width_, radius);
    }
    return out;
}

Mask Mask::grown(int radius) const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    // The extra radius rounds out small discs: radius 1 takes in the diagonals (2
                    // <= 2), radius 2 takes (2, 1) but not (2, 2).
                    if (dx * dx + dy * dy > radius * radius + radius) continue;
                    best = std::max(best, at(x + dx, y + dy));
                }
            out(x, y) = best;
        }
    return out;
}

Mask Mask::scaled(float factor) const {
    Mask out = *this;
    for (float& c : out.cover_) c = std::clamp(c * factor, 0.0f, 1.0f);
    return out;
}

void Mask::unite(const Mask& other, int offsetX, int offsetY) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) (*this)(x, y) = std::max((*this)(x, y), other.at(x - offsetX, y - offsetY));
}

void Mask::cut(const Mask& other, int offsetX, int offsetY) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) (*this)(x, y) *= 1.0f - other.at(x - offsetX, y - offsetY);
}

void Mask::multiply(const Mask& other) {
    // Where the other mask is smaller, pixels beyond it become 0.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) (*this)(x, y) *= other.at(x, y);
}

}  // namespace assetgen
