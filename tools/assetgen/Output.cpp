/*
 * Turns generated bytes, pictures and JSON documents into files under one root, with write() as
 * the single path to disk. Pictures and sheet frames also leave their opaque rectangles in maps,
 * which writeOpaqueBoxes() later turns into a document, so it has to run after the drawing is
 * done. One mutex guards the maps and the list of names; it is not recursive, so no method holds
 * it while calling write().
 */
#include "assetgen/Output.h"

#include "assetgen/Paint.h"

#include <json/writer.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace assetgen {

void Output::write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Any ".." is refused, even inside a file name such as "a..b.png".
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        throw std::invalid_argument("bad asset name '" + name + "'");
    std::filesystem::path path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    // Through a temporary file, so an interrupted run never leaves a truncated asset behind.
    std::filesystem::path tmp = path;
    // Appends to the file name, so "ui/a.png" becomes "ui/a.png.tmp" in the same folder and the
    // rename stays within one file system.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, path);
    // Locked only now, so threads can write different files in parallel, and a name is listed only
    // once its file is in place.
    std::lock_guard<std::mutex> lock(mutex_);
    written_.push_back(name);
}

void Output::png(const std::string& name, const Canvas& canvas) {
    write(name, canvas.png());
    const Box box{canvas.opaqueBoxes(), canvas.width(), canvas.height()};
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[name] = box;
}

void Output::jpg(const std::string& name, const Canvas& canvas, int quality) {
    write(name, canvas.jpeg(quality));
    // Composited over black: every pixel is opaque.
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[name] = {{{0, 0, canvas.width(), canvas.height()}}, canvas.width(), canvas.height()};
}

// Writes no file. A repeated frame replaces its box, and the last texture given for a sheet wins.
void Output::recordFrameBox(const std::string& sheet, const std::string& texture, const std::string& frame,
                            const Canvas& canvas) {
    const Box box{canvas.opaqueBoxes(), canvas.width(), canvas.height()};
    std::lock_guard<std::mutex> lock(mutex_);
    auto& s = sheets_[sheet];
    s.first = texture;
    s.second[frame] = box;
}

void Output::writeOpaqueBoxes(const std::string& name) {
    // {"size": [w, h], "boxes": [[x, y, w, h], ...]}
    const auto entry = [](const Box& b) {
        Json::Value v(Json::objectValue);
        v["size"].append(b.width);
        v["size"].append(b.height);
        // Set up front so a picture without opaque parts still gets an empty array.
        v["boxes"] = Json::Value(Json::arrayValue);
        for (const auto& r : b.boxes) {
            Json::Value box(Json::arrayValue);
            for (int n : r)
                box.append(n);
            v["boxes"].append(box);
        }
        return v;
    };
    Json::Value doc = document("kb-opaque");
    Json::Value& pictures = doc["pictures"] = Json::Value(Json::objectValue);
    Json::Value& sheets = doc["sheets"] = Json::Value(Json::objectValue);
    {
        // Sheets go first because they fill the atlas set that filters the pictures below. The
        // block ends before json(), whose write() takes this mutex again.
        std::lock_guard<std::mutex> lock(mutex_);
        std::set<std::string> atlases;
        for (const auto& [plist, s] : sheets_) {
            atlases.insert(s.first);
            Json::Value& sheet = sheets[plist];
            sheet["texture"] = s.first;
            Json::Value& frames = sheet["frames"] = Json::Value(Json::objectValue);
            for (const auto& [frame, box] : s.second)
                frames[frame] = entry(box);
        }
        // A sheet's packed texture is no picture of its own.
        for (const auto& [picture, box] : pictures_)
            if (!atlases.count(picture))
                pictures[picture] = entry(box);
    }
    json(name, doc);
}

void Output::json(const std::string& name, const Json::Value& doc) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    // Six significant digits, not decimals: 1234.5678 comes out as 1234.57.
    builder["precision"] = 6;
    std::string text = Json::writeString(builder, doc) + "\n";
    write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<std::string> Output::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

Json::Value document(const char* kind, int version) {
    Json::Value doc(Json::objectValue);
    doc["kind"] = kind;
    doc["version"] = version;
    return doc;
}

double tidy(double v) {
    // For example, 1.23456 becomes 12346 / 10000 = 1.2346, while -0.00004 rounds to negative zero.
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r; // no "-0"
}

} // namespace assetgen
