#include "online/CheckinContent.h"

#include "data/store/JsonText.h"

namespace {

// Absent members take their default; present ones must have the right type.
bool OptionalInt(const Json::Value& object, const char* name, int& out) {
    // A missing member reads as null, so an explicit null is accepted too and leaves the default.
    const Json::Value& v = object[name];
    if (v.isNull())
        return true;
    if (!v.isInt()) // also false for a real with a fraction or one out of the int range
        return false;
    out = v.asInt();
    return true;
}

bool OptionalString(const Json::Value& object, const char* name, std::optional<std::string>& out) {
    const Json::Value& v = object[name];
    if (v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.asString();
    return true;
}

} // namespace

int readCheckinContent(std::string_view text, CheckinContent& out) {
    Json::Value root;
    if (!JsonText::parseWhole(text, root) || !root.isObject())
        return checkin_bad_content;
    const Json::Value& seq = root["seq"];
    if (!seq.isString())
        return checkin_bad_seq;

    CheckinContent c;
    c.seq = seq.asString();
    if (!OptionalInt(root, "checkinDays", c.checkinDays) || !OptionalString(root, "date", c.date) ||
        !OptionalString(root, "did", c.did))
        return checkin_bad_content;
    const Json::Value& awards = root["awards"];
    if (!awards.isNull()) {
        if (!awards.isArray())
            return checkin_bad_content;
        for (const Json::Value& a : awards) {
            // A count below zero would take from the balance; one past any reward the game gives
            // is no award either. Either refuses the whole answer: nothing of it is granted.
            if (!a.isObject() || !a["itemId"].isString() || !a["itemCount"].isInt() || a["itemCount"].asInt() < 0 ||
                a["itemCount"].asInt() > kMaxAwardCount)
                return checkin_bad_content;
            c.awards.push_back({a["itemId"].asString(), a["itemCount"].asInt()});
        }
    }
    out = std::move(c);
    return checkin_ok;
}
