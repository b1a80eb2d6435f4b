// Real-money packs under SIGKILL. A child buys three packs through the real shops (headless), the
// simulated store taking 0 to 2 s to answer each and the purchase timing out after 1 s, so answers
// come in time, after the time-out, or not before the kill. It is killed at a random moment; then
// the game is launched again over its files, as a player would. What the store charged (its ledger)
// must be what the player has (the settings file), after the relaunch and after every later one:
// never lost, never twice. scripts/kill-store runs it for 500 kills (KB_LEDGER_KILL_ROUNDS); the
// suite runs 20.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KillChild.h"
#include "base/Log.h"
#include "data/GameDataMgr.h"
#include "data/LanguageUtil.h"
#include "data/store/GameSettings.h"
#include "data/store/JsonText.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/TempDir.h"
#include "match_view/SettingsSoundSwitches.h"
#include "menus/GameFlow.h"
#include "menus/HomeScene.h"
#include "menus/PurchaseBoxes.h"
#include "menus/ShopLayer.h"
#include "platform/DesktopPlatform.h"
#include "platform/FileUtil.h"
#include "platform/PurchaseUtil.h"
#include "platform/SimulatedStore.h"
#include "sound/SoundManager.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusNavigator.h"

using namespace engine;

namespace {

constexpr int kStartCoins = 1000;
constexpr int kStartDiamonds = 10;
constexpr double kTimeout = 1.0;

PlatformConfig Config(const std::string& dir, double delay) {
    PlatformConfig config;
    config.dataDir = dir;
    config.assetsRoot = KB_ASSETS_ROOT;
    config.storeDelaySeconds = delay;
    config.storeTimeoutSeconds = kTimeout;
    return config;
}

// The child: the home scene and its two shops over the files in `dir`, three packs bought.
class Buyer {
  public:
    Buyer(const std::string& dir, double delay) : engine_({1280, 720}, KB_ASSETS_ROOT, {"phone-en"}) {
        SetLogSink(nullptr);
        DesktopPlatform::install(Config(dir, delay));
        settings_ = &GameSettings::install(DesktopPlatform::current().settingsEnvironment());
        LanguageUtil::getInstance()->setAssetReader(FileUtil::contentOfFileInResource);
        LanguageUtil::getInstance()->setLanguage(lang_en);
        switches_ = std::make_unique<SettingsSoundSwitches>(*settings_);
        sound_ = std::make_unique<SoundManager>(engine_.audio(), *switches_);
        SoundManager::install(sound_.get());
        career_ = &GameDataMgr::install(*settings_, 5, LanguageUtil::getInstance());
        flow_ = std::make_unique<GameFlow>(*career_);
        PurchaseUtil::getInstance()->setPresenter(&boxes_);
        // As the game's launch does: what an earlier run was charged is paid first.
        PurchaseUtil::getInstance()->creditApproved(true);
    }

    void run() {
        engine_.director().runWithScene(HomeScene::scene(init_view_door));
        engine_.runFrames(2);
        tap(HomeScene::running()->getPlayButton());
        engine_.runSeconds(0.6);
        buy(HomeScene::running()->getCoinsPlus(), {0, 3});
        buy(HomeScene::running()->getDiamondsPlus(), {1});
        // The answers still to come, late ones included.
        for (int i = 0; i < 600 && DesktopPlatform::current().store().approved().purchases.size() < 3; ++i)
            waitFrame();
        for (int i = 0; i < 60; ++i)
            waitFrame();
        _exit(0);
    }

  private:
    void buy(Node* plus, const std::vector<int>& cards) {
        tap(plus);
        engine_.runSeconds(0.5);
        ShopLayer* shop = shown<ShopLayer>().back();
        for (int card : cards) {
            tap(shop->card(card));
            // The waiting panel, then the result box, which the player closes.
            for (int i = 0; i < 600 && PurchaseUtil::getInstance()->isPending(); ++i) {
                waitFrame();
                for (MessageBox* box : shown<MessageBox>())
                    box->closePressed();
            }
            engine_.runSeconds(0.4);
        }
        shop->closePressed();
        engine_.runSeconds(0.5);
    }
    template <typename T> std::vector<T*> shown() { return kill_child::Shown<T>(engine_.director()); }
    void tap(const Node* n) {
        if (!n)
            _exit(4);
        engine_.tap(FocusNavigator::pressPoint(*n));
    }
    // A frame as a window paces it: an answer waits up to a frame for the game thread, as in play.
    void waitFrame() {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        engine_.runFrames(1);
    }

    HeadlessEngine engine_;
    GameSettings* settings_ = nullptr;
    std::unique_ptr<SettingsSoundSwitches> switches_;
    std::unique_ptr<SoundManager> sound_;
    GameDataMgr* career_ = nullptr;
    std::unique_ptr<GameFlow> flow_;
    PurchaseBoxes boxes_;
};

void MakeStartFile(const std::string& dir) {
    SettingsEnvironment env;
    env.writableDir = dir;
    env.deviceId = [] { return std::string("ledger-kill"); };
    GameSettings s(env);
    GameDataMgr c(s, 5);
    s.setBoolForKey(SettingsKey::kStarterRewardTaken, true, false);
    s.setBoolForKey(SettingsKey::kTeamUnlocked, true, false);
    s.setDoubleForKey(SettingsKey::kCoins, kStartCoins, false);
    s.setDoubleForKey(SettingsKey::kDiamonds, kStartDiamonds, true);
}

pid_t SpawnChild(const std::string& dir, double delay) {
    return kill_child::Spawn("LedgerKillChild.BuysThreePacks",
                             {{"KB_LEDGER_CHILD_DIR", dir}, {"KB_LEDGER_CHILD_DELAY", std::to_string(delay)}});
}

// What the store charged, read from its ledger file as an auditor would: every whole line.
struct Charged {
    long long coins = 0, diamonds = 0;
    int purchases = 0;
};
Charged ReadCharged(const std::string& dir) {
    Charged c;
    std::ifstream in(dir + "/store-ledger.jsonl");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        Json::Value line;
        if (!JsonText::parse(text.substr(at, end - at), line) || !line["product"].isString())
            continue;
        bool diamonds = false;
        int amount = 0;
        if (PurchaseUtil::packForProduct(line["product"].asString(), diamonds, amount)) {
            (diamonds ? c.diamonds : c.coins) += amount;
            ++c.purchases;
        }
    }
    return c;
}

// A launch of the game over `dir`, as far as money goes: the settings, then the store's approvals
// not yet consumed. Returns the balances the file holds afterwards.
std::pair<double, double> Relaunch(const std::string& dir) {
    DesktopPlatform::install(Config(dir, 0.0));
    GameSettings& s = GameSettings::install(DesktopPlatform::current().settingsEnvironment());
    EXPECT_EQ(s.initResult(), JsonConfigObserver::InitResultLoaded);
    PurchaseUtil::getInstance()->creditApproved(true);
    GameSettings reread(DesktopPlatform::current().settingsEnvironment());
    const std::pair<double, double> balances{reread.getCoinsCount(), reread.getDiamondsCount()};
    GameSettings::uninstall();
    DesktopPlatform::uninstall();
    return balances;
}

} // namespace

// Does its work only as the kill test's child.
TEST(LedgerKillChild, BuysThreePacks) {
    const char* dir = std::getenv("KB_LEDGER_CHILD_DIR");
    const char* delay = std::getenv("KB_LEDGER_CHILD_DELAY");
    if (!dir || !delay)
        GTEST_SKIP() << "run by the ledger kill test";
    Buyer(dir, std::atof(delay)).run();
}

TEST(LedgerKillTest, WhatTheStoreChargedIsCreditedOnceWhereverTheKillFalls) {
    SetLogSink(nullptr);
    TempDir temp;
    const std::string start = temp.dir() + "start/";
    std::filesystem::create_directories(start);
    MakeStartFile(start);

    // A whole run first, every answer after the time-out: each pack is charged and credited in the
    // run itself, the late answers with a toast, before any relaunch.
    {
        const std::string whole = temp.dir() + "whole/";
        kill_child::CopyDir(start, whole);
        const pid_t child = SpawnChild(whole, 1.5);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the script failed: " << status;
        const Charged charged = ReadCharged(whole);
        ASSERT_EQ(charged.purchases, 3);
        const std::pair<double, double> all{kStartCoins + charged.coins, kStartDiamonds + charged.diamonds};
        SettingsEnvironment env;
        env.writableDir = whole;
        {
            GameSettings file(env);
            EXPECT_EQ(std::make_pair(file.getCoinsCount(), file.getDiamondsCount()), all) << "paid in the run";
        }
        EXPECT_EQ(Relaunch(whole), all);
    }

    std::mt19937 rng(std::random_device{}());
    std::uniform_real_distribution<double> delays(0.0, 2.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int rounds = kill_child::Rounds("KB_LEDGER_KILL_ROUNDS", 20);
    // Children mostly wait on the store: a few run at once, a new one starting as each is killed.
    constexpr size_t kParallel = 6;
    struct Running {
        std::string dir;
        pid_t pid;
        std::chrono::steady_clock::time_point killAt;
    };
    std::vector<Running> running;
    int started = 0, finished = 0, charged = 0, paidAtRelaunch = 0;
    while (finished < rounds) {
        while (running.size() < kParallel && started < rounds) {
            const std::string dir = temp.dir() + "play" + std::to_string(started++) + "/";
            kill_child::CopyDir(start, dir);
            const double delay = delays(rng);
            // The child starts in well under a second; three purchases take about three delays.
            const double killAfter = unit(rng) * (0.8 + 3.2 * delay + 0.5);
            const pid_t pid = SpawnChild(dir, delay);
            ASSERT_GT(pid, 0);
            running.push_back(
                {dir, pid, std::chrono::steady_clock::now() + std::chrono::microseconds(long(killAfter * 1e6))});
        }
        const auto next = std::min_element(running.begin(), running.end(),
                                           [](const Running& a, const Running& b) { return a.killAt < b.killAt; });
        const Running r = *next;
        running.erase(next);
        std::this_thread::sleep_until(r.killAt);
        kill(r.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(r.pid, &status, 0), r.pid);
        ++finished;
        SCOPED_TRACE(r.dir);
        const Charged c = ReadCharged(r.dir);
        double before = 0;
        {
            SettingsEnvironment env;
            env.writableDir = r.dir;
            GameSettings file(env);
            ASSERT_EQ(file.initResult(), JsonConfigObserver::InitResultLoaded);
            before = file.getCoinsCount() + file.getDiamondsCount();
        }
        const std::pair<double, double> expected{kStartCoins + c.coins, kStartDiamonds + c.diamonds};
        EXPECT_EQ(Relaunch(r.dir), expected) << "charged = credited after the relaunch";
        EXPECT_EQ(Relaunch(r.dir), expected) << "and never twice";
        charged += c.purchases;
        paidAtRelaunch += before != expected.first + expected.second;
        std::filesystem::remove_all(r.dir);
    }
    std::printf("ledger kill test: %d kills, %d purchases charged, %d kills left one to be paid at the relaunch\n",
                rounds, charged, paidAtRelaunch);
}
