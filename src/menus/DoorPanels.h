#pragma once

#include "engine/core/Menu.h"
#include "engine/core/Node.h"

// The two information panels that slide in at the door: more games (left) and about (right).
class MoreNode : public engine::Node {
  public:
    static engine::RefPtr<MoreNode> create();
    void btnMoreGameCallback();
    void btnDownloadCallback();
    engine::MenuItem* getMoreGamesButton() const { return more_; }
    engine::MenuItem* getDownloadButton() const { return download_; }

  private:
    bool init();
    engine::MenuItem* more_ = nullptr;
    engine::MenuItem* download_ = nullptr;
};

class AboutNode : public engine::Node {
  public:
    static engine::RefPtr<AboutNode> create();
    const std::string& versionText() const { return version_; }

  private:
    bool init();
    std::string version_;
};
