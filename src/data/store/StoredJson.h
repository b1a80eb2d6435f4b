#pragma once

#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A read-only view of one value inside a stored JSON record: the career's records (and records
// nested in them as JSON text) come from a file an old build, an edit or a damaged disk may have
// written, so every step can meet a missing member, a wrong type or an absurd number. Walking a
// missing or mistyped step gives a missing view; reading one gives nothing, and the caller keeps
// its default. Nothing here throws.
class StoredJson {
  public:
    StoredJson() = default;
    explicit StoredJson(const Json::Value& value) : value_(&value) {}

    // Parses `text` into `holder` and views it; a missing view when it does not parse.
    static StoredJson parse(std::string_view text, Json::Value& holder);

    // Member `key` of an object; missing for anything else or an absent or null member.
    StoredJson member(std::string_view key) const;
    // Element `index` of an array; missing for anything else or an index past the end.
    StoredJson at(size_t index) const;
    // Elements of an array; 0 for anything else.
    size_t size() const;

    bool missing() const { return value_ == nullptr; }
    bool isObject() const { return value_ && value_->isObject(); }
    bool isArray() const { return value_ && value_->isArray(); }

    // The value as that type within [lo, hi], or nothing: missing, null, of another type (a
    // number written as text, a string or object as a number, a fractional real as an int), not
    // finite, or outside the range.
    std::optional<int> asInt(int lo, int hi) const;
    std::optional<float> asFloat(float lo, float hi) const;
    std::optional<bool> asBool() const;
    std::optional<std::string> asString() const;

    // The same, with the member looked up first: `into` is changed only when the member reads.
    bool readInt(std::string_view key, int lo, int hi, int& into) const;
    bool readFloat(std::string_view key, float lo, float hi, float& into) const;
    bool readBool(std::string_view key, bool& into) const;
    bool readString(std::string_view key, std::string& into) const;

  private:
    const Json::Value* value_ = nullptr;
};
