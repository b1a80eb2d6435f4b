#include "assetgen/Output.h"

#include "assetgen/Paint.h"

#include <json/writer.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

void Output::write(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        throw std::invalid_argument("bad asset name '" + name + "'");
    std::filesystem::path path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    // Through a temporary file, so an interrupted run never leaves a truncated asset behind.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, path);
    std::lock_guard<std::mutex> lock(mutex_);
    written_.push_back(name);
}

void Output::png(const std::string& name, const Canvas& canvas) {
    write(name, canvas.png());
}

void Output::jpg(const std::string& name, const Canvas& canvas, int quality) {
    write(name, canvas.jpeg(quality));
}

void Output::json(const std::string& name, const Json::Value& doc) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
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
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r; // no "-0"
}

} // namespace assetgen
