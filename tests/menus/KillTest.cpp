// Spending under SIGKILL. A child process plays a fixed script through the real screens, headless:
// buys on the team screen, upgrades, buys a match item, plays cup matches (won, lost), pays for a
// cup reset and buys a coin pack from the simulated store. It is killed at random moments, many
// times, each time from the same fresh file. After every kill the file must read as the state
// after some whole step of the script: every payment with its body, mask, ball, skill, level, item
// or reset, every reward with its result, no balance below zero. scripts/kill-menus runs it for
// 500 kills (KB_KILL_ROUNDS); the suite runs 12.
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
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KillChild.h"
#include "base/Log.h"
#include "base/MainQueue.h"
#include "data/GameDataMgr.h"
#include "data/LanguageUtil.h"
#include "data/store/GameSettings.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/TempDir.h"
#include "match_view/SettingsSoundSwitches.h"
#include "menus/CupMissionLayer.h"
#include "menus/GameFlow.h"
#include "menus/GameItemLayer.h"
#include "menus/HomeScene.h"
#include "menus/PurchaseBoxes.h"
#include "menus/RewardLayer.h"
#include "menus/ShopLayer.h"
#include "menus/TeamLayer.h"
#include "platform/DesktopPlatform.h"
#include "platform/FileUtil.h"
#include "platform/PurchaseUtil.h"
#include "sound/SoundManager.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusNavigator.h"

using namespace engine;

namespace {

constexpr long kSeed = 41;
constexpr int kStartCoins = 20000;
constexpr int kStartDiamonds = 500;

SettingsEnvironment Environment(const std::string& dir) {
    SettingsEnvironment env;
    env.writableDir = dir;
    env.deviceId = [] { return std::string("kill-test"); };
    return env;
}

// What spending changes, read from the file as a new launch reads it: balances, what is owned,
// levels, item counts, the cup run and its resets. (Which body is fielded and what it wears is
// saved on its own and is not a payment.)
std::string Summary(const std::string& dir) {
    GameSettings s(Environment(dir));
    GameDataMgr c(s, 1);
    std::ostringstream o;
    o << "coins " << s.getCoinsCount() << " diamonds " << s.getDiamondsCount() << " owned";
    for (const auto& b : c.shopBodies)
        o << (b.bought ? " b" + b.id : "");
    for (const auto& m : c.shopMasks)
        o << (m.bought ? " m" + m.id : "");
    for (const auto& k : c.shopSkills)
        o << (k.bought ? " s" + k.id : "");
    for (const auto& b : c.shopBalls)
        o << (b.bought ? " l" + b.id : "");
    o << " levels";
    for (const auto& p : c.profiles)
        o << " " << p.bodyId << ":" << p.level;
    o << " items";
    for (const auto& i : c.gameItems)
        o << " " << i.count;
    o << " cup";
    for (const auto& st : c.getCupStages())
        o << " " << st.getCupState();
    o << " resets " << s.getIntForKey(SettingsKey::kCupResetsLeft) << " best " << c.getCupStageMaxLevel();
    return o.str();
}

// The match the script plays: it ends as soon as it is shown, won or lost as the script says.
class InstantMatch : public Scene {
  public:
    InstantMatch(std::function<void(const MatchExit&)> finished, bool win)
        : finished_(std::move(finished)), win_(win) {}
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        scheduleOnce(
            [this](float) {
                MatchResult r;
                r.stars = win_ ? 3 : 0;
                r.score = win_ ? 5 : 0;
                finished_({r, false});
            },
            0.1f, "instant-match");
    }

  private:
    std::function<void(const MatchExit&)> finished_;
    bool win_;
};

// The child: the game's screens over the file in `dir`, driven by taps on their real buttons.
class Script {
  public:
    Script(const std::string& dir, int journal)
        : engine_({1280, 720}, KB_ASSETS_ROOT, {"phone-en"}), journal_(journal), dir_(dir) {
        SetLogSink(nullptr);
        PlatformConfig config;
        config.dataDir = dir;
        config.assetsRoot = KB_ASSETS_ROOT;
        config.storeDelaySeconds = 0.02;
        DesktopPlatform::install(config);
        settings_ = &GameSettings::install(DesktopPlatform::current().settingsEnvironment());
        LanguageUtil::getInstance()->setAssetReader(FileUtil::contentOfFileInResource);
        LanguageUtil::getInstance()->setLanguage(lang_en);
        switches_ = std::make_unique<SettingsSoundSwitches>(*settings_);
        sound_ = std::make_unique<SoundManager>(engine_.audio(), *switches_);
        SoundManager::install(sound_.get());
        career_ = &GameDataMgr::install(*settings_, kSeed, LanguageUtil::getInstance());
        flow_ = std::make_unique<GameFlow>(*career_);
        flow_->setMatchFactory([this](std::function<void(const MatchExit&)> finished) {
            return RefPtr<Scene>(new InstantMatch(std::move(finished), nextWin_));
        });
        PurchaseUtil::getInstance()->setPresenter(&boxes_);
    }

    void run() {
        step(); // the start
        home();
        room();
        tap(home()->getTeamButton());
        seconds(0.9);
        TeamLayer* team = dynamic_cast<TeamLayer*>(home()->getTeamLayer());
        buyOnTeam(team, TeamLayer::tab_bodies, "05");
        buyOnTeam(team, TeamLayer::tab_masks, "07");
        buyOnTeam(team, TeamLayer::tab_balls, "02");
        buyOnTeam(team, TeamLayer::tab_skills, "01");
        tap(team->tabButton(TeamLayer::tab_bodies));
        for (int i = 0; i < 2; ++i) {
            tap(team->getUpgradeButton());
            step();
            seconds(0.6);
            dismissDialogs();
        }
        tap(home()->getBackButton());
        seconds(0.5);
        // A won cup match, with a match item bought before it.
        playCup(true, true);
        // A lost one, then the paid reset.
        playCup(false, false);
        CupMissionLayer* cup = openCup();
        tap(cup->getResetButton());
        seconds(0.4);
        confirm();
        step();
        closeTop(cup);
        // A coin pack.
        tap(home()->getCoinsPlus());
        seconds(0.4);
        ShopLayer* shop = shown<ShopLayer>().back();
        tap(shop->card(0));
        for (int i = 0; i < 200 && settings_->getCoinsCount() == before_; ++i)
            waitReal(1);
        step();
        _exit(0);
    }

  private:
    HomeScene* home() {
        if (!HomeScene::running()) {
            engine_.director().runWithScene(HomeScene::scene(init_view_door));
            frames(2);
        }
        return HomeScene::running();
    }
    void room() {
        tap(home()->getPlayButton());
        seconds(0.6);
    }
    void buyOnTeam(TeamLayer* team, int tab, const std::string& id) {
        tap(team->tabButton(tab));
        for (int i = 0; i < team->cardCount(tab); ++i)
            if (team->priceButton(tab, i) && itemId(tab, i) == id) {
                tap(team->priceButton(tab, i));
                step();
                return;
            }
    }
    std::string itemId(int tab, int i) {
        switch (tab) {
        case TeamLayer::tab_bodies:
            return career_->shopBodies[size_t(i)].id;
        case TeamLayer::tab_masks:
            return career_->shopMasks[size_t(i)].id;
        case TeamLayer::tab_skills:
            return career_->shopSkills[size_t(i)].id;
        default:
            return career_->shopBalls[size_t(i)].id;
        }
    }
    CupMissionLayer* openCup() {
        tap(home()->getCupFrame());
        seconds(0.4);
        return shown<CupMissionLayer>().back();
    }
    void playCup(bool win, bool buyItem) {
        CupMissionLayer* cup = openCup();

        for (size_t i = 0; i < career_->getCupStages().size(); ++i)
            if (career_->getCupStages()[i].getCupState() == GameStage::cup_state_current) {
                tap(cup->stageSprite(int(i)));
                break;
            }
        seconds(0.4);
        GameItemLayer* items = shown<GameItemLayer>().back();
        if (buyItem) {
            tap(items->buyButton(0));
            step();
        }
        nextWin_ = win;
        HomeScene* before = home();
        tap(items->getPlayButton());
        // The loading scene, the match, back home to the cup list with the result applied.
        const auto back = [&] {
            HomeScene* now = HomeScene::running();
            return now && now != before && !shown<CupMissionLayer>().empty();
        };
        for (int i = 0; i < 200 && !back(); ++i)
            frames(2);
        step();
        seconds(0.5);
        for (RewardLayer* r : shown<RewardLayer>())
            r->removeFromParent();
        frames(1);
        closeTop(shown<CupMissionLayer>().back());
    }
    void confirm() {
        seconds(0.35);
        std::vector<EzDialog*> d = shown<EzDialog>();
        if (!d.empty())
            tap(d.back()->getRightButton());
        seconds(0.35);
    }
    void dismissDialogs() {
        for (TeamDialog* d : shown<TeamDialog>())
            d->removeFromParent();
        frames(1);
    }
    void closeTop(NoTouchLayer* layer) {
        layer->animateToExit();
        seconds(0.4);
    }
    template <typename T> std::vector<T*> shown() { return kill_child::Shown<T>(engine_.director()); }
    // A step is over: its state is on disk. A recording run writes the state a new launch would
    // read now, one line a step.
    void step() {
        before_ = settings_->getCoinsCount();
        ++steps_;
        if (journal_ < 0)
            return;
        const std::string line = Summary(dir_) + "\n";
        if (write(journal_, line.data(), line.size()) != ssize_t(line.size()))
            _exit(3);
    }
    void tap(const Node* n) {
        if (!n)
            _exit(4);
        engine_.tap(FocusNavigator::pressPoint(*n));
    }
    void frames(int n) { engine_.runFrames(n); }
    void seconds(double s) { engine_.runSeconds(s); }
    void waitReal(int ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        frames(1);
    }

    HeadlessEngine engine_;
    int journal_;
    std::string dir_;
    GameSettings* settings_ = nullptr;
    std::unique_ptr<SettingsSoundSwitches> switches_;
    std::unique_ptr<SoundManager> sound_;
    GameDataMgr* career_ = nullptr;
    std::unique_ptr<GameFlow> flow_;
    PurchaseBoxes boxes_;
    bool nextWin_ = true;
    int steps_ = 0;
    double before_ = 0;
};

// A fresh file: the balances the script spends from, and no free reset today.
void MakeStartFile(const std::string& dir) {
    GameSettings s(Environment(dir));
    GameDataMgr c(s, kSeed);
    s.setBoolForKey(SettingsKey::kStarterRewardTaken, true, false);
    s.setBoolForKey(SettingsKey::kTeamUnlocked, true, false);
    s.setBoolForKey(SettingsKey::kRankUnlocked, true, false);
    s.setBoolForKey(SettingsKey::kCupUnlocked, true, false);
    s.setIntForKey(SettingsKey::kCupResetsLeft, 0, false);
    s.setDoubleForKey(SettingsKey::kCoins, kStartCoins, false);
    s.setDoubleForKey(SettingsKey::kDiamonds, kStartDiamonds, true);
}

// Runs this test binary again as the script's child.
pid_t SpawnChild(const std::string& dir, const std::string& journal) {
    return kill_child::Spawn("KillChild.RunsTheScript",
                             {{"KB_KILL_CHILD_DIR", dir}, {"KB_KILL_CHILD_JOURNAL", journal}});
}

} // namespace

// Does its work only as the kill test's child.
TEST(KillChild, RunsTheScript) {
    const char* dir = std::getenv("KB_KILL_CHILD_DIR");
    const char* journal = std::getenv("KB_KILL_CHILD_JOURNAL");
    if (!dir || !journal)
        GTEST_SKIP() << "run by the kill test";
    const int fd = *journal ? open(journal, O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
    Script(dir, fd).run();
}

TEST(KillTest, AKillAnywhereLeavesTheFileAtTheEndOfAWholeStep) {
    SetLogSink(nullptr);
    TempDir temp;
    const std::string start = temp.dir() + "start/", play = temp.dir() + "play/", journal = temp.file("journal");
    std::filesystem::create_directories(start);
    MakeStartFile(start);

    // A whole run first, recording the state after each step and how long the run takes.
    kill_child::CopyDir(start, play);
    std::vector<std::string> valid{Summary(play)};
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t whole = SpawnChild(play, journal);
    ASSERT_GT(whole, 0);
    int status = 0;
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the script failed: " << status;
    const double runUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    {
        std::ifstream in(journal);
        for (std::string line; std::getline(in, line);)
            if (line != valid.back())
                valid.push_back(line);
    }
    // Every purchase, upgrade, cup result, reset and pack changed what is on disk.
    ASSERT_GE(valid.size(), 12u) << "the script stopped early; it reached:\n"
                                 << [&] {
                                        std::string all;
                                        for (const auto& v : valid)
                                            all += v + "\n";
                                        return all;
                                    }();
    EXPECT_EQ(valid.back(), Summary(play));

    std::mt19937 rng(std::random_device{}());
    std::uniform_real_distribution<double> when(0.0, runUs);
    const int rounds = kill_child::Rounds("KB_KILL_ROUNDS", 12);
    std::set<size_t> reached;
    for (int round = 0; round < rounds; ++round) {
        kill_child::CopyDir(start, play);
        const pid_t child = SpawnChild(play, "");
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(when(rng))));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        GameSettings check(Environment(play));
        ASSERT_EQ(check.initResult(), JsonConfigObserver::InitResultLoaded) << "round " << round;
        EXPECT_GE(check.getCoinsCount(), 0);
        EXPECT_GE(check.getDiamondsCount(), 0);
        const std::string now = Summary(play);
        const auto at = std::find(valid.begin(), valid.end(), now);
        ASSERT_NE(at, valid.end()) << "round " << round << " left a state no whole step ends in: " << now;
        reached.insert(size_t(at - valid.begin()));
    }
    // The kills land all over the script, not only before or after it.
    EXPECT_GE(reached.size(), std::min<size_t>(3, valid.size())) << "the kills all left the same state";
    std::printf("kill test: %d kills over %zu steps, %zu of the steps' states left on disk\n", rounds, valid.size() - 1,
                reached.size());
}
