/*
 * Walks a scene in drawing order and returns a sorted list of text lines about its texts: ones
 * that leave the window, their plate or their panel, lie under something opaque, are cut or too
 * big for their box, overlap another text, or linger from a faded screen. CheckLayout lets a
 * Walker turn the nodes into Drawn records in world coordinates, picks the texts the player faces,
 * and tests those against the records, their surroundings and one another. OpaqueBoxes tells from
 * a JSON file which parts of the art are solid; where it knows nothing, a sprite hides nothing.
 * Node and world boxes have y growing upwards, the art's boxes downwards, and OpaqueParts converts
 * between them.
 */
#include "LayoutCheck.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/BitmapFont.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/ScrollView.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/core/Utf8.h"
#include "widgets/ModalStack.h"
#include "widgets/NoTouchLayer.h"

using namespace engine;

namespace {

constexpr float kSlack = 2;   // points a text may stray over an edge (outlines, rounding)
constexpr float kOverlap = 2; // points two boxes must share both ways to count as overlapping

// ---- boxes

bool Valid(const Rect2& r) {
    return r.width > 0 && r.height > 0;
}

// Boxes that are apart or only touch give Rect2{}, which Overlaps and Valid then reject by its
// size.
Rect2 Intersect(const Rect2& a, const Rect2& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.MaxX(), b.MaxX()), y1 = std::min(a.MaxY(), b.MaxY());
    return x1 > x0 && y1 > y0 ? Rect2{x0, y0, x1 - x0, y1 - y0} : Rect2{};
}

// Spans 0..10 and 9..20 share 1 point and do not count; 0..10 and 8..20 share 2 and do, if the
// other axis shares as much.
bool Overlaps(const Rect2& a, const Rect2& b) {
    const Rect2 i = Intersect(a, b);
    return i.width >= kOverlap && i.height >= kOverlap;
}

bool Inside(const Rect2& inner, const Rect2& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.MaxX() <= outer.MaxX() + kSlack &&
           inner.MaxY() <= outer.MaxY() + kSlack;
}

// An empty a is the start of a running union, so b replaces it; merging the two would stretch the
// result to the origin.
Rect2 Union(const Rect2& a, const Rect2& b) {
    if (!Valid(a))
        return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.MaxX(), b.MaxX()) - x0, std::max(a.MaxY(), b.MaxY()) - y0};
}

// A node-space rectangle in the world; false when the node is turned (not an upright box).
bool WorldRect(const Node& n, const Rect2& local, Rect2& out) {
    // Three corners are enough to tell whether the bottom edge is still level and the left edge
    // still upright.
    const Vector2 a = n.convertToWorldSpace({local.x, local.y}), b = n.convertToWorldSpace({local.MaxX(), local.y}),
                  c = n.convertToWorldSpace({local.x, local.MaxY()});
    // Half a point allows for rounding. A box 100 wide turned by one degree rises about 1.7 points
    // and is refused, and so is a quarter turn.
    if (std::fabs(a.y - b.y) > 0.5f || std::fabs(a.x - c.x) > 0.5f)
        return false;
    const Vector2 d = n.convertToWorldSpace({local.MaxX(), local.MaxY()});
    // A half turn or a negative scale passes the test above but swaps the corners, hence the
    // minimum and the absolute sizes.
    out = {std::min(a.x, d.x), std::min(a.y, d.y), std::fabs(d.x - a.x), std::fabs(d.y - a.y)};
    return true;
}

// Gives a box for a turned node too, but one larger than the node: a 100x100 square turned by 45
// degrees gets about 141x141.
Rect2 WorldBox(const Node& n) {
    Rect2 r;
    if (WorldRect(n, n.getContentRect(), r))
        return r;
    // A turned node: the box of its corners.
    const Rect2 c = n.getContentRect();
    const Vector2 p[4] = {n.convertToWorldSpace({c.x, c.y}), n.convertToWorldSpace({c.MaxX(), c.y}),
                          n.convertToWorldSpace({c.x, c.MaxY()}), n.convertToWorldSpace({c.MaxX(), c.MaxY()})};
    float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
    for (const Vector2& q : p)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string Describe(const Rect2& r) {
    std::ostringstream o;
    o << "(" << int(std::lround(r.x)) << "," << int(std::lround(r.y)) << " " << int(std::lround(r.width)) << "x"
      << int(std::lround(r.height)) << ")";
    return o.str();
}

// Newlines become spaces so that a finding stays on one line. The limit counts bytes, not
// characters: 37 of them and three dots make 40.
std::string Short(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    if (s.size() > 40)
        s = s.substr(0, 37) + "...";
    return "\"" + s + "\"";
}

// ---- what the frame draws

struct Drawn {
    const Node* node = nullptr;
    // Place in the drawing order: a higher number is drawn later and so lies on top.
    int order = 0;
    Rect2 box;
    bool text = false;
    // Names the record in findings; for labels it is also what the overlap test compares to
    // recognise two copies of one text.
    std::string what;
    std::vector<Rect2> opaque; // the parts that hide what lies under them (pictures drawn fully opaque)
    // The innermost NoTouchLayer around the node, or the node itself if it is one; null outside
    // such layers.
    const NoTouchLayer* owner = nullptr;
};

// A digit cut from a strip ("nums") or a picture of one digit ("ui/score/7.png").
bool IsDigitPicture(const Sprite& s) {
    const TexturePtr& t = s.getTexture();
    if (!t)
        return false;
    // The frame's name goes first, because the texture key of a sprite cut from a sheet names the
    // whole sheet. Only the part after the last slash is tested below, so a folder's name cannot
    // make a picture a digit.
    std::string key = s.getSpriteFrame() && !s.getSpriteFrame()->name.empty() ? s.getSpriteFrame()->name : t->key();
    if (const size_t slash = key.rfind('/'); slash != std::string::npos)
        key = key.substr(slash + 1);
    return key.find("nums") != std::string::npos ||
           (key.size() == 5 && key[0] >= '0' && key[0] <= '9' && key[1] == '.');
}

std::string PictureName(const Sprite& s) {
    if (s.getSpriteFrame() && !s.getSpriteFrame()->name.empty())
        return s.getSpriteFrame()->name;
    return s.getTexture() ? s.getTexture()->key() : std::string("?");
}

// The sprite's opaque parts in the world, from the art's boxes.
std::vector<Rect2> OpaqueParts(const Sprite& s, const OpaqueBoxes& boxes) {
    std::vector<Rect2> out;
    // A sprite that is partly see-through, or blended in another way than Alpha, lets what is
    // under it show, so it has no opaque parts.
    if (s.getDisplayedOpacity() < 255 || s.getBlendMode() != BlendMode::Alpha || !s.getTexture())
        return out;
    const Rect2 rect = s.getTextureRect();
    if (rect.width <= 0 || rect.height <= 0)
        return out;
    std::vector<Rect2> parts; // in the texture rectangle's pixels, from its top-left
    const SpriteFramePtr& f = s.getSpriteFrame();
    // Boxes listed for the frame are already relative to its rectangle. Failing those, the boxes
    // of the whole picture are used, and they need cutting and shifting first.
    if (const OpaqueBoxes::Box* b = f ? boxes.frame(f->texture ? f->texture->key() : "", f->name) : nullptr) {
        parts = b->boxes;
    } else if (const OpaqueBoxes::Box* p = boxes.picture(s.getTexture()->key())) {
        for (const Rect2& r : p->boxes) {
            // With a rectangle that starts at x 100, a picture box spanning 90..120 is cut to
            // 100..120 and then moved to 0..20.
            Rect2 part = Intersect(r, rect);
            part.x -= rect.x, part.y -= rect.y;
            if (Valid(part))
                parts.push_back(part);
        }
    }
    const Vector2 size = s.getContentSize();
    // Texture pixels to node points; the sprite may be drawn at another size than its art.
    const float sx = size.x / rect.width, sy = size.y / rect.height;
    const Rect2 content = s.getContentRect();
    for (const Rect2& box : parts) {
        // Turns y over as well as scaling it: in a rectangle 100 high, a box at y 10 with height
        // 30 ends at 40 from the top, so its bottom is 60 from the foot; at sy 0.5 that gives y 30
        // and height 15.
        Rect2 local{box.x * sx, (rect.height - box.MaxY()) * sy, box.width * sx, box.height * sy};
        // Mirrors the part within the sprite: at a width of 50, a part spanning 0..20 moves to
        // 30..50. This must come before the content origin is added, as size.x counts from zero.
        if (s.isFlippedX())
            local.x = size.x - local.MaxX();
        if (s.isFlippedY())
            local.y = size.y - local.MaxY();
        local.x += content.x, local.y += content.y;
        Rect2 world;
        // Parts of a turned sprite are dropped. Their bounding box would cover more than the art
        // does and report texts as hidden that are not.
        if (WorldRect(s, local, world))
            out.push_back(world);
    }
    return out;
}

// Collects the Drawn records of one walk. The order numbers are only right if nodes are visited in
// the order they are drawn, which is why visit puts a node between its children with negative z
// and the rest.
struct Walker {
    const OpaqueBoxes& boxes;
    Backend& backend;
    std::vector<Drawn> drawn;
    std::vector<std::string> findings;
    int order = 0;

    void visit(const Node& n, const NoTouchLayer* owner, const NoTouchLayer* faded) {
        // An invisible node takes its whole subtree with it.
        if (!n.isVisible())
            return;
        if (auto* l = dynamic_cast<const NoTouchLayer*>(&n)) {
            // The innermost layer becomes the owner, while faded, once set, stays the outermost
            // faded layer for everything beneath it.
            owner = l;
            // Faded out but still up: whatever of it still draws is a leftover.
            if (!faded && l->isRunning() && !l->isExiting() && (!l->isTouchEnabled() || l->getDisplayedOpacity() == 0))
                faded = l;
        }
        const auto& children = n.getChildren();
        size_t i = 0;
        // Stops at the first child whose z is not negative, so the children must be sorted by z.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            visit(*children[i], owner, faded);
        self(n, owner, faded);
        // A row of digit pictures reads as one number.
        Rect2 digits;
        // One child that is not a digit picture, or is invisible, is enough for the node not to
        // count as a number.
        bool allDigits = !children.empty();
        for (const auto& c : children) {
            auto* s = dynamic_cast<const Sprite*>(c.get());
            if (!s || !IsDigitPicture(*s) || !c->isVisible())
                allDigits = false;
            else
                digits = Union(digits, WorldBox(*s));
        }
        if (allDigits && n.getDisplayedOpacity() > 0 && Valid(digits) && children.front()->getDisplayedOpacity() > 0) {
            // The row becomes a single text and its remaining children are not visited; otherwise
            // neighbouring digits would be tested against each other as separate texts.
            Drawn d{&n, order++, digits, true, "digits", {}, owner};
            drawn.push_back(d);
            return;
        }
        for (; i < children.size(); ++i)
            visit(*children[i], owner, faded);
    }

    // Adds a record for the node alone, if it draws something with a size. Plain containers add
    // none; visit still goes on to their children.
    void self(const Node& n, const NoTouchLayer* owner, const NoTouchLayer* faded) {
        const bool shows = n.getDisplayedOpacity() > 0;
        Drawn d;
        d.node = &n;
        d.owner = owner;
        if (auto* l = dynamic_cast<const Label*>(&n)) {
            // The dump comes before the early return, so blank and fully transparent labels are
            // listed too.
            if (std::getenv("KB_LAYOUT_DUMP"))
                findings.push_back("label: " + Short(l->getString()) + " opacity " +
                                   std::to_string(n.getDisplayedOpacity()) + " " + Describe(WorldBox(n)));
            if (l->getString().find_first_not_of(" \n") == std::string::npos || !shows)
                return;
            d.text = true, d.what = Short(l->getString());
        } else if (auto* b = dynamic_cast<const BitmapLabel*>(&n)) {
            if (b->getString().empty() || !shows)
                return;
            d.text = true, d.what = Short(b->getString());
        } else if (auto* s = dynamic_cast<const Sprite*>(&n)) {
            if (!shows || !s->getTexture())
                return;
            // A lone digit is something to read, so it is recorded as a text to be checked and not
            // as a picture that may hide others.
            if (IsDigitPicture(*s) && n.getParent() && n.getParent()->getChildrenCount() == 1) {
                d.text = true, d.what = "digit";
            } else {
                d.what = PictureName(*s);
                d.opaque = OpaqueParts(*s, boxes);
            }
        } else if (auto* c = dynamic_cast<const LayerColor*>(&n)) {
            if (!shows)
                return;
            d.what = "colour";
            // Only a fully opaque colour hides what is under it; a translucent dimmer does not.
            if (c->getDisplayedOpacity() == 255)
                d.opaque = {WorldBox(n)};
        } else {
            return;
        }
        d.box = WorldBox(n);
        if (!Valid(d.box))
            return;
        // A label in a box of fixed height: its text takes only the lines it needs, where the box aligns them.
        if (auto* l = dynamic_cast<const Label*>(&n); l && l->getStyle().dimensions.y > 0) {
            TextStyle free = l->getStyle();
            free.dimensions.y = 0;
            // The measured height is in the label's own points, so it is scaled by world height
            // over box height: a box 100 high shown at 50, with text measuring 40, needs 20. The
            // minimum keeps text that is too tall within the box; CheckLayout reports that case
            // separately.
            const float need = std::min(d.box.height, backend.measureText(l->getString(), free).y * d.box.height /
                                                          l->getStyle().dimensions.y);
            const VAlign v = l->getStyle().vAlign;
            const float spare = d.box.height - need;
            // As y grows upwards, text at the bottom keeps y and text at the top moves up by all
            // the spare height: with 30 to spare, Center adds 15 and the top alignment 30.
            d.box.y += v == VAlign::Bottom ? 0 : v == VAlign::Center ? spare / 2 : spare;
            d.box.height = need;
        }
        // The layer's own dimmer is exempt. A leftover is reported here but still recorded below,
        // so it also takes part in the other tests.
        if (faded && &n != faded->getDimmer())
            findings.push_back("faded: " + d.what + " of a faded screen is still drawn at " + Describe(d.box));
        d.order = order++;
        drawn.push_back(d);
    }
};

// A node encloses itself, so callers need no separate test for the same node.
bool Encloses(const Node* outer, const Node* inner) {
    for (const Node* n = inner; n; n = n->getParent())
        if (n == outer)
            return true;
    return false;
}

// The clip a text is drawn under: the innermost scroll view holding it.
const ScrollView* ClipOf(const Node& n) {
    for (const Node* p = n.getParent(); p; p = p->getParent())
        if (auto* v = dynamic_cast<const ScrollView*>(p))
            return v;
    return nullptr;
}

// The picture a text is set on: its parent draws one and the text's centre is on its solid part (a
// caption on a title plate, a ribbon or a button). Such a text is judged by that picture, which may
// itself stand over its panel's edge. A name under an icon, or under a picture's see-through foot,
// is beside its picture, not on it.
const Node* PlateOf(const Node& text, const Rect2& box, const OpaqueBoxes& boxes) {
    // A text without a parent is fine: the casts below give null for a null pointer, and the
    // result is no plate.
    const Node* p = text.getParent();
    const float cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    const auto on = [&](const Rect2& r) { return cx >= r.x && cx <= r.MaxX() && cy >= r.y && cy <= r.MaxY(); };
    // A nine-slice plate counts as solid over its whole box; the art's boxes are not consulted for
    // it.
    if (dynamic_cast<const NineSliceSprite*>(p))
        return on(WorldBox(*p)) ? p : nullptr;
    const Sprite* picture = dynamic_cast<const Sprite*>(p);
    // A menu item shows its picture through a separate image node, so that image is the plate, not
    // the item.
    if (auto* b = dynamic_cast<const MenuItemSprite*>(p))
        picture = dynamic_cast<const Sprite*>(b->getNormalImage());
    if (!picture || !picture->getTexture())
        return nullptr;
    // Because this uses OpaqueParts, a picture that is fading, turned or absent from the art's
    // boxes is no plate, and the text is judged by its panel instead.
    for (const Rect2& part : OpaqueParts(*picture, boxes))
        if (on(part))
            return picture;
    return nullptr;
}

std::string PlateName(const Node& plate) {
    if (auto* s = dynamic_cast<const Sprite*>(&plate))
        return PictureName(*s);
    return "its plate";
}

// Unicode's CJK blocks start about here. Such text has no spaces between words and may wrap
// between characters, so the test for words that are too long skips it.
bool IsWide(char32_t c) {
    return c >= 0x2E80;
}

} // namespace

OpaqueBoxes::OpaqueBoxes(const std::string& file) {
    std::ifstream in(file);
    Json::Value doc;
    Json::CharReaderBuilder b;
    std::string errors;
    // A file that cannot be read, is not valid JSON or is of another kind leaves both maps empty
    // and loaded_ unset; lookups then give null.
    if (!in || !Json::parseFromStream(b, in, &doc, &errors) || doc["kind"].asString() != "kb-opaque")
        return;
    const auto box = [](const Json::Value& v) {
        Box b;
        b.size = {v["size"][0].asFloat(), v["size"][1].asFloat()};
        // Each box is an array of four numbers: x, y, width, height.
        for (const Json::Value& r : v["boxes"])
            b.boxes.push_back({r[0].asFloat(), r[1].asFloat(), r[2].asFloat(), r[3].asFloat()});
        return b;
    };
    for (const std::string& name : doc["pictures"].getMemberNames())
        pictures_[name] = box(doc["pictures"][name]);
    for (const std::string& sheet : doc["sheets"].getMemberNames()) {
        const Json::Value& s = doc["sheets"][sheet];
        // Keyed by the sheet's texture and not by its name, since a sprite's frame leads back to
        // its texture only. Sheets that share a texture share one map.
        auto& frames = frames_[s["texture"].asString()];
        for (const std::string& f : s["frames"].getMemberNames())
            frames[f] = box(s["frames"][f]);
    }
    loaded_ = true;
}

// Null means the art is not known. The pointer leads into this object's map, so it must not
// outlive the object.
const OpaqueBoxes::Box* OpaqueBoxes::picture(const std::string& name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

const OpaqueBoxes::Box* OpaqueBoxes::frame(const std::string& texture, const std::string& frame) const {
    auto t = frames_.find(texture);
    if (t == frames_.end())
        return nullptr;
    auto f = t->second.find(frame);
    return f == t->second.end() ? nullptr : &f->second;
}

std::vector<std::string> CheckLayout(Scene& scene, Backend& backend, const OpaqueBoxes& boxes,
                                     const std::vector<const Node*>& keptInFront) {
    Walker w{boxes, backend, {}, {}, 0};
    w.visit(scene, nullptr, nullptr);
    std::vector<std::string> out = w.findings;
    // With KB_LAYOUT_DUMP set, the result also holds lines that are no complaint, so a list that
    // is not empty then does not mean a bad layout.
    if (std::getenv("KB_LAYOUT_DUMP"))
        for (const Drawn& d : w.drawn)
            out.push_back("drawn: " + std::to_string(d.order) + " " + d.what + " " + Describe(d.box) +
                          (d.text ? " text" : "") + " opaque parts " + std::to_string(d.opaque.size()));
    const Vector2 win = scene.getContentSize();
    const Rect2 window{0, 0, win.x, win.y};
    // The texts the player faces: those of the screen in front (a screen behind a modal one is
    // meant to be covered), and what is kept in front of every screen (the balances).
    const NoTouchLayer* front = ModalStack::top(&scene);
    // Points into w.drawn, which must not grow from here on.
    std::vector<const Drawn*> texts;
    for (const Drawn& d : w.drawn) {
        if (!d.text)
            continue;
        // Wholly outside the scroll view that clips it: not drawn (another page of a list).
        if (const ScrollView* clip = ClipOf(*d.node); clip && !Overlaps(d.box, WorldBox(*clip)))
            continue;
        // Null entries in keptInFront are allowed and match nothing.
        const bool kept = std::any_of(keptInFront.begin(), keptInFront.end(),
                                      [&](const Node* k) { return k && Encloses(k, d.node); });
        // With no modal screen up, all texts count. This narrows only the texts under test: the
        // hidden test below still looks at everything drawn.
        if (kept || !front || d.owner == front)
            texts.push_back(&d);
    }

    for (const Drawn* t : texts) {
        if (!Inside(t->box, window))
            out.push_back("outside: " + t->what + " " + Describe(t->box) + " leaves the window");
        // The plate comes before the panel, so a caption on a ribbon that juts out over its panel
        // is measured against the ribbon alone.
        if (const Node* plate = PlateOf(*t->node, t->box, boxes)) {
            if (!Inside(t->box, WorldBox(*plate)))
                out.push_back("off: " + t->what + " " + Describe(t->box) + " leaves its plate " + PlateName(*plate) +
                              " " + Describe(WorldBox(*plate)));
        } else if (t->owner)
            if (const Node* panel = t->owner->getAnimatedPanel(); panel && panel->isVisible())
                if (!Inside(t->box, WorldBox(*panel)))
                    out.push_back("outside: " + t->what + " " + Describe(t->box) + " leaves its panel " +
                                  Describe(WorldBox(*panel)));
        bool hidden = false;
        for (const Drawn& o : w.drawn) {
            // What was drawn earlier lies beneath the text, and nodes inside the text's own node
            // are part of it, so neither can hide it.
            if (o.order <= t->order || Encloses(t->node, o.node))
                continue;
            for (const Rect2& part : o.opaque)
                if (Overlaps(t->box, part)) {
                    out.push_back("hidden: " + t->what + " " + Describe(t->box) + " is under " + o.what + " " +
                                  Describe(part));
                    // One cover is enough: a text is reported as hidden once, by the first record
                    // found over it.
                    hidden = true;
                    break;
                }
            if (hidden)
                break;
        }
        if (const ScrollView* clip = ClipOf(*t->node)) {
            const Rect2 view = WorldBox(*clip);
            // Text wholly out of view was left out above, so this is about text that straddles the
            // edge of the view.
            if (Overlaps(t->box, view) && !Inside(t->box, view))
                out.push_back("cut: " + t->what + " " + Describe(t->box) + " is cut by its clip " + Describe(view));
        }
        if (auto* l = dynamic_cast<const Label*>(t->node)) {
            const TextStyle& style = l->getStyle();
            // Without a width the label has no box to wrap in, so it can neither run too tall nor
            // split a word.
            if (style.dimensions.x > 0) {
                TextStyle free = style;
                // Keeps the width and frees the height, so the text wraps as in its box and shows
                // the height it would really take. Both sides are in the label's own points, so
                // the node's scale does not matter.
                free.dimensions.y = 0;
                const Vector2 need = backend.measureText(l->getString(), free);
                if (style.dimensions.y > 0 && need.y > style.dimensions.y + 1)
                    out.push_back("cut: " + t->what + " needs " + std::to_string(int(need.y)) +
                                  " points of height, its box has " + std::to_string(int(style.dimensions.y)));
                // A word wider than the box runs past it (a word is never split).
                const std::vector<char32_t> text = DecodeUtf8(l->getString());
                if (std::none_of(text.begin(), text.end(), IsWide)) {
                    std::istringstream words(l->getString());
                    for (std::string word; words >> word;) {
                        TextStyle one = style;
                        // Without dimensions the word is measured on a single line. For a box 100
                        // wide, a word of 101 still passes and one of 102 is reported.
                        one.dimensions = {0, 0};
                        if (backend.measureText(word, one).x > style.dimensions.x + 1) {
                            out.push_back("split: " + t->what + " splits the word \"" + word + "\"");
                            break;
                        }
                    }
                }
            }
        }
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Drawn& a = *texts[i];
            const Drawn& b = *texts[j];
            // An outlined text is two labels of one string laid over each other.
            if (a.what == b.what || Encloses(a.node, b.node) || Encloses(b.node, a.node))
                continue;
            if (Overlaps(a.box, b.box))
                out.push_back("overlap: " + a.what + " " + Describe(a.box) + " and " + b.what + " " + Describe(b.box));
        }
    // Sorting gives a steady order, groups findings by their leading word and puts equal ones side
    // by side, as unique needs. Equal lines do occur: the two labels of an outlined text can yield
    // the same finding once Describe has rounded their boxes.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
