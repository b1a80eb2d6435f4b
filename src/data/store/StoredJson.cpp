#include "data/store/StoredJson.h"

#include <cmath>
#include <utility>

#include "data/store/JsonText.h"

StoredJson StoredJson::parse(std::string_view text, Json::Value& holder) {
    if (!JsonText::parse(text, holder))
        return StoredJson();
    return StoredJson(holder);
}

StoredJson StoredJson::member(std::string_view key) const {
    if (!value_)
        return StoredJson();
    const Json::Value* m = JsonText::member(*value_, key);
    if (!m || m->isNull())
        return StoredJson();
    return StoredJson(*m);
}

StoredJson StoredJson::at(size_t index) const {
    if (!value_ || !value_->isArray() || index >= value_->size())
        return StoredJson();
    const Json::Value& e = (*value_)[static_cast<Json::ArrayIndex>(index)];
    if (e.isNull())
        return StoredJson();
    return StoredJson(e);
}

size_t StoredJson::size() const {
    return value_ && value_->isArray() ? value_->size() : 0;
}

std::optional<int> StoredJson::asInt(int lo, int hi) const {
    if (!value_ || !value_->isNumeric() || value_->isBool())
        return std::nullopt;
    // Integers of any width and reals that are whole numbers; 2.5 is not a count.
    const double d = value_->asDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi)
        return std::nullopt;
    if (value_->isInt64())
        return static_cast<int>(value_->asInt64());
    if (value_->isUInt64())
        return static_cast<int>(value_->asUInt64());
    return static_cast<int>(d);
}

std::optional<float> StoredJson::asFloat(float lo, float hi) const {
    if (!value_ || !value_->isNumeric() || value_->isBool())
        return std::nullopt;
    const double d = value_->asDouble();
    if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        return std::nullopt;
    return static_cast<float>(d);
}

std::optional<bool> StoredJson::asBool() const {
    if (!value_ || !value_->isBool())
        return std::nullopt;
    return value_->asBool();
}

std::optional<std::string> StoredJson::asString() const {
    if (!value_ || !value_->isString())
        return std::nullopt;
    return value_->asString();
}

bool StoredJson::readInt(std::string_view key, int lo, int hi, int& into) const {
    const std::optional<int> v = member(key).asInt(lo, hi);
    if (v)
        into = *v;
    return v.has_value();
}

bool StoredJson::readFloat(std::string_view key, float lo, float hi, float& into) const {
    const std::optional<float> v = member(key).asFloat(lo, hi);
    if (v)
        into = *v;
    return v.has_value();
}

bool StoredJson::readBool(std::string_view key, bool& into) const {
    const std::optional<bool> v = member(key).asBool();
    if (v)
        into = *v;
    return v.has_value();
}

bool StoredJson::readString(std::string_view key, std::string& into) const {
    std::optional<std::string> v = member(key).asString();
    if (v)
        into = std::move(*v);
    return v.has_value();
}
