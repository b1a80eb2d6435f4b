#include "data/store/JsonConfigMan.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/Log.h"
#include "data/store/BuildSettings.h"
#include "data/store/JsonText.h"
#include "data/store/SafeFile.h"
#include "data/store/SettingsCipher.h"

namespace {

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

JsonConfigMan::JsonConfigMan(Options options)
    : key_(options.key.empty() ? std::string(BuildSettings::settingsKey()) : std::move(options.key)),
      ops_(options.fileOps ? options.fileOps : &FileOps::system()) {
    dir_ = std::move(options.writableDir);
    if (!dir_.empty() && dir_.back() != '/')
        dir_ += '/';
    if (!dir_.empty()) {
        configPath_ = dir_ + "settings.json";
        tempPath_ = dir_ + "settings.temp";
    }
}

bool JsonConfigMan::decodeDocument(std::string bytes, std::string_view key, Json::Value& out) {
    FuckDecode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), key.data(), key.size());
    if (!JsonText::parse(bytes, out) || !out.isObject()) {
        out = Json::Value(Json::objectValue);
        return false;
    }
    return true;
}

std::string JsonConfigMan::encodeDocument(const Json::Value& document, std::string_view key) {
    std::string text = JsonText::writeCompact(document);
    FuckEncode(reinterpret_cast<uint8_t*>(text.data()), text.size(), key.data(), key.size());
    return text;
}

namespace {

// What the store reads of its own files: regular files of a sane size, never through a link.
constexpr ReadLimits kSettingsRead{16u << 20u, false};

} // namespace

std::string JsonConfigMan::freeAsideName(const std::string& base) const {
    // Earlier damaged files are kept: each may be the only copy of someone's progress.
    std::string target = base;
    for (int n = 1; PathExists(target) && n < 100000; ++n)
        target = base + "." + std::to_string(n);
    return target;
}

bool JsonConfigMan::moveAside(const std::string& path) {
    const std::string base = dir_ + "settings.bad";
    std::string target = freeAsideName(base);
    int rc = ops_->renameNoReplace(path.c_str(), target.c_str());
    // Another process took the name meanwhile: the next free one.
    for (int tries = 0; rc != 0 && errno == EEXIST && tries < 100; ++tries) {
        target = freeAsideName(base);
        rc = ops_->renameNoReplace(path.c_str(), target.c_str());
    }
    if (rc != 0) {
        KbLog("settings: could not move %s aside to %s: %s; nothing will be saved this run", path.c_str(),
              target.c_str(), std::strerror(errno));
        // A save would replace the damaged file, the only copy there is.
        saveBlocked_ = true;
        return false;
    }
    ops_->syncDir(dir_.c_str());
    KbLog("settings: %s could not be read as settings; kept as %s", path.c_str(), target.c_str());
    return true;
}

bool JsonConfigMan::readDocument(const std::string& path, Json::Value& out) {
    std::string bytes;
    const ReadStatus read = ReadWholeFile(path, bytes, kSettingsRead);
    if (read != ReadStatus::ok) {
        KbLog("settings: cannot read %s: %s", path.c_str(), ReadStatusText(read).c_str());
        out = Json::Value(Json::objectValue);
        return false;
    }
    return decodeDocument(std::move(bytes), key_, out);
}

void JsonConfigMan::init(JsonConfigObserver& observer) {
    if (observer_)
        return;
    observer_ = &observer;
    root_ = Json::Value(Json::objectValue);

    if (dir_.empty()) {
        observer.jsonConfigInited(JsonConfigObserver::InitResultNoFile);
        return;
    }

    const bool haveConfig = PathExists(configPath_);
    const bool haveTemp = PathExists(tempPath_);
    JsonConfigObserver::InitResult result = JsonConfigObserver::InitResultLoaded;

    // Neither file is let go of until one of them has read: a twin beside a damaged file may be the
    // only good copy.
    if (haveConfig && readDocument(configPath_, root_)) {
        // A twin beside a good file is a write that never reached its rename: the file is the last
        // complete one.
        if (haveTemp && ops_->unlinkFile(tempPath_.c_str()) != 0)
            KbLog("settings: could not remove %s: %s", tempPath_.c_str(), std::strerror(errno));
    } else if (haveTemp && readDocument(tempPath_, root_)) {
        // The twin is whole: it becomes the file, and a damaged file it replaces is kept aside.
        if (haveConfig && !moveAside(configPath_)) {
            KbLog("settings: loaded %s; %s stays where it is", tempPath_.c_str(), configPath_.c_str());
        } else if (ops_->renameFile(tempPath_.c_str(), configPath_.c_str()) == 0) {
            ops_->syncDir(dir_.c_str());
        } else {
            KbLog("settings: could not rename %s: %s", tempPath_.c_str(), std::strerror(errno));
        }
    } else if (haveConfig || haveTemp) {
        if (haveConfig)
            moveAside(configPath_);
        if (haveTemp)
            moveAside(tempPath_);
        result = JsonConfigObserver::InitResultCorrupted;
    } else {
        result = JsonConfigObserver::InitResultNoFile;
    }

    if (result != JsonConfigObserver::InitResultLoaded)
        root_ = Json::Value(Json::objectValue);
    observer.jsonConfigInited(result);
}

bool JsonConfigMan::setAside(std::string_view key) {
    const Json::Value* value = JsonText::member(root_, key);
    if (!value || configPath_.empty())
        return false;
    Json::Value kept(Json::objectValue);
    kept[std::string(key)] = *value;
    const std::string base = dir_ + "settings." + std::string(key) + ".bad";
    // Written as a settings document of its own, so `save decode` reads it; once is enough (the
    // record stays in the file, unread, at every launch until the player's next change replaces it).
    const std::string bytes = encodeDocument(kept, key_);
    std::string target = base;
    for (int n = 1; PathExists(target) && n < 100000; ++n) {
        std::string existing;
        if (ReadWholeFile(target, existing, kSettingsRead) == ReadStatus::ok && existing == bytes)
            return true;
        target = base + "." + std::to_string(n);
    }
    const WriteResult w = WriteFileAtomically(target, target + ".temp", bytes, *ops_);
    if (!w.replaced()) {
        KbLog("settings: could not keep the unreadable %.*s aside as %s (%s): %s", static_cast<int>(key.size()),
              key.data(), target.c_str(), WriteStepName(w.failedAt), std::strerror(w.error));
        return false;
    }
    KbLog("settings: %.*s could not be read; kept as %s", static_cast<int>(key.size()), key.data(), target.c_str());
    return true;
}

const Json::Value* JsonConfigMan::setMember(std::string_view key) const {
    const Json::Value* value = JsonText::member(root_, key);
    return JsonText::isSet(value) ? value : nullptr;
}

bool JsonConfigMan::getBoolForKey(std::string_view key) const {
    const Json::Value* v = setMember(key);
    std::optional<bool> b = v ? JsonText::toBool(*v) : std::nullopt;
    return b ? *b : (observer_ ? observer_->defaultBoolValForKey(key) : false);
}

int JsonConfigMan::getIntForKey(std::string_view key) const {
    const Json::Value* v = setMember(key);
    std::optional<int> i = v ? JsonText::toInt(*v) : std::nullopt;
    return i ? *i : (observer_ ? observer_->defaultIntValForKey(key) : 0);
}

float JsonConfigMan::getFloatForKey(std::string_view key) const {
    const Json::Value* v = setMember(key);
    std::optional<float> f = v ? JsonText::toFloat(*v) : std::nullopt;
    return f ? *f : (observer_ ? observer_->defaultFloatValForKey(key) : 0.0f);
}

double JsonConfigMan::getDoubleForKey(std::string_view key) const {
    const Json::Value* v = setMember(key);
    std::optional<double> d = v ? JsonText::toDouble(*v) : std::nullopt;
    return d ? *d : (observer_ ? observer_->defaultDoubleValForKey(key) : 0.0);
}

std::string JsonConfigMan::getStringForKey(std::string_view key) const {
    const Json::Value* v = setMember(key);
    std::optional<std::string> s = v ? JsonText::toString(*v) : std::nullopt;
    if (s)
        return std::move(*s);
    return observer_ ? observer_->defaultStringValForKey(key) : std::string();
}

void JsonConfigMan::unchanged(bool saveNow) {
    // The caller asked for its state to be on disk: earlier writes without saveNow may be pending.
    if (saveNow && dirty_)
        save();
}

void JsonConfigMan::store(std::string_view key, Json::Value value, bool saveNow) {
    root_[std::string(key)] = std::move(value);
    dirty_ = true;
    if (saveNow)
        save();
}

void JsonConfigMan::setBoolForKey(std::string_view key, bool value, bool saveNow) {
    const Json::Value* v = setMember(key);
    if (v && JsonText::toBool(*v) == value)
        return unchanged(saveNow);
    store(key, Json::Value(value), saveNow);
}

void JsonConfigMan::setIntForKey(std::string_view key, int value, bool saveNow) {
    const Json::Value* v = setMember(key);
    if (v && JsonText::toInt(*v) == value)
        return unchanged(saveNow);
    store(key, Json::Value(value), saveNow);
}

namespace {

// The writer would put an infinity as 1e+9999, which no reader takes back: the next launch would
// find the whole file damaged. NaN would become null.
bool Storable(std::string_view key, double value) {
    if (std::isfinite(value))
        return true;
    KbLog("settings: ignoring a non-finite value for %.*s", static_cast<int>(key.size()), key.data());
    return false;
}

} // namespace

void JsonConfigMan::setFloatForKey(std::string_view key, float value, bool saveNow) {
    if (!Storable(key, value))
        return unchanged(saveNow);
    const Json::Value* v = setMember(key);
    const double widened = static_cast<double>(value);
    if (v && JsonText::toDouble(*v) == widened)
        return unchanged(saveNow);
    store(key, Json::Value(widened), saveNow);
}

void JsonConfigMan::setDoubleForKey(std::string_view key, double value, bool saveNow) {
    if (!Storable(key, value))
        return unchanged(saveNow);
    const Json::Value* v = setMember(key);
    if (v && JsonText::toDouble(*v) == value)
        return unchanged(saveNow);
    store(key, Json::Value(value), saveNow);
}

void JsonConfigMan::setStringForKey(std::string_view key, const std::string& value, bool saveNow) {
    const Json::Value* v = setMember(key);
    if (v && JsonText::toString(*v) == value)
        return unchanged(saveNow);
    store(key, Json::Value(value), saveNow);
}

bool JsonConfigMan::save() {
    if (configPath_.empty()) {
        if (!warnedMemoryOnly_)
            KbLog("settings: no writable directory; changes are kept in memory only");
        warnedMemoryOnly_ = true;
        return false;
    }
    if (saveBlocked_) {
        KbLog("settings: not saving over the unreadable %s", configPath_.c_str());
        return false;
    }
    const WriteResult r = WriteFileAtomically(configPath_, tempPath_, encodeDocument(root_, key_), *ops_);
    if (!r.ok()) {
        KbLog("settings: saving %s failed at %s: %s%s", configPath_.c_str(), WriteStepName(r.failedAt),
              std::strerror(r.error), r.replaced() ? " (written, not yet durable)" : "; the previous file is kept");
        // Pending stays set so the next save tries again.
        return false;
    }
    dirty_ = false;
    return true;
}

bool JsonConfigMan::saveIfDirty() {
    return dirty_ ? save() : true;
}
