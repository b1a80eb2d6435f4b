#pragma once

// Drawing vocabulary of the generator: colours, an owned cairo canvas and the few path, fill and
// text helpers every picture is made of. Everything is drawn as anti-aliased vector paths.

#include <array>
#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    Color alpha(double value) const { return {r, g, b, value}; }
    // Towards white (amount > 0) or black (amount < 0), keeping alpha.
    Color shade(double amount) const;
    Color mix(const Color& other, double t) const;
};

// 0xRRGGBB.
Color rgb(uint32_t hex, double a = 1.0);

struct Point {
    double x = 0, y = 0;
};

// An image being drawn: a premultiplied ARGB32 cairo surface and its context.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // PNG: 8-bit RGBA with straight alpha. JPEG: baseline, the canvas composited over black.
    std::vector<uint8_t> png() const;
    std::vector<uint8_t> jpeg(int quality) const;

    // Fully opaque rectangles covering most of the picture's opaque part, largest first, as {x, y,
    // width, height} from the top-left: the largest such rectangle, then the largest of what is
    // left, and so on, up to `most`, none smaller than 3% of the picture.
    std::vector<std::array<int, 4>> opaqueBoxes(int most = 4) const;

    // Copies another canvas onto this one with its top-left at (x, y).
    void blit(const Canvas& other, double x, double y, double opacity = 1.0) const;

  private:
    int width_ = 0, height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// A picture drawn by a function of its context and size.
template <typename Fn> Canvas picture(int width, int height, Fn&& draw) {
    Canvas c(width, height);
    draw(c.cr(), static_cast<double>(width), static_cast<double>(height));
    return c;
}

// The same picture without colour (cairo's saturation blend with a grey source).
Canvas greyed(const Canvas& source, double lightness = 0.5);

// Scoped cairo_save / cairo_restore.
class Saved {
  public:
    explicit Saved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~Saved() { cairo_restore(cr_); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

  private:
    cairo_t* cr_;
};

using Stops = std::vector<std::pair<double, Color>>;

void setColor(cairo_t* cr, const Color& c);
// Fill or stroke the current path and clear it.
void fill(cairo_t* cr, const Color& c);
void stroke(cairo_t* cr, const Color& c, double width);
// The same, keeping the path for another pass.
void fillKeep(cairo_t* cr, const Color& c);
void strokeKeep(cairo_t* cr, const Color& c, double width);
void fillLinear(cairo_t* cr, Point from, Point to, const Stops& stops, bool keep = false);
void fillRadial(cairo_t* cr, Point centre, double r0, double r1, const Stops& stops, bool keep = false);
// Paints the whole clip area.
void paintLinear(cairo_t* cr, Point from, Point to, const Stops& stops);
void paintRadial(cairo_t* cr, Point centre, double r0, double r1, const Stops& stops);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
void polygon(cairo_t* cr, std::initializer_list<Point> points);
void polygon(cairo_t* cr, const std::vector<Point>& points);
// A star of n points, outer radius R, inner r, the first point at angle rotation (degrees, 0 = up).
void star(cairo_t* cr, double cx, double cy, double R, double r, int n, double rotation = 0);
// A smooth closed curve through the points (Catmull-Rom turned into Béziers).
void smoothClosed(cairo_t* cr, const std::vector<Point>& points);

// A soft round glow: a radial gradient from colour to transparent.
void glow(cairo_t* cr, double cx, double cy, double r, const Color& c);

enum class Font { Sans, Bold, Condensed, Cjk };

struct TextStyle {
    Font font = Font::Bold;
    double size = 24;
    Color fill = rgb(0xFFFFFF);
    double outline = 0; // stroke width around the glyphs, 0 for none
    Color outlineColor = rgb(0x000000);
    double shadow = 0; // drop-shadow offset downwards, 0 for none
    Color shadowColor = rgb(0x000000, 0.45);
    Stops gradient; // vertical fill gradient over the glyph box instead of fill, when set
};

struct TextBox {
    double width = 0, height = 0; // ink box
    double ascent = 0;            // from the top of the ink box to the baseline
    double advance = 0;
    double left = 0; // from the pen to the ink's left edge
};

// Font files; a directory other than Debian's can be given on the command line.
void setFontDirectory(const std::string& dir);

TextBox measureText(const std::string& text, const TextStyle& style);
// Draws text with its ink box centred on (cx, cy).
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);
// Draws text with the pen at (x, baseline).
void drawTextAt(cairo_t* cr, const std::string& text, double x, double baseline, const TextStyle& style);
// The largest size not above style.size at which text fits maxWidth.
TextStyle fitText(const std::string& text, TextStyle style, double maxWidth);

} // namespace assetgen
