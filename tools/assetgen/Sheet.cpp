#include "assetgen/Sheet.h"

#include "assetgen/Output.h"

#include <algorithm>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr int kPad = 2; // transparent gap around every frame so filtering never bleeds

struct Placement {
    const std::string* name;
    const Canvas* canvas;
    int x = 0, y = 0;
};

} // namespace

Sheet::Sheet(std::string plist, std::string texture) : plist_(std::move(plist)), texture_(std::move(texture)) {
    if (texture_.empty()) {
        texture_ = plist_;
        auto dot = texture_.rfind('.');
        texture_ = texture_.substr(0, dot) + ".png";
    }
}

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
        items.push_back({&name, &c});
        area += static_cast<long>(c.width() + kPad) * (c.height() + kPad);
        widest = std::max(widest, c.width() + 2 * kPad);
    }
    std::stable_sort(items.begin(), items.end(), [](const Placement& a, const Placement& b) {
        if (a.canvas->height() != b.canvas->height())
            return a.canvas->height() > b.canvas->height();
        return *a.name < *b.name;
    });

    // Shelves at a given width: where each frame goes and the height that takes.
    auto pack = [&](int width, bool place) {
        int x = kPad, y = kPad, shelf = 0;
        for (auto& p : items) {
            int w = p.canvas->width(), h = p.canvas->height();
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
    Json::Value doc = document("kb-sheet");
    doc["texture"] = texture_;
    Json::Value& frames = doc["frames"] = Json::Value(Json::objectValue);
    for (const auto& p : items) {
        Saved s(atlas.cr());
        cairo_set_operator(atlas.cr(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(atlas.cr(), p.canvas->surface(), p.x, p.y);
        cairo_rectangle(atlas.cr(), p.x, p.y, p.canvas->width(), p.canvas->height());
        cairo_fill(atlas.cr());
        Json::Value rect(Json::arrayValue);
        for (int v : {p.x, p.y, p.canvas->width(), p.canvas->height()})
            rect.append(v);
        frames[*p.name]["rect"] = rect;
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
