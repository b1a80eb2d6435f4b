/*
 * Wraps the JSON library for reading text that may contain comments and for writing compact UTF-8.
 */
#include "online/Json.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

bool ParseJson(std::string_view text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Parsed into a local value first, so `out` keeps its old content when the text is malformed.
    Json::Value value;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
        return false;
    out.swap(value);
    return true;
}

std::string WriteJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}
