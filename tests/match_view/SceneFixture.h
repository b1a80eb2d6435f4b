#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Tick.h"
#include "data/GameDataMgr.h"
#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/Frames.h"
#include "harness/TempDir.h"
#include "match_view/SettingsSoundSwitches.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/SoccerScene.h"
#include "platform/DesktopPlatform.h"
#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "sound/SoundManager.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

// The log lines of the running test (the sink is a plain function).
inline std::vector<std::string>* g_sceneLog = nullptr;

// The real thing, headless: the engine over the generated assets, the settings file and the
// career in a temporary directory, the desktop bridge writing into it, the sound manager on the
// recording audio engine with the settings' switches.
// An order the gestures sent the controlled footballer.
struct SentOrder {
    int msg;
    Vector2 point;            // a move's target, a kick's vector
    const PlayerBase* target; // an attack's or a pass's footballer
};

class SceneTest : public ::testing::Test {
  public:
    SceneTest()
        : engine({1280, 720}, KB_ASSETS_ROOT, {"phone-en"}), settings(environment()), career(settings, 3),
          switches(settings), sound(engine.audio(), switches) {
        g_sceneLog = &log;
        SetLogSink([](const char* line) { g_sceneLog->emplace_back(line); });
        PlatformConfig config;
        config.dataDir = temp.dir() + "data";
        DesktopPlatform::install(config);
        SoundManager::install(&sound);
    }
    ~SceneTest() override {
        if (engine.director().getRunningScene())
            engine.director().getRunningScene()->removeAllChildren();
        engine.runFrames(1);
        SoundManager::install(nullptr);
        DesktopPlatform::uninstall();
        SetLogSink(nullptr);
        g_sceneLog = nullptr;
    }

    SettingsEnvironment environment() {
        SettingsEnvironment env;
        env.writableDir = temp.dir();
        env.deviceId = [] { return std::string("scene-test-device"); };
        env.appVersion = "9.9.9";
        return env;
    }

    // A match of a mission stage of this career, set up as the mission screen would.
    SceneMatchSetup missionSetup(int stageId, long seed, bool autopilot = true) {
        GameStage* stage = career.getStage(stageId);
        EXPECT_TRUE(stage) << stageId;
        EXPECT_TRUE(career.prepareRace(race_mode_mission, *stage));
        SceneMatchSetup setup;
        EXPECT_TRUE(PrepareSceneMatch(career, seed, setup));
        setup.autopilot = autopilot;
        setup.onExit = [this](SceneExit where, const MatchResult&) { exits.push_back(where); };
        setup.onResult = [this](const MatchResult& r) {
            // Reported after the payout is saved, before any overlay shows it.
            resultCoins.push_back(settings.getCoinsCount());
            resultStars.push_back(r.stars);
        };
        return setup;
    }

    // Builds the scene and makes it the running one; the next frame enters it.
    SoccerScene* run(SceneMatchSetup setup) {
        engine::RefPtr<engine::Scene> s = SoccerScene::scene(std::move(setup));
        EXPECT_TRUE(s);
        if (!s)
            return nullptr;
        if (engine.director().getRunningScene())
            engine.director().replaceScene(s);
        else
            engine.director().runWithScene(s);
        root = s;
        scene = static_cast<SoccerScene*>(s->getChildren().front().get());
        return scene;
    }

    void frames(int n) { engine.runFrames(n); }
    // Runs frames until `done` holds; false when `limit` frames pass first.
    bool framesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            engine.runFrames(1);
        }
        return done();
    }
    int effects(const std::string& name) {
        int n = 0;
        for (const auto& c : engine.audio().calls())
            n += c.op == "playEffect" && c.name == name;
        return n;
    }
    bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    // The running match's field players: red's first three and blue's first.
    void pickFootballers(PlayerBase*& me, PlayerBase*& mate, PlayerBase*& other, PlayerBase*& opponent) {
        SoccerPitch& p = scene->pitch();
        for (PlayerBase* r : p.RedTeam()->Members())
            if (!r->IsGoalKeeper())
                (me ? (mate ? other : mate) : me) = r;
        for (PlayerBase* b : p.BlueTeam()->Members())
            if (!b->IsGoalKeeper() && !opponent)
                opponent = b;
    }
    // Every order the running match's gestures send goes to `out`.
    void recordOrders(std::vector<SentOrder>& out) {
        scene->session().Gestures().SetSentHook([&out](const PlayerBase*, int msg, const void* extra) {
            SentOrder s{msg, {}, nullptr};
            if (msg == msg_ctrl_move_to || msg == msg_ctrl_rush_to || msg == msg_ctrl_shoot ||
                msg == msg_ctrl_kick_to_space || msg == msg_ctrl_dash_attack)
                s.point = *static_cast<const Vector2*>(extra);
            else
                s.target = static_cast<const PlayerBase*>(extra);
            out.push_back(s);
        });
    }

    TempDir temp;
    engine::HeadlessEngine engine;
    GameSettings settings;
    GameDataMgr career;
    SettingsSoundSwitches switches;
    SoundManager sound;
    engine::RefPtr<engine::Scene> root;
    SoccerScene* scene = nullptr;
    std::vector<SceneExit> exits;
    std::vector<double> resultCoins; // the balance when each result was reported
    std::vector<int> resultStars;
    std::vector<std::string> log;
};
