/*
 * Converts the enciphered settings file to readable JSON and back. Decode deciphers the document,
 * passes it through Expand, which opens up records stored as JSON text inside strings, and prints
 * it. Encode parses such JSON, undoes the expansion with Collapse, enciphers the result, and
 * writes it only after deciphering it again gives an equal document. The two directions rest on
 * one rule: Collapse applied to what Expand produced gives back the same value, so a change to one
 * needs its counterpart in the other.
 */
#include "app/SaveCommand.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "data/store/BuildSettings.h"
#include "data/store/JsonConfigMan.h"
#include "data/store/JsonText.h"
#include "data/store/SafeFile.h"
#include "platform/DesktopPlatform.h"

namespace {

// The markers of a record shown as JSON, and of an object of the file that would read as one.
constexpr const char kRecordLine[] = "$jsonl"; // the text was the compact form and a line break
constexpr const char kRecordBare[] = "$json";  // the compact form alone
constexpr const char kLiteral[] = "$object";   // an object of one member named like a marker

// Expand and Collapse both recognise wrappers through this test, so a new marker must be added
// here or it would be taken for ordinary data.
bool IsMarker(const std::string& name) {
    return name == kRecordLine || name == kRecordBare || name == kLiteral;
}

// One member named like a marker: in the file it is an object, so it is shown escaped.
bool LooksLikeWrapper(const Json::Value& value) {
    // The size test comes before front(), which needs at least one name. An object with a marker
    // among several members is not a wrapper.
    return value.isObject() && value.size() == 1 && IsMarker(value.getMemberNames().front());
}

// Declared ahead because it and Expand call each other.
Json::Value ExpandMembers(const Json::Value& object);

// A string that is exactly the compact text of an object or array (with or without the line
// break) is a record; anything else stays a string, so encoding restores every byte.
Json::Value Expand(const Json::Value& value) {
    if (value.isString()) {
        const std::string text = value.asString();
        Json::Value parsed;
        // The first character spares ordinary strings a parse. Text that fails to parse falls
        // through and stays a string.
        if (!text.empty() && (text.front() == '{' || text.front() == '[') && JsonText::parse(text, parsed) &&
            (parsed.isObject() || parsed.isArray())) {
            const std::string compact = JsonText::writeCompact(parsed);
            // writeCompact ends its text with a line break, hence the comparison with its last
            // character cut off. The text {"a":1} plus a line break gets $jsonl and {"a":1} alone
            // gets $json. The same record with extra spaces matches neither and stays a string,
            // because its spacing could not be rebuilt.
            const char* marker = text == compact                                 ? kRecordLine
                                 : text == compact.substr(0, compact.size() - 1) ? kRecordBare
                                                                                 : nullptr;
            if (marker) {
                Json::Value wrapped(Json::objectValue);
                // Expanded in turn, so a record kept as text inside another record is opened as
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
    // Tested before the plain object case. A file's own {"$json": 5} is shown as {"$object":
    // {"$json": 5}}. ExpandMembers is used on the value because calling Expand on it again would
    // recurse without end.
    if (LooksLikeWrapper(value)) {
        Json::Value escaped(Json::objectValue);
        escaped[kLiteral] = ExpandMembers(value);
        return escaped;
    }
    if (value.isObject())
        return ExpandMembers(value);
    return value;
}

Json::Value ExpandMembers(const Json::Value& object) {
    Json::Value out(Json::objectValue);
    for (auto it = object.begin(); it != object.end(); ++it)
        out[it.name()] = Expand(*it);
    return out;
}

bool Collapse(const Json::Value& value, Json::Value& out, std::string& why);

// `out` is emptied first, so it must not be the object being read. After a failure it holds only
// the members done so far and is to be dropped.
bool CollapseMembers(const Json::Value& object, Json::Value& out, std::string& why) {
    out = Json::Value(Json::objectValue);
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!Collapse(*it, out[it.name()], why))
            return false;
    return true;
}

// The inverse of Expand. False, with the reason, for a marker that holds what decode never writes.
bool Collapse(const Json::Value& value, Json::Value& out, std::string& why) {
    if (LooksLikeWrapper(value)) {
        const std::string name = value.getMemberNames().front();
        const Json::Value& inner = value[name];
        // The inner object's members are collapsed directly, without asking whether it looks like
        // a wrapper itself. That is how {"$object": {"$json": 5}} becomes {"$json": 5} again.
        if (name == kLiteral) {
            if (!inner.isObject()) {
                why = "\"$object\" must hold an object";
                return false;
            }
            return CollapseMembers(inner, out, why);
        }
        Json::Value record;
        // Inner records are turned back into text first, since the outer text has to contain them
        // as strings.
        if (!Collapse(inner, record, why))
            return false;
        // Tested after collapsing, so a wrapper directly inside a wrapper is refused: {"$json":
        // {"$json": {"a": 1}}} has a string as its inner result.
        if (!record.isObject() && !record.isArray()) {
            why = "\"" + name + "\" must hold an object or an array";
            return false;
        }
        std::string text = JsonText::writeCompact(record);
        // Removes the line break writeCompact adds; for $jsonl it belongs to the record and stays.
        if (name == kRecordBare)
            text.pop_back();
        out = Json::Value(text);
        return true;
    }
    if (value.isArray()) {
        out = Json::Value(Json::arrayValue);
        for (const Json::Value& item : value) {
            Json::Value collapsed;
            if (!Collapse(item, collapsed, why))
                return false;
            out.append(collapsed);
        }
        return true;
    }
    if (value.isObject())
        return CollapseMembers(value, out, why);
    // Numbers, booleans, null and plain strings go through unchanged, even a string that holds
    // JSON text.
    out = value;
    return true;
}

bool ReadInput(const std::string& what, const std::string& path, std::string& bytes, std::ostream& err) {
    return ReadArgumentFile(path, kMaxSettingsFileBytes, bytes, err, "save " + what);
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
    Json::Value collapsed;
    std::string why;
    if (!Collapse(document, collapsed, why)) {
        err << "save encode: " << in << ": " << why << "\n";
        return exit_failure;
    }
    // Asked of the collapsed value, because {"$json": {}} is an object in the input but collapses
    // to a string.
    if (!collapsed.isObject()) {
        err << "save encode: " << in << " must hold one JSON object, the settings document\n";
        return exit_failure;
    }
    const std::string key(BuildSettings::settingsKey());
    const std::string bytes = JsonConfigMan::encodeDocument(collapsed, key);
    // Only what the game reads back as this very document is written (a number beyond the double
    // range, say, would make the file unreadable).
    Json::Value back;
    // Up to here the output path has not been touched, so a refused document leaves an existing
    // file as it was.
    if (!JsonConfigMan::decodeDocument(bytes, key, back) || !(back == collapsed)) {
        err << "save encode: " << in << " holds values the game could not read back (numbers out of range?)\n";
        return exit_failure;
    }
    const WriteResult r = WriteFileAtomically(outPath, outPath + ".temp", bytes);
    // A refusal of the target itself gets its own wording; any other step is named together with
    // the system's error text.
    if (!r.ok()) {
        if (r.failedAt == WriteStep::target)
            err << "save encode: cannot write " << outPath << ": it, or " << outPath
                << ".temp, is not a regular file\n";
        else
            err << "save encode: cannot write " << outPath << " (" << WriteStepName(r.failedAt)
                << "): " << std::strerror(r.error) << "\n";
        return exit_failure;
    }
    return exit_ok;
}

} // namespace

CLI::App* AddSaveCommand(CLI::App& app, SaveOptions& o) {
    CLI::App* save = app.add_subcommand("save", "Read or write the enciphered settings file");
    // Exactly one of the two must be given, which lets RunSave treat whatever is not encode as
    // decode.
    save->require_subcommand(1);
    // The pointers are kept so that RunSave can ask, after parsing, which command was used; the
    // CLI app owns the objects.
    o.decode = save->add_subcommand("decode", "Print a settings file as JSON (default: the player's own)");
    o.decode->add_option("file", o.decodeFile, "The settings file")->type_name("FILE");
    o.encode = save->add_subcommand("encode", "Write an enciphered settings file from such JSON");
    o.encode->add_option("in", o.encodeIn, "The JSON document")->required()->type_name("IN.json");
    o.encode->add_option("out", o.encodeOut, "The settings file to write")->required()->type_name("OUT");
    return save;
}

int RunSave(const SaveOptions& options, const std::string& dataDir, std::ostream& out, std::ostream& err) {
    // The pointer is null if AddSaveCommand was never called with these options, and decode is
    // then taken.
    if (options.encode && options.encode->parsed())
        return Encode(options.encodeIn, options.encodeOut, err);
    // The file name is appended without a separator, so the resolved directory has to end with
    // one.
    const std::string file = !options.decodeFile.empty()
                                 ? options.decodeFile
                                 : DesktopPlatform::resolveWritableDir(dataDir) + "settings.json";
    return Decode(file, out, err);
}
