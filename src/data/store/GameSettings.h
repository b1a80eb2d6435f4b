#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/store/JsonConfigMan.h"
#include "data/store/SettingsKeys.h"

class FileOps;

// Where the process's settings live and what a new file starts with. The platform fills it at
// start-up; tests point it at a temporary directory.
struct SettingsEnvironment {
    std::string writableDir;               // the settings directory; "" keeps everything in memory
    std::function<std::string()> deviceId; // asked when a file is started, or its stored id is damaged
    std::string appVersion;                // stored in a new file; the build's when empty
    std::string key;                       // the settings key; the build's when empty
    FileOps* fileOps = nullptr;            // the real file system when null
};

// The settings store the game uses: typed values by key with the defaults of every key, the coin
// and diamond balances, and the file behind them. Loading happens in the constructor. One game
// thread uses it; nothing here locks.
//
// The career manager keeps its records as JSON text in string values (getStringForKey /
// setStringForKey with the record's compact text), batching with saveNow = false and calling
// saveIfDirty when a screen closes.
class GameSettings final : public JsonConfigObserver {
  public:
    explicit GameSettings(SettingsEnvironment environment);

    // The process's store. install() creates it at start-up (before anything reads a setting) and
    // replaces any earlier one; before that, getInstance() hands out a memory-only store that logs
    // that nothing will be saved.
    static GameSettings* getInstance();
    static GameSettings& install(SettingsEnvironment environment);
    static void uninstall(); // tests

    bool getBoolForKey(std::string_view key) const { return store_.getBoolForKey(key); }
    int getIntForKey(std::string_view key) const { return store_.getIntForKey(key); }
    float getFloatForKey(std::string_view key) const { return store_.getFloatForKey(key); }
    double getDoubleForKey(std::string_view key) const { return store_.getDoubleForKey(key); }
    std::string getStringForKey(std::string_view key) const { return store_.getStringForKey(key); }

    void setBoolForKey(std::string_view key, bool value, bool saveNow) { store_.setBoolForKey(key, value, saveNow); }
    void setIntForKey(std::string_view key, int value, bool saveNow) { store_.setIntForKey(key, value, saveNow); }
    void setFloatForKey(std::string_view key, float value, bool saveNow) { store_.setFloatForKey(key, value, saveNow); }
    void setDoubleForKey(std::string_view key, double value, bool saveNow) {
        store_.setDoubleForKey(key, value, saveNow);
    }
    void setStringForKey(std::string_view key, const std::string& value, bool saveNow) {
        store_.setStringForKey(key, value, saveNow);
    }

    // Writes now / only when something is pending. False when the write failed (logged; the old
    // file is kept and the changes stay pending).
    bool save() { return store_.save(); }
    bool saveIfDirty() { return store_.saveIfDirty(); }
    bool isDirty() const { return store_.isDirty(); }
    // Keeps the unreadable value of `key` beside the file before it is replaced (JsonConfigMan).
    bool setAside(std::string_view key) { return store_.setAside(key); }

    // A device id the check-in server takes: 1..256 printable characters without blanks.
    static bool isUsableDeviceId(std::string_view id);

    // Balances, clamped into 0..INT_MAX so callers may truncate them to int.
    double getCoinsCount() const;
    double getDiamondsCount() const;
    // Adds `delta` (negative to spend, after the caller compared the balance with the price); the
    // balance never goes below zero nor above INT_MAX.
    void addCoins(int delta, bool saveNow);
    void addDiamonds(int delta, bool saveNow);

    InitResult initResult() const { return initResult_; }
    const JsonConfigMan& store() const { return store_; }

    // JsonConfigObserver
    void jsonConfigInited(InitResult result) override;
    int defaultIntValForKey(std::string_view key) const override;
    float defaultFloatValForKey(std::string_view key) const override;
    bool defaultBoolValForKey(std::string_view key) const override;
    double defaultDoubleValForKey(std::string_view key) const override;
    std::string defaultStringValForKey(std::string_view key) const override;

  private:
    double balance(std::string_view key) const;
    void addBalance(std::string_view key, int delta, bool saveNow);

    SettingsEnvironment env_;
    JsonConfigMan store_;
    InitResult initResult_ = InitResultNoFile;
};
