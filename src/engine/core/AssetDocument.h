#pragma once

// Reading the engine's own JSON asset documents (docs/formats.md, Common rules). Internal to the
// core's loaders: public engine headers never expose jsoncpp types.

#include <json/json.h>
#include <optional>
#include <string>

#include "base/Vector2.h"
#include "engine/core/AssetFiles.h"

namespace engine {

constexpr int kAssetFormatVersion = 1;

// The document of an asset name when it is a JSON object of the expected kind and a version this
// build reads; otherwise nothing, after one log line naming the asset.
// `newest` is the newest version of that kind this build reads.
std::optional<Json::Value> LoadAssetDocument(const AssetFiles& files, const std::string& name, const char* kind,
                                             int newest = kAssetFormatVersion);
// The same for text already in memory (`name` is only for the log).
std::optional<Json::Value> ParseAssetDocument(const std::string& text, const std::string& name, const char* kind,
                                              int newest = kAssetFormatVersion);

// A pixel rectangle [x, y, w, h], or nothing when the value is not four numbers with w, h >= 0.
std::optional<Rect2> ReadRect(const Json::Value& v);
// A pair [a, b] of numbers, or `fallback`.
Vector2 ReadPair(const Json::Value& v, const Vector2& fallback);

} // namespace engine
