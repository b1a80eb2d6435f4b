// Every name the game loads, loaded the way the game loads it: through the engine's own caches
// and loaders on the headless backend, from the tree the build generated. A loader that logs a
// problem fails the test too, so a document the engine would half-read does not slip through.

#include "AssetList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "engine/core/Animation.h"
#include "engine/core/ArmatureData.h"
#include "engine/core/AudioFiles.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/ParticleBurst.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/headless/HeadlessEngine.h"

namespace {

// Lines logged while a test runs. They sit in a function static because the sink is a plain
// function with no fixture to write into, so capture and the tests meet here.
std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

void capture(const char* line) {
    // Stored as a std::string copy, so the logger's buffer need only last for the call.
    logLines().push_back(line);
}

class EngineLoad : public ::testing::Test {
  protected:
    // The lines outlive a single test, so they are emptied before the sink goes in; otherwise one
    // test's messages would fail the next. engine_ is already built by now, so what its
    // constructor logs is not captured.
    void SetUp() override {
        logLines().clear();
        SetLogSink(capture);
    }
    // Runs before engine_ is destroyed, so messages from its shutdown do not reach capture.
    void TearDown() override { SetLogSink(nullptr); }

    engine::HeadlessEngine engine_{{1280, 720}, KB_ASSETS_ROOT, {"phone-en"}};
};

} // namespace

TEST_F(EngineLoad, EveryNameOfTheListLoadsThroughTheEngine) {
    engine::Director& d = engine_.director();
    auto list = ReadAssetList(KB_ASSET_LIST);
    // ReadAssetList returns an empty list when it cannot open the file, and the loops below would
    // then pass without checking anything.
    ASSERT_GT(list.size(), 1000u);

    // The game loads sheets before it names their frames, armature files before their armatures.
    for (const auto& e : list) {
        if (e.kind == "sheet") {
            EXPECT_TRUE(d.spriteFrameCache().addSpriteFramesWithFile(e.name)) << e.name;
        } else if (e.kind == "armature-file") {
            EXPECT_TRUE(d.armatureDataStore().addArmatureFile(e.name)) << e.name;
        }
    }
    std::string failures;
    // Problems of the second pass are gathered and reported together, so one run names each broken
    // entry instead of stopping at the first.
    auto fail = [&](const AssetEntry& e, const std::string& why) {
        failures += e.kind + " " + e.name + ": " + why + "\n";
    };
    for (const auto& e : list) {
        const std::string& k = e.kind;
        if (k == "image") {
            if (!d.textureCache().addImage(e.name))
                fail(e, "no texture");
        } else if (k == "frame") {
            auto f = d.spriteFrameCache().getSpriteFrameByName(e.name);
            if (!f || f->isBlank())
                fail(e, "no frame");
        } else if (k == "image-or-frame") {
            // The frame is tried first; the texture cache is asked only when no sheet defines the
            // name.
            if (!d.spriteFrameCache().getSpriteFrameByName(e.name) && !d.textureCache().addImage(e.name))
                fail(e, "neither a frame nor a texture");
        } else if (k == "anim") {
            FrameRange r;
            if (!ReadFrameRange(e.notes, r))
                continue; // named but never cached
            auto a = engine::cacheAnimationWithSpriteFrameNames(e.name, r.pattern, r.first, r.last, 0.1f);
            // Both ends of the range count: 1..8 must give 8 frames, so an animation that lost a
            // frame on the way is caught here.
            if (!a || a->getFrames().size() != static_cast<size_t>(r.last - r.first + 1)) {
                fail(e, "not built");
                continue;
            }
            for (const auto& f : a->getFrames())
                if (!f.frame || f.frame->isBlank())
                    fail(e, "a blank frame would stand in for " + (f.frame ? f.frame->name : std::string("?")));
        } else if (k == "armature") {
            if (!d.armatureDataStore().getArmatureData(e.name))
                fail(e, "no armature data");
        } else if (k == "movement" || k == "frame-event") {
            std::string owner = ReadOwner(e.notes), movement = e.name;
            // A frame event's owner names both parts: "in hero/run; ..." gives "hero/run", split
            // into movement "run" and owner "hero". The movement has to be cut out first, because
            // the next line shortens owner.
            if (k == "frame-event") {
                movement = owner.substr(owner.find('/') + 1);
                owner = owner.substr(0, owner.find('/'));
            }
            auto data = d.armatureDataStore().getArmatureData(owner);
            const engine::ArmatureMovementData* m = data ? data->movement(movement) : nullptr;
            if (!m) {
                fail(e, "no movement " + movement + " in " + owner);
            } else if (k == "frame-event") {
                // The event must occur once in the movement's list: none means it would not fire,
                // two that it fires twice in a loop.
                int n = 0;
                for (const auto& ev : m->events)
                    n += ev.name == e.name;
                if (n != 1)
                    fail(e, "fires " + std::to_string(n) + " times a loop");
            }
        } else if (k == "bmfont") {
            if (!d.bitmapFontCache().font(e.name))
                fail(e, "no font");
        } else if (k == "particle") {
            if (!engine::ParticleBurst::create(e.name))
                fail(e, "no burst");
        } else if (k == "sound" || k == "music") {
            // Audio is checked only for presence, under the file name the engine derives from the
            // listed one; nothing is decoded.
            if (!d.assetFiles().exists(engine::AudioFileFor(e.name)))
                fail(e, "no file " + engine::AudioFileFor(e.name));
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
    std::string logged;
    for (const auto& l : logLines())
        logged += l + "\n";
    // Lookups can succeed while a loader still complains, so a single captured line is enough to
    // fail.
    EXPECT_TRUE(logLines().empty()) << "the loaders reported:\n" << logged;
}

TEST_F(EngineLoad, EveryBodyDressedInEveryHeadKeepsAllItsFrames) {
    // The armature builder re-skins head displays by replacing the text before "-tou"; every
    // display of every body, with every head, must then name a frame the sheets define.
    engine::Director& d = engine_.director();
    const char* bodies[] = {"01", "02", "03", "04", "05", "06"};
    // 15 heads against 6 bodies make 90 pairings, and all their sheets are loaded before the first
    // lookup.
    const char* heads[] = {"01", "03", "04", "05", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17"};
    for (const char* b : bodies)
        ASSERT_TRUE(d.spriteFrameCache().addSpriteFramesWithFile(std::string("players/man_") + b + "_body.plist"));
    for (const char* h : heads)
        ASSERT_TRUE(d.spriteFrameCache().addSpriteFramesWithFile(std::string("players/man_") + h + "_head.plist"));
    for (const char* b : bodies) {
        std::string file = std::string("players/man_") + b + ".json";
        ASSERT_TRUE(d.armatureDataStore().addArmatureFile(file));
        auto data = d.armatureDataStore().getArmatureData("player_animation");
        ASSERT_TRUE(data);
        for (const char* h : heads)
            for (const auto& bone : data->bones)
                for (const auto& disp : bone.displays) {
                    // With head 07, "man01-tou1.png" becomes "man07-tou1.png". A display without
                    // "-tou" is looked up under its own name, whichever head is on.
                    std::string frame = disp.frame;
                    if (auto pos = frame.find("-tou"); pos != std::string::npos)
                        frame = std::string("man") + h + frame.substr(pos);
                    auto f = d.spriteFrameCache().getSpriteFrameByName(frame);
                    EXPECT_TRUE(f && !f->isBlank()) << file << " head " << h << ": " << frame;
                }
        // The body files are all looked up under the one name player_animation, so each is removed
        // before the next is added, to keep the bodies apart.
        d.armatureDataStore().removeArmatureFile(file);
    }
}
