/*
 * Reads the window option's text as a size, with 1280 × 720 as fallback.
 */
#include "app/WindowOptions.h"

#include <cstdio>

Vector2 WindowSizeOf(const WindowOptions& o) {
    int w = 0, h = 0;
    if (o.window && std::sscanf(o.window->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
        return {float(w), float(h)};
    return {1280, 720};
}
