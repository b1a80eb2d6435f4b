#include "app/WindowOptions.h"

#include <cstdio>

Vector2 WindowSizeOf(const WindowOptions& o) {
    int w = 0, h = 0;
    if (o.window && std::sscanf(o.window->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
        return {float(w), float(h)};
    return {1280, 720};
}

Vector2 DesignSizeFor(const Vector2& pixels) {
    if (pixels.x <= 0 || pixels.y <= 0)
        return {1280, 720};
    const float w = 720.0f / pixels.y * pixels.x;
    if (w > 1280)
        return {1280, 720};
    if (w <= 1080)
        return {1080, 720};
    return {w, 720};
}
