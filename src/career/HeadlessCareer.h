#pragma once

#include <memory>
#include <string>

class GameDataMgr;
class GameSettings;

// The career of headless runs: the player's own save, read and never written, or a fresh one.
class HeadlessCareer {
  public:
    HeadlessCareer();
    ~HeadlessCareer();
    HeadlessCareer(const HeadlessCareer&) = delete;
    HeadlessCareer& operator=(const HeadlessCareer&) = delete;

    // Builds the career from the settings file in `dataDir` ("settings.json", or its twin when
    // only that is there); "" or a directory without a file gives a fresh career. The file is
    // only read: the career lives in memory, so nothing a run does reaches the player's save.
    // False with a one-line reason when there is a file that cannot be read as settings.
    bool open(const std::string& dataDir, std::string& error);

    GameDataMgr& career() { return *career_; }

  private:
    std::unique_ptr<GameSettings> settings_;
    std::unique_ptr<GameDataMgr> career_;
};
