#pragma once

#include <cstdint>

namespace engine {

// Shrinks an RGBA picture (four bytes a pixel, alpha last; straight alpha; `pitch` bytes a row) to
// dw x dh by area averaging: each new pixel is the mean of the old pixels it covers, each weighted
// by the share of it covered and by its alpha, so a transparent pixel lends no colour. No new
// pixel may be larger than an old one (dw <= sw, dh <= sh).
void ShrinkRgba(const uint8_t* src, int sw, int sh, int srcPitch, uint8_t* dst, int dw, int dh, int dstPitch);

} // namespace engine
