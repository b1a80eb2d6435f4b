/*
 * Turns repeated FRAME:FILE options into a list, then saves each picture from a scheduler callback
 * that runs every frame. An entry leaves the list when its frame comes up, even if the write
 * failed.
 */
#include "app/Snapshots.h"

#include "base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

void AddSnapshotOption(CLI::App& app, std::vector<Snapshot>& snapshots) {
    app.add_option_function<std::vector<std::string>>(
           "--snapshot",
           [&snapshots](const std::vector<std::string>& specs) {
               for (const std::string& s : specs) {
                   const std::size_t colon = s.find(':');
                   snapshots.push_back({std::stoull(s.substr(0, colon)), s.substr(colon + 1)});
               }
           },
           "Save the screen at frame N as FILE, a JPEG or a .png (N:FILE, repeatable)")
        ->check([](const std::string& s) -> std::string {
            // The first character that is not a digit must be the first colon, so later colons
            // belong to the file name: "12:a:b.png" is frame 12, file "a:b.png". Twelve digits at
            // most keep stoull from overflowing, here and in the option's callback.
            const std::size_t colon = s.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == s.size() ||
                s.find_first_not_of("0123456789") != colon || s.substr(0, colon).size() > 12)
                return "expected FRAME:FILE with a frame number from 1";
            return std::stoull(s.substr(0, colon)) == 0 ? "frames count from 1" : "";
        });
}

SnapshotTaker::SnapshotTaker(engine::Director& director, std::vector<Snapshot> snapshots)
    : director_(director), pending_(std::move(snapshots)) {
    if (pending_.empty())
        return;
    // Timers are the last pass before a frame draws: what is saved is what frame N shows.
    director_.scheduler().schedule(
        [this](float) {
            const uint64_t frame = director_.getFrameCount();
            // Frames are compared for equality, so an entry whose frame is already past stays
            // pending unsaved.
            std::erase_if(pending_, [&](const Snapshot& s) {
                if (s.frame != frame)
                    return false;
                if (!director_.saveSnapshot(s.file))
                    KbLog("snapshot: cannot write \"%s\"", s.file.c_str());
                return true;
            });
        },
        this, 0.0f, engine::Scheduler::kRepeatForever, 0.0f, false, "app-snapshots");
}

SnapshotTaker::~SnapshotTaker() {
    // The callback holds this pointer, so it must go before the object does.
    director_.scheduler().unscheduleAllForTarget(this);
}
