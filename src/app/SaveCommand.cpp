/*
 * Turns the enciphered settings file into readable JSON and back. Decode deciphers the document,
 * and Expand opens up strings that hold JSON records so they can be read and edited; Encode parses
 * such text, Collapse packs the records into strings again, and the result is enciphered with the
 * same key. Expand and Collapse have to change together, or a decode followed by an encode would
 * alter the stored records. RunSave picks the direction by the subcommand that was parsed.
 */
#include "app/SaveCommand.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "data/BuildSettings.h"
#include "data/JsonConfigMan.h"
#include "data/JsonText.h"
#include "data/SafeFile.h"
#include "platform/DesktopPlatform.h"

namespace {

// The markers of a record shown as JSON; no record of the game has a member of these names.
constexpr const char kRecordLine[] = "$jsonl"; // the text was the compact form and a line break
constexpr const char kRecordBare[] = "$json";  // the compact form alone

// A string that is exactly the compact text of an object or array (with or without the line
// break) is a record; anything else stays a string, so encoding restores every byte.
Json::Value Expand(const Json::Value& value) {
    if (value.isString()) {
        const std::string text = value.asString();
        Json::Value parsed;
        if (!text.empty() && (text.front() == '{' || text.front() == '[') && JsonText::parse(text, parsed) &&
            (parsed.isObject() || parsed.isArray())) {
            // Writing the parsed value again tests whether the text can be restored exactly. The
            // text {"a":1} with a line break equals the compact form and gets $jsonl; without the
            // break it gets $json; { "a": 1 } parses too, but its spaces would be lost, so it
            // stays a string.
            const std::string compact = JsonText::writeCompact(parsed);
            const char* marker = text == compact                                 ? kRecordLine
                                 : text == compact.substr(0, compact.size() - 1) ? kRecordBare
                                                                                 : nullptr;
            if (marker) {
                Json::Value wrapped(Json::objectValue);
                // A record can hold further records as strings, so its content is expanded as
                // well.
                wrapped[marker] = Expand(parsed);
                return wrapped;
            }
        }
        return value;
    }
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& item : value)
            out.append(Expand(item));
        return out;
    }
    if (value.isObject()) {
        Json::Value out(Json::objectValue);
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.name()] = Expand(*it);
        return out;
    }
    return value;
}

// The reverse of Expand: an object whose single member is a marker becomes a string again, so
// {"$json":{"a":1}} gives the seven characters {"a":1}. An object with a marker and a second
// member is treated as an ordinary object.
Json::Value Collapse(const Json::Value& value) {
    if (value.isObject() && value.size() == 1 && (value.isMember(kRecordLine) || value.isMember(kRecordBare))) {
        const bool line = value.isMember(kRecordLine);
        // Inner records must be strings before the outer one is written, since writeCompact would
        // otherwise print their marker objects into the text. The text comes with a closing line
        // break, which only $jsonl keeps.
        std::string text = JsonText::writeCompact(Collapse(value[line ? kRecordLine : kRecordBare]));
        if (!line)
            text.pop_back();
        return Json::Value(text);
    }
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& item : value)
            out.append(Collapse(item));
        return out;
    }
    if (value.isObject()) {
        Json::Value out(Json::objectValue);
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.name()] = Collapse(*it);
        return out;
    }
    return value;
}

bool ReadInput(const std::string& what, const std::string& path, std::string& bytes, std::ostream& err) {
    switch (ReadWholeFile(path, bytes)) {
    case ReadStatus::ok:
        return true;
    case ReadStatus::missing:
    case ReadStatus::error:
        err << "save " << what << ": cannot read " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    return false;
}

int Decode(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string bytes;
    if (!ReadInput("decode", path, bytes, err))
        return exit_failure;
    Json::Value document;
    if (!JsonConfigMan::decodeDocument(std::move(bytes), BuildSettings::settingsKey(), document)) {
        err << "save decode: " << path << " is not a settings file (it does not decipher to a JSON object)\n";
        return exit_failure;
    }
    out << JsonText::writePretty(Expand(document));
    return exit_ok;
}

int Encode(const std::string& in, const std::string& outPath, std::ostream& err) {
    std::string text;
    if (!ReadInput("encode", in, text, err))
        return exit_failure;
    Json::Value document;
    if (!JsonText::parse(text, document)) {
        err << "save encode: " << in << " is not JSON\n";
        return exit_failure;
    }
    if (!document.isObject()) {
        err << "save encode: " << in << " must hold one JSON object, the settings document\n";
        return exit_failure;
    }
    const std::string bytes = JsonConfigMan::encodeDocument(Collapse(document), BuildSettings::settingsKey());
    const WriteResult r = WriteFileAtomically(outPath, outPath + ".temp", bytes);
    if (!r.ok()) {
        err << "save encode: cannot write " << outPath << " (" << WriteStepName(r.failedAt)
            << "): " << std::strerror(r.error) << "\n";
        return exit_failure;
    }
    return exit_ok;
}

} // namespace

CLI::App* AddSaveCommand(CLI::App& app, SaveOptions& o) {
    CLI::App* save = app.add_subcommand("save", "Read or write the enciphered settings file");
    // Exactly one of decode and encode must be given. The pointers kept in the options belong to
    // the app, which therefore has to be alive when RunSave asks which was parsed.
    save->require_subcommand(1);
    o.decode = save->add_subcommand("decode", "Print a settings file as JSON (default: the player's own)");
    o.decode->add_option("file", o.decodeFile, "The settings file")->type_name("FILE");
    o.encode = save->add_subcommand("encode", "Write an enciphered settings file from such JSON");
    o.encode->add_option("in", o.encodeIn, "The JSON document")->required()->type_name("IN.json");
    o.encode->add_option("out", o.encodeOut, "The settings file to write")->required()->type_name("OUT");
    return save;
}

int RunSave(const SaveOptions& options, const std::string& dataDir, std::ostream& out, std::ostream& err) {
    if (options.encode && options.encode->parsed())
        return Encode(options.encodeIn, options.encodeOut, err);
    // The file name is joined on without a separator, so the resolved directory has to end in one.
    const std::string file = !options.decodeFile.empty()
                                 ? options.decodeFile
                                 : DesktopPlatform::resolveWritableDir(dataDir) + "settings.json";
    return Decode(file, out, err);
}
