#include "engine/sdl/PictureShrink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct Tap {
    int from = 0;         // first old pixel
    std::vector<float> w; // the shares of it and the ones after it, summing to 1
};

// For each of n new pixels along an axis of m old ones, the old pixels it covers and by how much.
std::vector<Tap> Taps(int m, int n) {
    std::vector<Tap> taps(static_cast<std::size_t>(n));
    const double step = double(m) / double(n);
    for (int i = 0; i < n; ++i) {
        const double a = i * step, b = std::min(double(m), (i + 1) * step);
        Tap& t = taps[std::size_t(i)];
        t.from = int(std::floor(a));
        for (int k = t.from; k < m && k < b; ++k)
            t.w.push_back(float((std::min(b, k + 1.0) - std::max(a, double(k))) / step));
    }
    return taps;
}

} // namespace

void ShrinkRgba(const uint8_t* src, int sw, int sh, int srcPitch, uint8_t* dst, int dw, int dh, int dstPitch) {
    const std::vector<Tap> across = Taps(sw, dw), down = Taps(sh, dh);
    // Across first, into premultiplied floats (four a pixel), then down into the new pixels.
    std::vector<float> rows(std::size_t(dw) * std::size_t(sh) * 4);
    for (int y = 0; y < sh; ++y) {
        const uint8_t* row = src + std::size_t(y) * std::size_t(srcPitch);
        float* out = &rows[std::size_t(y) * std::size_t(dw) * 4];
        for (int x = 0; x < dw; ++x) {
            const Tap& t = across[std::size_t(x)];
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < t.w.size(); ++k) {
                const uint8_t* p = row + (std::size_t(t.from) + k) * 4;
                const float wa = t.w[k] * p[3];
                r += wa * p[0];
                g += wa * p[1];
                b += wa * p[2];
                a += wa;
            }
            out[4 * x] = r;
            out[4 * x + 1] = g;
            out[4 * x + 2] = b;
            out[4 * x + 3] = a;
        }
    }
    auto byte = [](float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < dh; ++y) {
        const Tap& t = down[std::size_t(y)];
        uint8_t* out = dst + std::size_t(y) * std::size_t(dstPitch);
        for (int x = 0; x < dw; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < t.w.size(); ++k) {
                const float* p = &rows[((std::size_t(t.from) + k) * std::size_t(dw) + std::size_t(x)) * 4];
                r += t.w[k] * p[0];
                g += t.w[k] * p[1];
                b += t.w[k] * p[2];
                a += t.w[k] * p[3];
            }
            uint8_t* q = out + std::size_t(x) * 4;
            if (a <= 0) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            q[0] = byte(r / a);
            q[1] = byte(g / a);
            q[2] = byte(b / a);
            q[3] = byte(a);
        }
    }
}

} // namespace engine
