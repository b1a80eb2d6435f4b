#include "assetgen/Sheet.h"

#include "assetgen/Output.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr int kPad = 2; // transparent gap around every frame so filtering never bleeds
// Pictures with a box at least this large are cut into cells of kCell pixels, and drawn as the
// cells that hold anything, when those leave out enough of the box to be worth the extra quads.
constexpr long kPartsMinArea = 256L * 256L;
constexpr int kCell = 32;
constexpr double kPartsMaxShare = 0.8;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// A large frame is smooth when no two neighbouring pixels of its box differ by more than this in any
// premultiplied channel: the game then samples it nearest, which shows it within this many levels
// of what linear filtering would (the box's outermost pixels aside, which linear filtering blends
// with the sheet's gap). Small frames cost little to fill and are left alone.
constexpr int kSmoothStep = 2;
constexpr long kSmoothMinArea = 256L * 256L;

bool Smooth(const Canvas& c, const Box& b) {
    if (long(b.w) * b.h < kSmoothMinArea)
        return false;
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride)[x]; };
    auto near = [](uint32_t p, uint32_t q) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = int((p >> shift) & 0xff) - int((q >> shift) & 0xff);
            if (d > kSmoothStep || d < -kSmoothStep)
                return false;
        }
        return true;
    };
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const uint32_t p = pixel(x, y);
            if ((x + 1 < b.x + b.w && !near(p, pixel(x + 1, y))) || (y + 1 < b.y + b.h && !near(p, pixel(x, y + 1))))
                return false;
        }
    return true;
}

// Where a picture has pixels. A pixel is empty when its alpha is 0; anything else counts, however
// faint. Boxes and cells reach one pixel past the last non-empty one: a picture drawn scaled with
// linear filtering blends that pixel with its neighbour, so the ring around the pixels shows too.
class Coverage {
  public:
    explicit Coverage(const Canvas& c) : w_(c.width()), h_(c.height()), filled_(std::size_t(w_) * h_) {
        cairo_surface_flush(c.surface());
        const unsigned char* data = cairo_image_surface_get_data(c.surface());
        const int stride = cairo_image_surface_get_stride(c.surface());
        for (int y = 0; y < h_; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < w_; ++x)
                if ((row[x] >> 24) != 0) {
                    filled_[std::size_t(y) * w_ + x] = 1;
                    minX_ = std::min(minX_, x);
                    minY_ = std::min(minY_, y);
                    maxX_ = std::max(maxX_, x);
                    maxY_ = std::max(maxY_, y);
                }
        }
    }

    // The trimmed box; one transparent pixel for a picture with nothing in it.
    Box box() const {
        if (maxX_ < minX_)
            return {0, 0, 1, 1};
        const int x0 = std::max(0, minX_ - 1), y0 = std::max(0, minY_ - 1);
        const int x1 = std::min(w_, maxX_ + 2), y1 = std::min(h_, maxY_ + 2);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The box's cells that hold anything (or lie within a pixel of it), merged into rectangles:
    // runs along each row of cells, then runs of the same span in consecutive rows. None when
    // they would leave out too little of the box.
    std::vector<Box> parts(const Box& b) const {
        if (long(b.w) * b.h < kPartsMinArea)
            return {};
        const int cols = (b.w + kCell - 1) / kCell, rows = (b.h + kCell - 1) / kCell;
        std::vector<Box> open, done;
        long area = 0;
        for (int r = 0; r < rows; ++r) {
            const int y0 = b.y + r * kCell, y1 = std::min(b.y + b.h, y0 + kCell);
            std::vector<Box> runs;
            for (int c = 0; c < cols; ++c) {
                const int x0 = b.x + c * kCell, x1 = std::min(b.x + b.w, x0 + kCell);
                if (!anyNear(x0, y0, x1, y1))
                    continue;
                if (!runs.empty() && runs.back().x + runs.back().w == x0)
                    runs.back().w = x1 - runs.back().x;
                else
                    runs.push_back({x0, y0, x1 - x0, y1 - y0});
            }
            std::vector<Box> next;
            for (const Box& run : runs) {
                auto same =
                    std::find_if(open.begin(), open.end(), [&](const Box& o) { return o.x == run.x && o.w == run.w; });
                if (same != open.end()) {
                    same->h = y1 - same->y;
                    next.push_back(*same);
                    open.erase(same);
                } else {
                    next.push_back(run);
                }
            }
            done.insert(done.end(), open.begin(), open.end());
            open = std::move(next);
        }
        done.insert(done.end(), open.begin(), open.end());
        for (const Box& p : done)
            area += long(p.w) * p.h;
        if (double(area) > kPartsMaxShare * double(long(b.w) * b.h))
            return {};
        std::sort(done.begin(), done.end(),
                  [](const Box& a, const Box& c) { return a.y != c.y ? a.y < c.y : a.x < c.x; });
        return done;
    }

  private:
    // Any non-empty pixel within one pixel of [x0, x1) x [y0, y1).
    bool anyNear(int x0, int y0, int x1, int y1) const {
        x0 = std::max(0, x0 - 1);
        y0 = std::max(0, y0 - 1);
        x1 = std::min(w_, x1 + 1);
        y1 = std::min(h_, y1 + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (filled_[std::size_t(y) * w_ + x])
                    return true;
        return false;
    }

    int w_, h_;
    std::vector<uint8_t> filled_;
    int minX_ = 1 << 30, minY_ = 1 << 30, maxX_ = -1, maxY_ = -1;
};

struct Placement {
    const std::string* name;
    const Canvas* canvas;
    Box box;
    std::vector<Box> parts;
    bool smooth = false;
    int x = 0, y = 0;
};

Json::Value Array(std::initializer_list<int> values) {
    Json::Value a(Json::arrayValue);
    for (int v : values)
        a.append(v);
    return a;
}

} // namespace

Sheet::Sheet(std::string plist, std::string texture) : plist_(std::move(plist)), texture_(std::move(texture)) {
    // With no texture given, "a/b.plist" yields "a/b.png"; a name without a dot is kept whole and
    // gets ".png" appended.
    if (texture_.empty()) {
        texture_ = plist_;
        auto dot = texture_.rfind('.');
        texture_ = texture_.substr(0, dot) + ".png";
    }
}

// The duplicate check comes before both inserts, so order_ and frames_ hold the same names even
// after a throw.
void Sheet::add(const std::string& frame, Canvas canvas) {
    if (frames_.count(frame))
        throw std::logic_error("frame " + frame + " twice in " + plist_);
    order_.push_back(frame);
    frames_.emplace(frame, std::move(canvas));
}

const Canvas* Sheet::find(const std::string& frame) const {
    auto it = frames_.find(frame);
    return it == frames_.end() ? nullptr : &it->second;
}

void Sheet::write(Output& out) const {
    std::vector<Placement> items;
    long area = 0;
    int widest = 0;
    for (const auto& name : order_) {
        const Canvas& c = frames_.at(name);
        // Each frame keeps only the box of its picture that has pixels.
        const Coverage cover(c);
        const Box box = cover.box();
        items.push_back({&name, &c, box, cover.parts(box), Smooth(c, box)});
        area += static_cast<long>(box.w + kPad) * (box.h + kPad);
        widest = std::max(widest, box.w + 2 * kPad);
    }
    std::stable_sort(items.begin(), items.end(), [](const Placement& a, const Placement& b) {
        if (a.box.h != b.box.h)
            return a.box.h > b.box.h;
        return *a.name < *b.name;
    });

    // Shelves at a given width: where each frame goes and the height that takes.
    auto pack = [&](int width, bool place) {
        int x = kPad, y = kPad, shelf = 0;
        for (auto& p : items) {
            int w = p.box.w, h = p.box.h;
            if (x + w + kPad > width) {
                x = kPad;
                y += shelf + kPad;
                shelf = 0;
            }
            if (place) {
                p.x = x;
                p.y = y;
            }
            x += w + kPad;
            shelf = std::max(shelf, h);
        }
        return y + shelf + kPad;
    };
    // The narrowest texture area over widths in steps of 64 pixels (ties: the squarer one), never
    // beyond 4096 on a side where that can be helped.
    int best = 0;
    long bestArea = -1;
    for (int w = std::max(64, (widest + 63) / 64 * 64); w <= 4096; w += 64) {
        int h = pack(w, false);
        long a = static_cast<long>(w) * h;
        bool better = bestArea < 0 || (h <= 4096 && a < bestArea) ||
                      (a == bestArea && std::max(w, h) < std::max(best, pack(best, false)));
        if (better) {
            best = w;
            bestArea = a;
        }
        if (h <= w)
            break; // wider only adds empty space
    }
    int width = best;
    int height = pack(width, true);
    (void)area;

    Canvas atlas(width, height);
    Json::Value doc = document("kb-sheet", kSheetVersion);
    doc["texture"] = texture_;
    Json::Value& frames = doc["frames"] = Json::Value(Json::objectValue);
    for (const auto& p : items) {
        Saved s(atlas.cr());
        cairo_set_operator(atlas.cr(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(atlas.cr(), p.canvas->surface(), p.x - p.box.x, p.y - p.box.y);
        cairo_rectangle(atlas.cr(), p.x, p.y, p.box.w, p.box.h);
        cairo_fill(atlas.cr());
        Json::Value& f = frames[*p.name];
        f["rect"] = Array({p.x, p.y, p.box.w, p.box.h});
        if (p.box.x != 0 || p.box.y != 0 || p.box.w != p.canvas->width() || p.box.h != p.canvas->height()) {
            f["offset"] = Array({p.box.x, p.box.y});
            f["size"] = Array({p.canvas->width(), p.canvas->height()});
        }
        if (p.smooth)
            f["smooth"] = true;
        if (!p.parts.empty()) {
            Json::Value& parts = f["parts"] = Json::Value(Json::arrayValue);
            for (const Box& b : p.parts)
                parts.append(Array({b.x, b.y, b.w, b.h}));
        }
        // The opaque boxes are of the whole picture as drawn, whatever the sheet keeps of it.
        out.recordFrameBox(plist_, texture_, *p.name, *p.canvas);
    }
    out.png(texture_, atlas);
    out.json(plist_, doc);
}

void FrameLibrary::addSheet(const Sheet& sheet) {
    sheets_.push_back(&sheet);
}

const Canvas* FrameLibrary::find(const std::string& frame) const {
    // Later sheets win, as in the engine's frame cache.
    for (auto it = sheets_.rbegin(); it != sheets_.rend(); ++it)
        if (const Canvas* c = (*it)->find(frame))
            return c;
    return nullptr;
}

} // namespace assetgen
