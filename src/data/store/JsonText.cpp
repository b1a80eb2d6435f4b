#include "data/store/JsonText.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace JsonText {

namespace {

// Built once: a writer and a reader factory are costly to configure and safe to share on the one
// game thread (the settings store is used only there).
const Json::StreamWriterBuilder& CompactBuilder() {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["commentStyle"] = "None";
        b["enableYAMLCompatibility"] = false;
        b["dropNullPlaceholders"] = false;
        b["useSpecialFloats"] = false;
        // Raw bytes: the escaping writer turns invalid UTF-8 into other characters, so a stored
        // string would not come back as it was.
        b["emitUTF8"] = true;
        b["precision"] = 17;
        b["precisionType"] = "significant";
        return b;
    }();
    return builder;
}

} // namespace

std::string writeCompact(const Json::Value& value) {
    return Json::writeString(CompactBuilder(), value) + "\n";
}

std::string writePretty(const Json::Value& value) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "  ";
    b["emitUTF8"] = true;
    return Json::writeString(b, value) + "\n";
}

namespace {

bool Parse(std::string_view text, Json::Value& out, bool whole) {
    out = Json::Value();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["allowComments"] = true;
    builder["failIfExtra"] = whole;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        // The reader throws rather than fails when nesting exceeds its stack limit.
        if (reader->parse(text.data(), text.data() + text.size(), &out, &errors))
            return true;
    } catch (const std::exception&) {
    }
    out = Json::Value();
    return false;
}

} // namespace

bool parse(std::string_view text, Json::Value& out) {
    return Parse(text, out, false);
}

bool parseWhole(std::string_view text, Json::Value& out) {
    return Parse(text, out, true);
}

bool isSet(const Json::Value* value) {
    if (!value || value->isNull())
        return false;
    if ((value->isArray() || value->isObject()) && value->empty())
        return false;
    return true;
}

std::optional<bool> toBool(const Json::Value& value) {
    if (value.isBool() || value.isNumeric() || value.isNull())
        return value.asBool();
    return std::nullopt;
}

std::optional<int> toInt(const Json::Value& value) {
    if (value.isArray() || value.isObject() || value.isString())
        return std::nullopt;
    if (!value.isConvertibleTo(Json::intValue))
        return std::nullopt;
    return value.asInt();
}

std::optional<double> toDouble(const Json::Value& value) {
    if (value.isBool() || value.isNumeric() || value.isNull())
        return value.asDouble();
    return std::nullopt;
}

std::optional<float> toFloat(const Json::Value& value) {
    const std::optional<double> d = toDouble(value);
    // Narrowing a finite double beyond the float range is undefined behaviour.
    if (!d || (std::isfinite(*d) && std::fabs(*d) > static_cast<double>(FLT_MAX)))
        return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<std::string> toString(const Json::Value& value) {
    if (value.isArray() || value.isObject())
        return std::nullopt;
    return value.asString();
}

bool readBool(const Json::Value& value, bool fallback) {
    return toBool(value).value_or(fallback);
}
int readInt(const Json::Value& value, int fallback) {
    return toInt(value).value_or(fallback);
}
double readDouble(const Json::Value& value, double fallback) {
    return toDouble(value).value_or(fallback);
}
std::string readString(const Json::Value& value, const std::string& fallback) {
    std::optional<std::string> s = toString(value);
    return s ? std::move(*s) : fallback;
}

const Json::Value* member(const Json::Value& object, std::string_view key) {
    if (!object.isObject())
        return nullptr;
    return object.find(key.data(), key.data() + key.size());
}

} // namespace JsonText
