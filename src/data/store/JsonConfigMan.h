#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

class FileOps;

// Told how loading went and asked for the default of every key that is not set.
class JsonConfigObserver {
  public:
    enum InitResult {
        InitResultLoaded = 0,    // the file was read, deciphered and parsed
        InitResultNoFile = 1,    // neither the file nor its temporary twin existed
        InitResultCorrupted = 2, // a file existed but could not be read as a settings document;
                                 // it was moved aside (see JsonConfigMan::init), never deleted
    };

    virtual ~JsonConfigObserver() = default;
    // Called once, at the end of loading; the store is ready for reads and writes.
    virtual void jsonConfigInited(InitResult result) = 0;
    virtual int defaultIntValForKey(std::string_view key) const = 0;
    virtual float defaultFloatValForKey(std::string_view key) const = 0;
    virtual bool defaultBoolValForKey(std::string_view key) const = 0;
    virtual double defaultDoubleValForKey(std::string_view key) const = 0;
    virtual std::string defaultStringValForKey(std::string_view key) const = 0;
};

// The settings document and its file: "settings.json" in the writable directory, the compact JSON
// text enciphered byte-wise under the settings key, written through its twin "settings.temp".
//
// Loading never deletes anything the player could lose: the file and its twin are both kept until
// one of them reads; a file that cannot be read, deciphered and parsed into an object is moved
// aside to "settings.bad" (numbered on, "settings.bad.1", ".2", ..., never over an earlier one)
// and the store starts from the defaults; if even that move fails, the run saves nothing rather
// than replace the only copy. Only regular files are read, never through a link. Saving replaces
// the file atomically and durably; when it fails the old file stays and the changes stay pending.
class JsonConfigMan {
  public:
    struct Options {
        std::string writableDir;    // "" keeps the document in memory only (nothing is ever written)
        std::string key;            // the settings key; the build's when empty
        FileOps* fileOps = nullptr; // the real file system when null
    };

    explicit JsonConfigMan(Options options);
    JsonConfigMan(const JsonConfigMan&) = delete;
    JsonConfigMan& operator=(const JsonConfigMan&) = delete;

    // Loads the file and reports to `observer`, which must outlive the store. Later calls are
    // ignored.
    void init(JsonConfigObserver& observer);

    // Typed reads: the observer's default when the key is not set (absent, null, [] or {}) or its
    // value cannot be read as the type (JsonText's rules); never throws.
    bool getBoolForKey(std::string_view key) const;
    int getIntForKey(std::string_view key) const;
    float getFloatForKey(std::string_view key) const;
    double getDoubleForKey(std::string_view key) const;
    std::string getStringForKey(std::string_view key) const;

    // Typed writes. A value equal to the one stored changes nothing; with `saveNow` it still
    // writes earlier pending changes. Otherwise the value replaces the member and is written now
    // (`saveNow`) or with the next save.
    void setBoolForKey(std::string_view key, bool value, bool saveNow);
    void setIntForKey(std::string_view key, int value, bool saveNow);
    void setFloatForKey(std::string_view key, float value, bool saveNow);
    void setDoubleForKey(std::string_view key, double value, bool saveNow);
    void setStringForKey(std::string_view key, const std::string& value, bool saveNow);

    // Writes the whole document now; false (logged, changes kept pending) when it could not.
    bool save();
    // Writes only when there are pending changes; true when nothing is pending afterwards.
    bool saveIfDirty();

    bool isDirty() const { return dirty_; }

    // Keeps the value stored under `key` in a file of its own beside the settings file
    // ("settings.<key>.bad", numbered on like damaged files), as a settings document that holds
    // only that key, before the caller replaces a value it cannot read. False (logged) when there
    // is nothing to keep, no file behind the store, or the write failed.
    bool setAside(std::string_view key);
    const Json::Value& document() const { return root_; }
    const std::string& configPath() const { return configPath_; }
    const std::string& tempPath() const { return tempPath_; }

    // The file's bytes to the document and back, under `key`: decipher, parse, and accept only an
    // object. Shared with the save command.
    static bool decodeDocument(std::string bytes, std::string_view key, Json::Value& out);
    static std::string encodeDocument(const Json::Value& document, std::string_view key);

  private:
    const Json::Value* setMember(std::string_view key) const;
    void store(std::string_view key, Json::Value value, bool saveNow);
    void unchanged(bool saveNow);
    bool moveAside(const std::string& path);
    bool readDocument(const std::string& path, Json::Value& out);
    std::string freeAsideName(const std::string& base) const;

    bool dirty_ = false;
    JsonConfigObserver* observer_ = nullptr;
    std::string configPath_;
    std::string tempPath_;
    std::string dir_;
    std::string key_;
    FileOps* ops_;
    Json::Value root_{Json::objectValue};
    bool warnedMemoryOnly_ = false;
    bool saveBlocked_ = false; // a damaged file could not be moved aside
};
