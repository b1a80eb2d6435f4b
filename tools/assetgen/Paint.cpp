/*
 * Canvas owns a cairo surface and its context, and drawing happens by passing that raw context to
 * the free functions. The shape helpers append to the context's current path, and the fill and
 * stroke helpers then paint it, clearing it unless asked to keep it, so shapes come first and
 * paint second. Text follows the same route: glyph outlines become a path that is stroked and
 * filled, with font faces held in one process-wide cache and measuring done on a small context per
 * thread. At the end the encoders and opaqueBoxes flush the surface and read its premultiplied
 * pixels directly.
 */
#include "assetgen/Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>

namespace assetgen {

// Moves each channel a fraction of its remaining distance to 1, or scales it towards 0. A channel
// of 0.2 becomes 0.2 + 0.8 * 0.5 = 0.6 for amount 0.5, and 0.2 * 0.75 = 0.15 for amount -0.25.
// Amounts outside -1 to 1 leave the 0 to 1 range, as nothing clamps here.
Color Color::shade(double amount) const {
    if (amount >= 0)
        return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
    double k = 1 + amount;
    return {r * k, g * k, b * k, a};
}

// Linear in all four channels, alpha included: t = 0 gives this colour and t = 1 gives o. t is not
// clamped.
Color Color::mix(const Color& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

// 0xFF8000 gives r = 1, g = 128 / 255 (about 0.5) and b = 0. Bits above the low 24 are ignored, so
// alpha comes from the second argument alone.
Color rgb(uint32_t hex, double a) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, a};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("canvas of size " + std::to_string(width) + "x" + std::to_string(height));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    // A moved-from canvas holds null pointers, hence the checks.
    if (cr_)
        cairo_destroy(cr_);
    if (surface_)
        cairo_surface_destroy(surface_);
}

Canvas::Canvas(Canvas&& o) noexcept
    : width_(o.width_), height_(o.height_), surface_(std::exchange(o.surface_, nullptr)),
      cr_(std::exchange(o.cr_, nullptr)) {}

// Swapping hands this canvas's old surface and context to o, whose destructor releases them.
Canvas& Canvas::operator=(Canvas&& o) noexcept {
    if (this != &o) {
        std::swap(width_, o.width_);
        std::swap(height_, o.height_);
        std::swap(surface_, o.surface_);
        std::swap(cr_, o.cr_);
    }
    return *this;
}

namespace {

// The io pointer is the vector that png() registers with png_set_write_fn; libpng calls this
// repeatedly with successive chunks of the encoded stream.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector needs no flushing, but passing null instead would make libpng fall back to its stdio
// flush, which treats the io pointer as a FILE.
void flushPng(png_structp) {}

} // namespace

std::vector<std::array<int, 4>> Canvas::opaqueBoxes(int most) const {
    // Cairo may hold pending drawing, so the surface has to be flushed before its memory is read.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> opaque(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x)
            opaque[size_t(y) * size_t(width_) + size_t(x)] = (row[x] >> 24) == 255;
    }
    // The smallest area worth reporting: 3% of the picture, so 300 pixels for 100x100. The floor
    // of 1 makes the search stop on tiny pictures too once no opaque pixel is left, when bestArea
    // is 0.
    const long least = std::max<long>(1, static_cast<long>(width_) * height_ * 3 / 100);
    std::vector<std::array<int, 4>> out;
    // The extra last entry of run stays 0, because the update below stops at width_. It gives the
    // closing step x == width_ a valid index to push.
    std::vector<int> run(static_cast<size_t>(width_) + 1, 0), stack;
    while (static_cast<int>(out.size()) < most) {
        // The largest all-opaque rectangle left: per row, the run of opaque pixels above each
        // column is a histogram whose largest rectangle a stack finds in one pass.
        std::fill(run.begin(), run.end(), 0);
        std::array<int, 4> best{0, 0, 0, 0};
        long bestArea = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x)
                run[size_t(x)] = opaque[size_t(y) * size_t(width_) + size_t(x)] ? run[size_t(x)] + 1 : 0;
            stack.clear();
            for (int x = 0; x <= width_; ++x) {
                const int h = x < width_ ? run[size_t(x)] : 0;
                // The stack holds columns of rising height. A column is popped at the first x that
                // is no taller, so its rectangle ends just before x and starts after the column
                // now beneath it. For runs 2, 3, 1, reaching x = 2 pops height 3 (area 3 * 1),
                // then height 2 (area 2 * 2 = 4, the best). At x == width_ the height 0 pops
                // whatever remains.
                while (!stack.empty() && run[size_t(stack.back())] >= h) {
                    const int top = run[size_t(stack.back())];
                    stack.pop_back();
                    const int left = stack.empty() ? 0 : stack.back() + 1;
                    const long area = static_cast<long>(top) * (x - left);
                    if (area > bestArea) {
                        bestArea = area;
                        // y is the rectangle's bottom row, so its top is y - top + 1.
                        best = {left, y - top + 1, x - left, top};
                    }
                }
                stack.push_back(x);
            }
        }
        if (bestArea < least)
            break;
        out.push_back(best);
        // Clearing the chosen pixels keeps later boxes from overlapping this one.
        for (int y = best[1]; y < best[1] + best[3]; ++y)
            for (int x = best[0]; x < best[0] + best[2]; ++x)
                opaque[size_t(y) * size_t(width_) + size_t(x)] = 0;
    }
    return out;
}

std::vector<uint8_t> Canvas::png() const {
    // Always 8-bit RGBA with straight alpha, even for opaque pictures (cairo's own writer would
    // drop the alpha channel of those).
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encoding failed");
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width_) * 4);
    for (int y = 0; y < height_; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = src[x];
            unsigned a = p >> 24;
            // Undoes the premultiplication with rounding: a stored 64 at alpha 128 becomes (64 *
            // 255 + 64) / 128 = 128. Alpha 0 carries no colour and would divide by zero, so it
            // yields 0.
            auto straight = [a](unsigned c) { return static_cast<png_byte>(a == 0 ? 0 : (c * 255 + a / 2) / a); };
            row[x * 4 + 0] = straight((p >> 16) & 0xFF);
            row[x * 4 + 1] = straight((p >> 8) & 0xFF);
            row[x * 4 + 2] = straight(p & 0xFF);
            row[x * 4 + 3] = static_cast<png_byte>(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> Canvas::jpeg(int quality) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width_);
    cinfo.image_height = static_cast<JDIMENSION>(height_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set before this call, and
    // individual settings such as quality after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width_) * 3);
    // jpeg_write_scanlines advances next_scanline, which makes it both the loop counter and the
    // source row.
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(cinfo.next_scanline) * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = src[x]; // premultiplied over black: the colour bytes are the composite
            row[x * 3 + 0] = static_cast<unsigned char>((p >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>(p & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress. libjpeg allocated the buffer with
    // malloc, so it is copied out and released with free.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

// Draws through the context's current transform, clip and operator. Const covers only the
// pointers: the pixels behind them do change.
void Canvas::blit(const Canvas& other, double x, double y, double opacity) const {
    Saved s(cr_);
    cairo_set_source_surface(cr_, other.surface(), x, y);
    cairo_paint_with_alpha(cr_, opacity);
}

Canvas greyed(const Canvas& source, double lightness) {
    Canvas c(source.width(), source.height());
    cairo_t* cr = c.cr();
    cairo_set_source_surface(cr, source.surface(), 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
    cairo_set_source_rgb(cr, lightness, lightness, lightness);
    // Masking with the source's own alpha keeps the grey out of transparent areas, which a plain
    // paint would fill. The saturation operator stays set on the returned canvas's context, so
    // later drawing there has to choose its own.
    cairo_mask_surface(cr, source.surface(), 0, 0);
    return c;
}

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void fill(cairo_t* cr, const Color& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

void fillKeep(cairo_t* cr, const Color& c) {
    setColor(cr, c);
    cairo_fill_preserve(cr);
}

void stroke(cairo_t* cr, const Color& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void strokeKeep(cairo_t* cr, const Color& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
}

static void addStops(cairo_pattern_t* p, const Stops& stops) {
    for (const auto& [offset, c] : stops)
        cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// Consumes the caller's reference to p. The context holds its own reference for as long as the
// pattern is its source.
static void fillPattern(cairo_t* cr, cairo_pattern_t* p, bool keep) {
    cairo_set_source(cr, p);
    if (keep)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void fillLinear(cairo_t* cr, Point a, Point b, const Stops& stops, bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
    addStops(p, stops);
    fillPattern(cr, p, keep);
}

void fillRadial(cairo_t* cr, Point c, double r0, double r1, const Stops& stops, bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_radial(c.x, c.y, r0, c.x, c.y, r1);
    addStops(p, stops);
    fillPattern(cr, p, keep);
}

// Cairo extends gradients with their end colours by default, so the clip area beyond a and b takes
// the first and last stops.
void paintLinear(cairo_t* cr, Point a, Point b, const Stops& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void paintRadial(cairo_t* cr, Point c, double r0, double r1, const Stops& stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(c.x, c.y, r0, c.x, c.y, r1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: a 100x20
    // box with r = 30 gets 10.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // Without a new sub-path, cairo_arc would draw a line from any current point to the first
    // corner. The arcs join each other that way on purpose, forming the straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale is not invertible and would put the context into an error state.
    if (rx <= 0 || ry <= 0)
        return;
    // Cairo's save and restore do not cover the path, so the ellipse survives while the scale is
    // undone. A later stroke therefore has even width all round.
    Saved s(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, const std::vector<Point>& pts) {
    if (pts.empty())
        return;
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
        cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, std::initializer_list<Point> pts) {
    polygon(cr, std::vector<Point>(pts));
}

void star(cairo_t* cr, double cx, double cy, double R, double r, int n, double rotation) {
    std::vector<Point> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // Vertices alternate between R and r every 180 / n degrees, 36 for n = 5. Using sin for x
        // and -cos for y puts angle 0 at the top and turns clockwise on screen.
        double a = (rotation + i * 180.0 / n) * M_PI / 180.0;
        double rad = i % 2 == 0 ? R : r;
        pts.push_back({cx + rad * std::sin(a), cy - rad * std::cos(a)});
    }
    polygon(cr, pts);
}

void smoothClosed(cairo_t* cr, const std::vector<Point>& p) {
    size_t n = p.size();
    if (n < 3)
        return;
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 0; i < n; ++i) {
        // Indices wrap around, so the last segment returns to p[0] with the same tangent the first
        // one left with.
        const Point& p0 = p[(i + n - 1) % n];
        const Point& p1 = p[i];
        const Point& p2 = p[(i + 1) % n];
        const Point& p3 = p[(i + 2) % n];
        // The tangent at a point is half the vector between its neighbours, and a Bézier handle is
        // a third of that, hence 6. With neighbours (0, 0) and (12, 6), the handle leaving (6, 0)
        // is at (8, 1).
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    cairo_close_path(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, const Color& c) {
    circle(cr, cx, cy, r);
    // Opacity drops to 55% of c.a at 35% of the radius, for example 0.8 to 0.44, then fades to
    // nothing at the edge. The fill takes the whole current path, so no unfinished path should be
    // pending.
    fillRadial(cr, {cx, cy}, 0, r, {{0, c}, {0.35, c.alpha(c.a * 0.55)}, {1, c.alpha(0)}});
}

// ---- Text ----

namespace {

std::string g_fontDir = "/usr/share/fonts/truetype";

// The mutex guards both the library handle and the map. Cairo needs an FT_Face to outlive the font
// face built on it, and the faces here stay open once cached.
struct FontCache {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<Font, cairo_font_face_t*> faces;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

const char* fontFile(Font f) {
    switch (f) {
    case Font::Sans:
        return "dejavu/DejaVuSans.ttf";
    case Font::Bold:
        return "dejavu/DejaVuSans-Bold.ttf";
    case Font::Condensed:
        return "dejavu/DejaVuSansCondensed-Bold.ttf";
    case Font::Cjk:
        return "wqy/wqy-microhei.ttc";
    }
    return "dejavu/DejaVuSans.ttf";
}

// Returns a pointer that the cache keeps owning, so callers must not destroy it. Failures throw
// without storing a face, so a later call tries again.
cairo_font_face_t* face(Font f) {
    FontCache& c = fontCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (auto it = c.faces.find(f); it != c.faces.end())
        return it->second;
    if (!c.library && FT_Init_FreeType(&c.library) != 0)
        throw std::runtime_error("FreeType failed to start");
    std::string path = g_fontDir + "/" + fontFile(f);
    FT_Face ft = nullptr;
    if (FT_New_Face(c.library, path.c_str(), 0, &ft) != 0)
        throw std::runtime_error("cannot open font " + path);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
    c.faces[f] = cf;
    return cf;
}

// Measuring and drawing share this setup so their extents agree. With hinting off, glyph shapes
// and metrics are not snapped to whole pixels.
void selectFont(cairo_t* cr, const TextStyle& st) {
    cairo_set_font_face(cr, face(st.font));
    cairo_set_font_size(cr, st.size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// One context per thread, so measuring needs no lock around cairo state.
cairo_t* scratch() {
    thread_local cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    thread_local cairo_t* cr = cairo_create(s);
    return cr;
}

} // namespace

// Affects only fonts not yet opened, since cached faces keep the file they came from. Call it
// before any text is measured or drawn.
void setFontDirectory(const std::string& dir) {
    g_fontDir = dir;
}

TextBox measureText(const std::string& text, const TextStyle& style) {
    cairo_t* cr = scratch();
    selectFont(cr, style);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    TextBox box;
    // Half of the outline stroke lies outside the glyph on each side, so a 100 wide ink box with
    // outline 4 measures 104. Ascent and left shift by one half, 2. The advance ignores the
    // outline, and the shadow is not counted.
    box.width = e.width + style.outline;
    box.height = e.height + style.outline;
    box.ascent = -e.y_bearing + style.outline / 2;
    box.advance = e.x_advance;
    box.left = e.x_bearing - style.outline / 2;
    return box;
}

// Paints back to front: shadow, outline, then fill, which covers the inner half of the outline
// stroke. The path must be empty on entry, as leftovers would be painted along with the text.
void drawTextAt(cairo_t* cr, const std::string& text, double x, double baseline, const TextStyle& st) {
    Saved s(cr);
    selectFont(cr, st);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (st.shadow > 0) {
        cairo_move_to(cr, x, baseline + st.shadow);
        cairo_text_path(cr, text.c_str());
        if (st.outline > 0)
            strokeKeep(cr, st.shadowColor, st.outline);
        // This fill also clears the shifted path, so the shadow's glyphs are not painted again in
        // the passes below.
        fill(cr, st.shadowColor);
    }
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
    if (st.outline > 0)
        strokeKeep(cr, st.outlineColor, st.outline);
    if (!st.gradient.empty()) {
        double x1, y1, x2, y2;
        // The gradient spans the actual glyph extents, stop 0 at their top and stop 1 at their
        // bottom, leaving the outline out.
        cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
        fillLinear(cr, {0, y1}, {0, y2}, st.gradient);
    } else {
        fill(cr, st.fill);
    }
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st) {
    cairo_t* m = scratch();
    selectFont(m, st);
    cairo_text_extents_t e;
    cairo_text_extents(m, text.c_str(), &e);
    // Subtracting the bearings centres the ink rather than the pen position. For cx = 50, width 40
    // and bearing 2, the pen starts at 28 and the ink covers 30 to 70. An outline grows evenly on
    // all sides, so it does not affect the centring.
    double x = cx - e.width / 2 - e.x_bearing;
    double baseline = cy - e.height / 2 - e.y_bearing;
    drawTextAt(cr, text, x, baseline, st);
}

TextStyle fitText(const std::string& text, TextStyle style, double maxWidth) {
    // Shrinks in 6% steps, 24 to 22.56 and so on, so the result can be slightly below the exact
    // fit. Shrinking ends once the size is 6 or less, and the text may then still be wider than
    // maxWidth. The outline keeps its width throughout.
    while (style.size > 6 && measureText(text, style).width > maxWidth)
        style.size *= 0.94;
    return style;
}

} // namespace assetgen
