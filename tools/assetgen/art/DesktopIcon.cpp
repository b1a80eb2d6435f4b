// The game's icon for the desktop's menus and docks: the ball flying off a red badge with a gold
// rim, drawn at each size from the same vectors so the small ones stay crisp.

#include "assetgen/Output.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/Icons.h"

#include <cmath>
#include <string>

namespace assetgen {

namespace {

Canvas desktopIcon(int px) {
    return picture(px, px, [](cairo_t* cr, double w, double h) {
        const double k = w / 512.0;
        cairo_scale(cr, k, h / 512.0);
        // The badge: a rounded square a little inside the canvas, as icon themes expect.
        roundedRect(cr, 32, 32, 448, 448, 96);
        fillLinear(cr, {0, 32}, {0, 480}, {{0, rgb(0xEF5350)}, {1, rgb(0xB71C1C)}}, true);
        stroke(cr, rgb(0xFFC107), 20);
        // Speed lines behind the ball.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 3; ++i) {
            const double y = 196 + i * 62;
            cairo_move_to(cr, 96 + i * 18, y);
            cairo_line_to(cr, 230 + i * 10, y);
            stroke(cr, rgb(0xFFFFFF, 0.75), 22);
        }
        iconBall(cr, 300, 256, 250);
        iconStar(cr, 140, 120, 90, true);
    });
}

} // namespace

void drawDesktopIcons(Output& out, const std::string& name) {
    for (int px : {48, 64, 128, 256, 512}) {
        const std::string size = std::to_string(px) + "x" + std::to_string(px);
        out.png(size + "/apps/" + name + ".png", desktopIcon(px));
    }
}

} // namespace assetgen
