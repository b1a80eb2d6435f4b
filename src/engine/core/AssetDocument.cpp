/*
 * Turns asset text into a checked JSON root and reads small geometry values out of it. The loading
 * path fetches the text by name and hands it to the parsing path, so both apply the same checks in
 * the same order: syntax, object, kind, version. A failed document check logs one line and yields
 * nothing, while the two value readers fail silently and leave the reaction to their caller.
 */
#include "engine/core/AssetDocument.h"

#include <memory>

#include "base/Log.h"

namespace engine {

std::optional<Json::Value> ParseAssetDocument(const std::string& text, const std::string& name, const char* kind,
                                              int newest) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        KbLog("asset: \"%s\" is not JSON", name.c_str());
        return std::nullopt;
    }
    // Must come before the lookups by key below: jsoncpp allows those only on an object or null,
    // and valid JSON may also be an array or a plain value.
    if (!root.isObject()) {
        KbLog("asset: \"%s\" is not a JSON object", name.c_str());
        return std::nullopt;
    }
    if (root["kind"].asString() != kind) {
        KbLog("asset: \"%s\" is not a %s document", name.c_str(), kind);
        return std::nullopt;
    }
    const Json::Value& version = root["version"];
    // With newest at 1, version 1 passes, while 0, 2, 1.5 and "1" are refused.
    if (!version.isIntegral() || version.asInt() < 1 || version.asInt() > newest) {
        KbLog("asset: \"%s\" has a version this build cannot read", name.c_str());
        return std::nullopt;
    }
    return root;
}

std::optional<Json::Value> LoadAssetDocument(const AssetFiles& files, const std::string& name, const char* kind,
                                             int newest) {
    auto text = files.read(name);
    if (!text) {
        KbLog("asset: no file for \"%s\"", name.c_str());
        return std::nullopt;
    }
    return ParseAssetDocument(*text, name, kind, newest);
}

std::optional<Rect2> ReadRect(const Json::Value& v) {
    if (!v.isArray() || v.size() != 4)
        return std::nullopt;
    for (Json::ArrayIndex i = 0; i < 4; ++i)
        if (!v[i].isNumeric())
            return std::nullopt;
    Rect2 r(v[0].asFloat(), v[1].asFloat(), v[2].asFloat(), v[3].asFloat());
    // Zero sizes pass: [4, 4, 0, 8] is a valid empty rectangle, [4, 4, -1, 8] is not.
    if (r.width < 0 || r.height < 0)
        return std::nullopt;
    return r;
}

Vector2 ReadPair(const Json::Value& v, const Vector2& fallback) {
    if (!v.isArray() || v.size() != 2 || !v[0].isNumeric() || !v[1].isNumeric())
        return fallback;
    return {v[0].asFloat(), v[1].asFloat()};
}

} // namespace engine
