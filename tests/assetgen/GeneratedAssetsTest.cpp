// The generated asset tree against the list of every name the game loads (docs/asset-names.tsv)
// and against our formats (docs/formats.md): files, frames inside their sheets, complete frame
// ranges of every animation, movements and the frame event of the armatures, glyphs of the
// fonts, sound files, and the picture sizes the game's layout relies on.

#include "AssetList.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <json/json.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the built asset tree without starting the game. The first call of tree() parses every
// document once, checks each against its format and indexes frames by sheet; the tests share that
// one read-only result. check() then takes each entry of the asset list, picks a rule by its kind
// and gives back a reason or an empty string, so a run can report many problems together. The
// remaining tests look at sizes, timings, smoothing and opaque boxes that the game's layout and
// animations count on. Pictures and sounds are opened when a check asks for them.
const fs::path kRoot = KB_ASSETS_DIR;

using Entry = AssetEntry;

std::vector<Entry> assetList() {
    return ReadAssetList(KB_ASSET_LIST);
}

// Gives nothing both for a file that cannot be opened and for one that does not parse; callers do
// not tell the two apart.
std::optional<Json::Value> readJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    if (!Json::parseFromStream(b, in, &v, &errors))
        return std::nullopt;
    return v;
}

struct Size {
    int w = 0, h = 0;
};

// An 8-bit RGBA PNG that decodes, or nothing.
std::optional<Size> pngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[26] = {};
    // A file shorter than the 26 bytes fails here, so the bytes tested next were all read.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return std::nullopt;
    // After the 8-byte signature come the first chunk's length and type (8 bytes), then width and
    // height (8 bytes), so byte 24 is the bit depth and byte 25 the colour type, where 6 is RGBA.
    if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G' || head[24] != 8 || head[25] != 6)
        return std::nullopt;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::optional<Size> size;
    // Cairo hands back a surface even when decoding fails, so the status tells the cases apart and
    // the surface is destroyed in both.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
        size = Size{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return size;
}

// A baseline JPEG, or nothing.
std::optional<Size> jpegSize(const fs::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    std::optional<Size> size;
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && !cinfo.progressive_mode)
        size = Size{static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return size;
}

// The extension chooses the reader, and whatever does not end in .jpg is treated as a PNG. An
// empty name, as from a document without a texture, names the root folder itself and gives
// nothing.
std::optional<Size> imageSize(const std::string& name) {
    fs::path p = kRoot / name;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg")
        return jpegSize(p);
    return pngSize(p);
}

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0;
};

std::optional<Wav> readWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // WAV numbers are little-endian and are put together byte by byte. The helpers index straight
    // into the file's bytes, so both are used only after the size test below.
    auto u16 = [&](size_t o) { return b[o] | (b[o + 1] << 8); };
    auto u32 = [&](size_t o) { return static_cast<uint32_t>(u16(o) | (u16(o + 2) << 16)); };
    // The size is tested first, and || stops there for a short file. The fixed offsets accept just
    // the plain layout: a format chunk with the data chunk right behind it at byte 36, 44 bytes in
    // front of the samples, and format 1, which is PCM.
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || std::string(b.begin() + 12, b.begin() + 16) != "fmt " ||
        u16(20) != 1 || std::string(b.begin() + 36, b.begin() + 40) != "data")
        return std::nullopt;
    Wav w;
    w.channels = u16(22);
    w.rate = static_cast<int>(u32(24));
    w.bits = u16(34);
    uint32_t data = u32(40);
    // The samples must run to the end of the file, and the RIFF size leaves out its own first 8
    // bytes. A 1044-byte file must say 1000 for the data and 1036 for the RIFF.
    if (data + 44 != b.size() || u32(4) != b.size() - 8)
        return std::nullopt;
    // Bytes divided by bytes per second: 16-bit stereo at 22,050 Hz takes 2 * 2 * 22050 = 88,200 a
    // second, so 1,764,000 bytes last 20 s.
    w.seconds = static_cast<double>(data) / (w.channels * (w.bits / 8) * w.rate);
    return w;
}

// Every document of the tree, parsed once: sheets with their frames, fonts, armatures.
struct Tree {
    std::map<std::string, Json::Value> sheets, fonts, armatures, particles;
    std::map<std::string, std::string> frameSheet; // frame name -> the last sheet defining it
    std::map<std::string, std::set<std::string>> sheetFrames;
    // Gathered here instead of asserted, because the constructor runs inside whichever test calls
    // tree() first, and DocumentsFollowTheFormats reports them together.
    std::vector<std::string> problems; // documents that do not follow the formats

    // Works in two passes: read and sort the documents by kind, then check kind by kind. The
    // folder walk has no fixed order, but the maps do, so the checks of the second pass run in the
    // same order each time.
    Tree() {
        for (const auto& item : fs::recursive_directory_iterator(kRoot)) {
            if (!item.is_regular_file())
                continue;
            std::string name = fs::relative(item.path(), kRoot).generic_string();
            std::string ext = item.path().extension().string();
            if (ext != ".plist" && ext != ".fnt" && ext != ".json")
                continue;
            auto doc = readJson(item.path());
            // Sheets are at version 2 (trimmed frames); every other kind at 1.
            const int version = doc && doc->isObject() && (*doc)["kind"] == "kb-sheet" ? 2 : 1;
            // The tests go from the outside in: parsed, an object, then its fields, because
            // jsoncpp fails when a field is asked of a value that is no object. A document that
            // fails here enters no map, so it also counts as missing in check().
            if (!doc || !doc->isObject() || !(*doc)["kind"].isString() || (*doc)["version"] != version) {
                problems.push_back(name + ": not a versioned document");
                continue;
            }
            std::string kind = (*doc)["kind"].asString();
            if (kind == "kb-sheet")
                sheets[name] = *doc;
            else if (kind == "kb-font")
                fonts[name] = *doc;
            else if (kind == "kb-armature")
                armatures[name] = *doc;
            else if (kind == "kb-particles")
                particles[name] = *doc;
            else if (kind == "kb-opaque") {
                // the layout check's opaque boxes: their own test below
            } else
                problems.push_back(name + ": unknown kind " + kind);
        }
        for (const auto& [name, doc] : sheets)
            checkSheet(name, doc);
        for (const auto& [name, doc] : fonts)
            checkFont(name, doc);
        for (const auto& [name, doc] : armatures)
            checkArmature(name, doc);
        for (const auto& [name, doc] : particles)
            checkParticles(name, doc);
    }

    // Wants four integers with a positive width and height. Touching the far edge is allowed: x 90
    // with width 10 fits a 100-pixel texture, x 91 does not.
    static bool rectInside(const Json::Value& r, Size s) {
        if (!r.isArray() || r.size() != 4)
            return false;
        for (const auto& v : r)
            if (!v.isInt())
                return false;
        int x = r[0].asInt(), y = r[1].asInt(), w = r[2].asInt(), h = r[3].asInt();
        return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= s.w && y + h <= s.h;
    }

    // A trimmed frame's box lies inside its whole picture, and its parts inside the box.
    static bool trimInside(const Json::Value& f, const std::array<int, 4>& rect) {
        const Json::Value &offset = f["offset"], &size = f["size"];
        // A frame gives both its offset and its whole size, or neither. Without them the box is
        // the whole picture, with offset (0, 0).
        if (offset.isNull() != size.isNull())
            return false;
        int ox = 0, oy = 0, w = rect[2], h = rect[3];
        if (!offset.isNull()) {
            if (!offset.isArray() || offset.size() != 2 || !size.isArray() || size.size() != 2)
                return false;
            ox = offset[0].asInt();
            oy = offset[1].asInt();
            w = size[0].asInt();
            h = size[1].asInt();
        }
        // A 40 x 30 box at offset (5, 6) in a 50 x 40 picture reaches (45, 36) and fits; at offset
        // (11, 6) it would reach 51 and fail.
        if (ox < 0 || oy < 0 || ox + rect[2] > w || oy + rect[3] > h)
            return false;
        // Parts are measured from the corner of the whole picture, as the offset is. With the 40 x
        // 30 box at (5, 6), a part may not start left of 5 or end right of 45. A frame without
        // parts passes.
        for (const Json::Value& p : f["parts"]) {
            if (!p.isArray() || p.size() != 4)
                return false;
            if (p[0].asInt() < ox || p[1].asInt() < oy || p[0].asInt() + p[2].asInt() > ox + rect[2] ||
                p[1].asInt() + p[3].asInt() > oy + rect[3] || p[2].asInt() <= 0 || p[3].asInt() <= 0)
                return false;
        }
        return true;
    }

    void checkSheet(const std::string& name, const Json::Value& doc) {
        auto size = imageSize(doc["texture"].asString());
        if (!size) {
            problems.push_back(name + ": texture " + doc["texture"].asString() + " missing or unreadable");
            return;
        }
        std::vector<std::array<int, 4>> rects;
        for (const auto& frame : doc["frames"].getMemberNames()) {
            const Json::Value& r = doc["frames"][frame]["rect"];
            if (!rectInside(r, *size)) {
                problems.push_back(name + ": frame " + frame + " outside its texture");
                // A frame with a bad rectangle stays out of the index, so looking it up in this
                // sheet fails too.
                continue;
            }
            std::array<int, 4> a{r[0].asInt(), r[1].asInt(), r[2].asInt(), r[3].asInt()};
            if (!trimInside(doc["frames"][frame], a))
                problems.push_back(name + ": frame " + frame + " has a box or parts outside its picture");
            // Compares with the frames already accepted, so each pair is met once. The bounds are
            // strict, and neighbours may share an edge: boxes 10 wide at x 0 and x 10 do not
            // overlap.
            for (const auto& b : rects)
                if (a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3])
                    problems.push_back(name + ": frame " + frame + " overlaps another");
            rects.push_back(a);
            frameSheet[frame] = name;
            sheetFrames[name].insert(frame);
        }
    }

    void checkFont(const std::string& name, const Json::Value& doc) {
        auto size = imageSize(doc["page"].asString());
        if (!size || !doc["lineHeight"].isInt() || !doc["base"].isInt() ||
            doc["base"].asInt() > doc["lineHeight"].asInt()) {
            problems.push_back(name + ": page or metrics wrong");
            return;
        }
        for (const auto& ch : doc["glyphs"].getMemberNames()) {
            const Json::Value& g = doc["glyphs"][ch];
            // rectInside() refuses an empty rectangle, so even a glyph that draws nothing needs at
            // least one pixel on the page.
            if (!rectInside(g["rect"], *size) || !g["offset"].isArray() || g["offset"].size() != 2 ||
                !g["advance"].isInt() || g["advance"].asInt() <= 0)
                problems.push_back(name + ": glyph " + ch + " malformed");
        }
    }

    void checkArmature(const std::string& name, const Json::Value& doc) {
        // Holds the display count of each bone met so far. It fills up as the list is read, which
        // is what makes a parent count only when it stands before its child.
        std::map<std::string, int> displays;
        for (const auto& b : doc["bones"]) {
            std::string bone = b["name"].asString(), parent = b["parent"].asString();
            if (!parent.empty() && !displays.count(parent))
                problems.push_back(name + ": bone " + bone + " before its parent " + parent);
            displays[bone] = static_cast<int>(b["displays"].size());
            int shown = b["display"].asInt();
            if (shown < -1 || shown >= static_cast<int>(b["displays"].size()))
                problems.push_back(name + ": bone " + bone + " shows display " + std::to_string(shown));
            for (const auto& d : b["displays"])
                if (!d["pivot"].isArray() || d["pivot"].size() != 2)
                    problems.push_back(name + ": bone " + bone + " display without pivot");
        }
        for (const auto& m : doc["movements"]) {
            std::string mv = m["name"].asString();
            int frames = m["frames"].asInt();
            if (frames <= 0 || m["fps"].asInt() <= 0 || !m["loop"].isBool())
                problems.push_back(name + ": movement " + mv + " timing malformed");
            for (const auto& bone : m["bones"].getMemberNames()) {
                if (!displays.count(bone)) {
                    problems.push_back(name + ": movement " + mv + " keys unknown bone " + bone);
                    continue;
                }
                // Starting at -1 lets the first key sit on frame 0. Keys must then rise strictly,
                // and the end frame itself is allowed, so a 10-frame movement can hold keys 0, 5
                // and 10 but not 5 twice.
                int last = -1;
                for (const auto& k : m["bones"][bone]) {
                    int f = k["frame"].asInt(), d = k["display"].asInt();
                    if (f <= last || f < 0 || f > frames)
                        problems.push_back(name + ": movement " + mv + " bone " + bone + " keys out of order");
                    if (d < -1 || d >= displays[bone])
                        problems.push_back(name + ": movement " + mv + " bone " + bone + " display out of range");
                    last = f;
                }
            }
            for (const auto& e : m["events"])
                if (e["frame"].asInt() < 0 || e["frame"].asInt() > frames || !e["name"].isString())
                    problems.push_back(name + ": movement " + mv + " event malformed");
        }
    }

    void checkParticles(const std::string& name, const Json::Value& doc) {
        if (!imageSize(doc["texture"].asString()) || doc["count"].asInt() <= 0 || doc["duration"].asDouble() <= 0 ||
            (doc["blend"] != "add" && doc["blend"] != "alpha"))
            problems.push_back(name + ": particle document malformed");
        for (const char* pair : {"life", "speed", "angle", "gravity", "startSize", "endSize", "spin"})
            if (!doc[pair].isArray() || doc[pair].size() != 2)
                problems.push_back(name + ": " + pair + " is not a pair");
        for (const char* color : {"startColor", "endColor"})
            if (!doc[color].isArray() || doc[color].size() != 4)
                problems.push_back(name + ": " + color + " is not RGBA");
    }
};

const Tree& tree() {
    // Built on first use, after kRoot has been initialised, and then kept to the end of the run,
    // so pointers into it stay valid.
    static const Tree t;
    return t;
}

// Takes the sheet from a note such as "in ui/a.plist; ...", which gives "ui/a.plist", and gives ""
// when the note names none.
std::string sheetOfNote(const std::string& notes) {
    std::smatch m;
    static const std::regex in("^in (\\S+\\.plist)");
    return std::regex_search(notes, m, in) ? m[1].str() : "";
}

// The pattern from the list is the printf format itself and must hold exactly one integer
// conversion: "run_%02d.png" with 3 gives "run_03.png". Names longer than 127 characters are cut.
std::string expand(const std::string& pattern, int i) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern.c_str(), i);
    return buf;
}

const Json::Value* armatureNamed(const std::string& armature) {
    // The latest registration of a name wins in the game; here every file of the name must qualify.
    for (const auto& [file, doc] : tree().armatures)
        if (doc["name"] == armature)
            return &doc;
    return nullptr;
}

// Several files may carry one name, as the footballer bodies do with "player_animation", so a
// check that has to hold for each body needs the full set.
std::vector<const Json::Value*> armaturesNamed(const std::string& armature) {
    std::vector<const Json::Value*> out;
    for (const auto& [file, doc] : tree().armatures)
        if (doc["name"] == armature)
            out.push_back(&doc);
    return out;
}

const Json::Value* movementOf(const Json::Value& arm, const std::string& name) {
    for (const auto& m : arm["movements"])
        if (m["name"] == name)
            return &m;
    return nullptr;
}

// What is wrong with one entry of the list, or "" when nothing is.
std::string check(const Entry& e) {
    const Tree& t = tree();
    const std::string& k = e.kind;
    if (k == "image") {
        return imageSize(e.name) ? "" : "missing or not an RGBA PNG / baseline JPEG";
    }
    if (k == "sheet") {
        return t.sheets.count(e.name) ? "" : "no kb-sheet document";
    }
    if (k == "frame") {
        std::string sheet = sheetOfNote(e.notes);
        if (!sheet.empty())
            return t.sheetFrames.count(sheet) && t.sheetFrames.at(sheet).count(e.name) ? "" : "not in " + sheet;
        return t.frameSheet.count(e.name) ? "" : "in no sheet";
    }
    if (k == "image-or-frame") {
        return t.frameSheet.count(e.name) || imageSize(e.name) ? "" : "neither a frame nor a picture";
    }
    if (k == "anim") {
        FrameRange r;
        if (!ReadFrameRange(e.notes, r))
            return e.notes.find("no asset needed") != std::string::npos ? "" : "cannot read the frame range";
        // Both ends are included: "frames run_%02d.png 1..8" asks for eight frames, run_01.png to
        // run_08.png, each in some sheet.
        for (int i = r.first; i <= r.last; ++i)
            if (!t.frameSheet.count(expand(r.pattern, i)))
                return "frame " + expand(r.pattern, i) + " missing, the animation would be short";
        return "";
    }
    if (k == "armature-file") {
        return t.armatures.count(e.name) ? "" : "no kb-armature document";
    }
    if (k == "armature") {
        return armatureNamed(e.name) ? "" : "no armature file defines it";
    }
    if (k == "movement") {
        std::smatch m;
        static const std::regex in("^in (\\S+);");
        if (!std::regex_search(e.notes, m, in))
            return "cannot read the armature";
        auto arms = armaturesNamed(m[1]);
        if (arms.empty())
            return "no armature " + m[1].str();
        // The word "loops" in the note is the expected setting; a note without it asks for a
        // movement that plays once, and a mismatch fails either way.
        bool loops = e.notes.find("loops") != std::string::npos;
        for (const Json::Value* arm : arms) {
            const Json::Value* mv = movementOf(*arm, e.name);
            if (!mv)
                return "missing in an armature of " + m[1].str();
            if ((*mv)["loop"].asBool() != loops)
                return loops ? "should loop" : "should play once";
        }
        return "";
    }
    if (k == "frame-event") {
        std::smatch m;
        static const std::regex in("^in (\\S+)/(\\S+);");
        if (!std::regex_search(e.notes, m, in))
            return "cannot read the movement";
        // One armature of the name with the event exactly once is enough, unlike movements, which
        // every armature of the name must have.
        for (const Json::Value* arm : armaturesNamed(m[1])) {
            const Json::Value* mv = movementOf(*arm, m[2]);
            int n = 0;
            // One branch of the conditional is a temporary, so the result is a copy, which the
            // loop keeps alive while it runs. A missing movement gives no events and leaves n at
            // 0.
            for (const auto& ev : mv ? (*mv)["events"] : Json::Value())
                n += ev["name"] == e.name;
            if (n == 1)
                return "";
        }
        return "not exactly once in " + m[1].str() + "/" + m[2].str();
    }
    if (k == "bmfont") {
        if (!t.fonts.count(e.name))
            return "no kb-font document";
        const Json::Value& g = t.fonts.at(e.name)["glyphs"];
        std::string need;
        if (e.notes.find("0-9") != std::string::npos)
            need += "0123456789";
        static const std::regex quoted("'(.)'");
        // Adds each character quoted in the note: one saying 0-9, '+' and '%' asks for
        // 0123456789+%. A repeated character is simply looked up twice.
        for (auto it = std::sregex_iterator(e.notes.begin(), e.notes.end(), quoted); it != std::sregex_iterator(); ++it)
            need += (*it)[1].str();
        for (char c : need)
            if (!g.isMember(std::string(1, c)))
                return std::string("glyph '") + c + "' missing";
        return "";
    }
    if (k == "particle") {
        return t.particles.count(e.name) ? "" : "no kb-particles document";
    }
    if (k == "sound" || k == "music") {
        std::string wav = e.name.substr(0, e.name.size() - 4) + ".wav";
        auto w = readWav(kRoot / wav);
        if (!w)
            return "no PCM WAV " + wav;
        if (w->rate != 22050 || w->bits != 16 || w->channels != (k == "music" ? 2 : 1))
            return "not 22,050 Hz 16-bit " + std::string(k == "music" ? "stereo" : "mono");
        if (w->seconds <= 0.02 || (k == "music" && w->seconds < 20))
            return "too short";
        return "";
    }
    if (k == "text") {
        // Hand-written language files: copied when the repository has them.
        fs::path source = fs::path(KB_LANG_SOURCE_DIR) / fs::path(e.name).filename();
        if (!fs::exists(source))
            return "";
        std::ifstream a(source, std::ios::binary), b(kRoot / e.name, std::ios::binary);
        std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
        // Testing b matters when the source is empty: a copy that could not be opened also reads
        // as empty and would compare equal.
        return b && sa == sb ? "" : "not copied from assets/lang";
    }
    if (k == "ttf-font" || k == "video")
        return ""; // system fonts by name, and a video the desktop does not play
    // A new kind in the list needs a branch above, or its entries fail here.
    return "unknown kind";
}

} // namespace

TEST(GeneratedAssets, DocumentsFollowTheFormats) {
    const Tree& t = tree();
    EXPECT_GT(t.sheets.size(), 40u);
    std::string all;
    for (const auto& p : t.problems)
        all += p + "\n";
    EXPECT_TRUE(t.problems.empty()) << all;
}

TEST(GeneratedAssets, EveryNameTheGameLoadsIsThere) {
    auto list = assetList();
    ASSERT_GT(list.size(), 1000u);
    std::string failures;
    int count = 0;
    for (const auto& e : list) {
        std::string why = check(e);
        // The reason is tested first, so count rises once for each failing entry; the messages
        // stop after 60, the count does not.
        if (!why.empty() && ++count <= 60)
            failures += e.kind + " " + e.name + ": " + why + "\n";
    }
    EXPECT_EQ(count, 0) << failures;
}

TEST(GeneratedAssets, PicturesHaveTheSizesTheLayoutReliesOn) {
    struct Rule {
        const char* name;
        int minW, maxW, minH, maxH;
    };
    // Equal bounds fix a size, and 10000 leaves the upper side practically open. Cap insets are x,
    // y, width and height of the stretched middle: (3, 3, 60, 60) needs 3 + 60 + 3 = 66 pixels,
    // and (11, 0, 180, 27) needs 11 + 180 plus at least one for the right cap, 192. Five packs of
    // 179 take 895 of the 930, leaving 35 for gaps.
    const Rule rules[] = {
        {"scenes/001/s001_bg.jpg", 1800, 1800, 1300, 1300}, // half of the 3600 x 1300 pitch art
        {"scenes/002/s002_bg.jpg", 1800, 1800, 1300, 1300},
        {"scenes/003/s003_bg.jpg", 1800, 1800, 1300, 1300},
        {"scenes/004/s004_bg.jpg", 1800, 1800, 1300, 1300},
        {"ui/team/ball/0.png", 71, 71, 71, 71}, // the roll assumes 71 px across
        {"ui/team/ball/6.png", 71, 71, 71, 71},
        {"shade.png", 71, 71, 1, 71},                     // the ball's shadow is 36/71 of it
        {"ui/shop/item_bg_01.png", 1, 179, 1, 10000},     // five packs and positive gaps in 930
        {"tutorial/tut_bg_01.png", 66, 10000, 66, 10000}, // cap insets (3, 3, 60, 60)
        {"tutorial/tut_bg_02.png", 66, 10000, 66, 10000},
        {"tutorial/tutorial_text_bg.png", 60, 10000, 60, 10000}, // insets (5, 5, 50, 50)
        {"ui/team/item_frame.png", 114, 114, 147, 147},
        {"ui/team/item_frame_hl.png", 134, 134, 167, 167},
        {"ui/team/bar0.png", 192, 10000, 27, 27},   // insets (11, 0, 180, 27)
        {"ui/team/bar1.png", 183, 10000, 13, 13},   // insets (6, 0, 176, 13)
        {"ui/team/frame_bg.png", 81, 600, 81, 400}, // stretched as small as 600 x 400
    };
    for (const auto& r : rules) {
        auto s = imageSize(r.name);
        ASSERT_TRUE(s) << r.name;
        EXPECT_TRUE(s->w >= r.minW && s->w <= r.maxW && s->h >= r.minH && s->h <= r.maxH)
            << r.name << " is " << s->w << "x" << s->h;
    }
    // Seven day columns fit the check-in frame.
    EXPECT_GT(imageSize("ui/checkin/checkin_frame.png")->w, 7 * imageSize("ui/checkin/day1.png")->w);
    // Digit strips cut into equal cells.
    const std::pair<const char*, int> strips[] = {{"ui/nums.png", 11},
                                                  {"ui/team/bar_val_nums.png", 11},
                                                  {"ui/score/score_nums.png", 10},
                                                  {"ui/team/lv_nums.png", 10},
                                                  {"ui/mission/lv_nums.png", 10},
                                                  {"ui/team/val_nums.png", 10},
                                                  {"ui/team/dlg/up_vals.png", 10},
                                                  {"ui/mission/price_nums.png", 10}};
    for (const auto& [name, cells] : strips)
        EXPECT_EQ(imageSize(name)->w % cells, 0) << name;
    // Frames whose placements the game fixes: the lava pit holds bubbles up to (271, 110), the
    // chest its sparkles at (237, 223) and (110, 263), the scene pieces cover the half at scale 2.
    const Tree& t = tree();
    // The whole picture's size: a trimmed frame says it beside its box.
    auto frameSize = [&](const std::string& frame) {
        const Json::Value& f = t.sheets.at(t.frameSheet.at(frame))["frames"][frame];
        // size is [w, h], while rect is [x, y, w, h], so the untrimmed case reads elements 2 and
        // 3. An unknown frame makes at() throw, which fails the test.
        const Json::Value& r = f.isMember("size") ? f["size"] : f["rect"];
        return f.isMember("size") ? Size{r[0].asInt(), r[1].asInt()} : Size{r[2].asInt(), r[3].asInt()};
    };
    // A point at x 271 needs a picture at least 272 wide; the chest's 238 and 264 come from 237
    // and 263 in the same way.
    EXPECT_GE(frameSize("yanjian-1.png").w, 272);
    EXPECT_GE(frameSize("yanjian-1.png").h, 131);
    EXPECT_GE(frameSize("reward_box_01.png").w, 238);
    EXPECT_GE(frameSize("reward_box_01.png").h, 264);
    for (const char* piece : {"s001_01.png", "s002_06.png", "s003_03.png", "s004_02.png"}) {
        // At scale 2 a 900 x 650 piece covers 1800 x 1300, the size required of the backgrounds
        // above.
        EXPECT_EQ(frameSize(piece).w, 900) << piece;
        EXPECT_EQ(frameSize(piece).h, 650) << piece;
    }
}

// The soft glows, shades and vignettes of the scenes are sampled nearest (a fraction of the fill
// cost); posts, flags and the crowd, with their hard edges, are not; nor is any small frame.
TEST(GeneratedAssets, OnlyLargeSoftGradientsAreMarkedSmooth) {
    const Tree& t = tree();
    auto smooth = [&](const std::string& frame) {
        return t.sheets.at(t.frameSheet.at(frame))["frames"][frame]["smooth"].asBool();
    };
    for (const char* soft : {"s001_03.png", "s001_04.png", "s001_05.png", "s002_05.png", "s003_03.png"})
        EXPECT_TRUE(smooth(soft)) << soft;
    for (const char* hard : {"s001_01.png", "s001_02.png", "s001_06.png", "s002_06.png", "s004_01.png"})
        EXPECT_FALSE(smooth(hard)) << hard;
    for (const auto& [name, doc] : t.sheets)
        for (const auto& frame : doc["frames"].getMemberNames()) {
            const Json::Value& f = doc["frames"][frame];
            if (f["smooth"].asBool()) {
                // Goes by area, not by side: 512 x 128 is 65,536 and just passes. The rect is the
                // packed box, so a trimmed frame is judged without its margins.
                EXPECT_GE(f["rect"][2].asInt() * f["rect"][3].asInt(), 256 * 256) << name << " " << frame;
            }
        }
}

TEST(GeneratedAssets, FootballerMovementsLastAsTheirActions) {
    // Seconds of each movement; the strike follows the body's attack time.
    const std::map<std::string, double> common = {{"man-gr", 0.5},  {"man-ch", 0.6},   {"man-dt", 1.1},
                                                  {"man-t", 1.1},   {"man-sw1", 2.0},  {"man-sw2", 1.6},
                                                  {"man-sw3", 1.6}, {"man-sm-s2", 0.7}};
    const std::map<std::string, double> strike = {{"01", 0.5}, {"02", 1.3}, {"03", 0.9},
                                                  {"04", 0.9}, {"05", 0.5}, {"06", 0.5}};
    for (const auto& [body, strikeSeconds] : strike) {
        const Json::Value& arm = tree().armatures.at("players/man_" + body + ".json");
        EXPECT_EQ(arm["name"], "player_animation");
        auto seconds = [&](const std::string& mv) {
            const Json::Value* m = movementOf(arm, mv);
            // 15 frames at 30 a second last 0.5 s. A missing movement gives -1, which matches no
            // expected time and fails the comparison instead of following a null pointer.
            return m ? (*m)["frames"].asDouble() / (*m)["fps"].asDouble() : -1.0;
        };
        for (const auto& [mv, s] : common)
            EXPECT_NEAR(seconds(mv), s, 1e-9) << body << " " << mv;
        EXPECT_NEAR(seconds("man-s"), strikeSeconds, 1e-9) << body;
    }
}

TEST(GeneratedAssets, DancersWaitOncePerLoopLongerThanTheCelebration) {
    const Json::Value& arm = tree().armatures.at("GoalCelebrate/celebrate.json");
    const Json::Value* m = movementOf(arm, "Animation1");
    ASSERT_TRUE(m);
    // A dancer resumes at the event; the next one comes a whole loop later, which must outlast the
    // rest of the celebration (about 2.3 s) so no dancer waits twice.
    EXPECT_GT((*m)["frames"].asDouble() / (*m)["fps"].asDouble(), 2.5);
    EXPECT_TRUE((*m)["loop"].asBool());
    // With a second event in the loop, the next one would come before a whole loop had passed.
    EXPECT_EQ((*m)["events"].size(), 1u);
}

// The opaque boxes the layout check reads: one entry for every picture and every sheet frame, each
// box fully opaque and inside its picture; a JPEG is opaque all over; a picture with a see-through
// border keeps its boxes off that border.
TEST(OpaqueBoxes, EveryPictureAndFrameHasItsFullyOpaqueBoxes) {
    const std::optional<Json::Value> doc = readJson(kRoot / "opaque.json");
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["kind"].asString(), "kb-opaque");
    // Hides the check() for list entries inside this test. Boxes are [x, y, width, height],
    // measured from the picture's corner.
    const auto check = [](const std::string& name, const Json::Value& e) {
        SCOPED_TRACE(name);
        const int w = e["size"][0].asInt(), h = e["size"][1].asInt();
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        EXPECT_LE(e["boxes"].size(), 4u);
        for (const Json::Value& b : e["boxes"]) {
            EXPECT_GE(b[0].asInt(), 0);
            EXPECT_GE(b[1].asInt(), 0);
            EXPECT_LE(b[0].asInt() + b[2].asInt(), w);
            EXPECT_LE(b[1].asInt() + b[3].asInt(), h);
            // Each box covers at least 3 percent of its picture, rounded down: in 100 x 100 that
            // is 300 pixels, so 15 x 20 passes and 10 x 20 does not.
            EXPECT_GE(b[2].asInt() * b[3].asInt(), w * h * 3 / 100);
        }
    };
    const Json::Value& pictures = (*doc)["pictures"];
    for (const std::string& name : pictures.getMemberNames())
        check(name, pictures[name]);
    size_t frames = 0;
    for (const std::string& sheet : (*doc)["sheets"].getMemberNames()) {
        const Json::Value& s = (*doc)["sheets"][sheet];
        EXPECT_FALSE(pictures.isMember(s["texture"].asString())) << "an atlas is no picture of its own";
        const std::optional<Json::Value> plist = readJson(kRoot / sheet);
        ASSERT_TRUE(plist) << sheet;
        EXPECT_EQ(s["frames"].size(), (*plist)["frames"].size()) << sheet;
        for (const std::string& f : s["frames"].getMemberNames()) {
            check(sheet + " " + f, s["frames"][f]);
            ++frames;
        }
    }
    EXPECT_GT(frames, 100u);
    // Every PNG and JPEG written outside the sheets' textures has its entry.
    for (const auto& entry : fs::recursive_directory_iterator(kRoot)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg")
            continue;
        const std::string name = fs::relative(entry.path(), kRoot).generic_string();
        bool atlas = false;
        // A sheet's texture has its entries frame by frame, so it is looked for among the textures
        // and excused from the list of pictures.
        for (const std::string& sheet : (*doc)["sheets"].getMemberNames())
            atlas = atlas || (*doc)["sheets"][sheet]["texture"].asString() == name;
        EXPECT_TRUE(atlas || pictures.isMember(name)) << name;
    }
    // A background is opaque all over; the rank trophy's boxes stay inside its outline.
    const Json::Value& bg = pictures["ui/home_bg.jpg"];
    ASSERT_EQ(bg["boxes"].size(), 1u);
    // check() has shown that the box starts at 0 or later and ends inside the picture, so a box of
    // the full width and height must start at (0, 0).
    EXPECT_EQ(bg["boxes"][0][2].asInt(), bg["size"][0].asInt());
    EXPECT_EQ(bg["boxes"][0][3].asInt(), bg["size"][1].asInt());
    const Json::Value& cup = pictures["ui/rank/rank_cup.png"];
    ASSERT_GE(cup["boxes"].size(), 1u);
    // The first box must start off the left and top edges, which is how the see-through border
    // shows.
    EXPECT_GT(cup["boxes"][0][0].asInt(), 0);
    EXPECT_GT(cup["boxes"][0][1].asInt(), 0);
}
