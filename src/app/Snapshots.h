#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace engine {
class Director;
}

// `--snapshot FRAME:FILE`: the screen at a given frame saved as a JPEG (a PNG for a .png name), so a screen can be
// compared frame for frame between two builds or two asset trees.
struct Snapshot {
    uint64_t frame = 0;
    std::string file;
};

// Adds the repeatable --snapshot option to `app`.
void AddSnapshotOption(CLI::App& app, std::vector<Snapshot>& snapshots);

// Saves each snapshot when its frame has run, for as long as it lives.
class SnapshotTaker {
  public:
    SnapshotTaker(engine::Director& director, std::vector<Snapshot> snapshots);
    ~SnapshotTaker();
    SnapshotTaker(const SnapshotTaker&) = delete;
    SnapshotTaker& operator=(const SnapshotTaker&) = delete;

  private:
    engine::Director& director_;
    std::vector<Snapshot> pending_;
};
