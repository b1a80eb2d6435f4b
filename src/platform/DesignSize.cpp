/*
 * Scales the frame's width to a height of 720 and clamps it.
 */
#include "platform/DesignSize.h"

Vector2 DesignSizeFor(const Vector2& pixels) {
    if (pixels.x <= 0 || pixels.y <= 0)
        return {1280, 720};
    // A 1920 × 1200 frame gives 0.6 × 1920 = 1152, which is kept.
    const float w = 720.0f / pixels.y * pixels.x;
    if (w > 1280)
        return {1280, 720};
    if (w <= 1080)
        return {1080, 720};
    return {w, 720};
}
