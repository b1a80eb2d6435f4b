// The home scene in the real engine: its views and moves, locks, counters, the first visit's hint,
// and the daily check-in against the reference server on 127.0.0.1.
#include "MenuTest.h"

#include <chrono>
#include <thread>

#include "engine/http/HttpClient.h"
#include "menus/DoorPanels.h"
#include "menus/GreetingLayer.h"
#include "menus/MissionLayer.h"
#include "menus/MusicLayer.h"
#include "menus/RankLayer.h"
#include "online/CheckinAwards.h"
#include "online/CheckinManager.h"
#include "online/CheckinServer.h"
#include "online/EzHttp.h"
#include "online/ResponseSigner.h"

using namespace engine;
using namespace menu_test;

namespace {

// Positional in the order starter, rank, team, cup. All default to false, so empty braces close
// everything, and {true, true, false, true} closes only the team room.
struct Unlocks {
    bool starter = false, rank = false, team = false, cup = false;
};

} // namespace

class HomeSceneTest : public MenuTest {
  protected:
    // Writes all four keys on each call, the false ones too, so a later call in the same test can
    // close again what an earlier one opened.
    void unlock(const Unlocks& u) {
        settings->setBoolForKey(SettingsKey::kStarterRewardTaken, u.starter, false);
        settings->setBoolForKey(SettingsKey::kRankUnlocked, u.rank, false);
        settings->setBoolForKey(SettingsKey::kTeamUnlocked, u.team, false);
        settings->setBoolForKey(SettingsKey::kCupUnlocked, u.cup, true);
    }
    // From the door into the room, the move finished.
    HomeScene* room(const Unlocks& u = {true, true, true, true}) {
        unlock(u);
        HomeScene* h = startHome();
        tap(h->getPlayButton());
        seconds(0.5);
        return h;
    }
};

// Follows one visit in order: the door, the move, the room with its message, then the tap-here
// pointer, which appears only once the message is closed. The exact list of texts and the count of
// pointers would both expose a hint given twice.
TEST_F(HomeSceneTest, PlayEntersTheRoomAndTheFirstVisitGetsItsHintOnce) {
    HomeScene* h = startHome();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->getState(), HomeScene::home_at_door);
    // A second press while the camera moves changes nothing: one hint, one move.
    tap(h->getPlayButton());
    EXPECT_TRUE(h->isMoving());
    tap(h->getPlayButton());
    seconds(0.5);
    EXPECT_EQ(h->getState(), HomeScene::home_room);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_049")});
    EXPECT_EQ(tipsMade(), 0);
    closeBox();
    EXPECT_EQ(tipsMade(), 1);
    // The pointer's copy of the missions frame opens the missions.
    std::vector<TutorialTipLayer*> tips = shown<TutorialTipLayer>();
    ASSERT_EQ(tips.size(), 1u);
    tap(tips[0]->getButton());
    frames(2);
    EXPECT_TRUE(h->getMissionLayer());
}

// One row per press from a view: where the scene ends up, the message it shows, the screen it
// opens. Every press is a finger on the real button; "twice" presses again mid-move.
TEST_F(HomeSceneTest, TheNavigationTable) {
    enum Press { play, about, more, back, esc, team, rank, missions, cup, music };
    struct Row {
        const char* name;
        Unlocks unlocks;
        bool fromRoom;
        Press press;
        bool twice;
        int state;
        const char* box; // LS id of the message shown, or null
        // Names the node class expected on screen, not the button: the About button leads left to
        // MoreNode and the More button right to AboutNode. An empty string means none of the five
        // screens. Null is not allowed here, since the loop builds a std::string from it.
        const char* opens;
    };
    const Unlocks none{true, false, false, false}, all{true, true, true, true};
    const Row rows[] = {
        {"about at the door", all, false, about, true, HomeScene::home_door_left, nullptr, "more"},
        {"more at the door", all, false, more, false, HomeScene::home_door_right, nullptr, "about"},
        {"back from the room", all, true, back, false, HomeScene::home_at_door, nullptr, ""},
        {"esc in the room", all, true, esc, true, HomeScene::home_at_door, nullptr, ""},
        {"team locked", none, true, team, false, HomeScene::home_room, "LS_046", ""},
        {"rank locked", none, true, rank, false, HomeScene::home_room, "LS_047", ""},
        {"cup locked", none, true, cup, false, HomeScene::home_room, "LS_048", ""},
        {"team open", all, true, team, true, HomeScene::home_team_room, nullptr, ""},
        {"rank open", all, true, rank, true, HomeScene::home_rank_room, nullptr, "rank"},
        {"missions", all, true, missions, false, HomeScene::home_room, nullptr, "missions"},
        {"music", all, true, music, false, HomeScene::home_room, nullptr, "music"},
    };
    // Each row starts its own home scene within the one fixture, so the view and open layers of
    // the row before do not carry over. The settings do, which is why a row sets all its locks
    // again.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HomeScene* h = r.fromRoom ? room(r.unlocks) : (unlock(r.unlocks), startHome());
        ASSERT_TRUE(h);
        const auto press = [&] {
            switch (r.press) {
            case play:
                return tap(h->getPlayButton());
            case about:
                return tap(h->getAboutButton());
            case more:
                return tap(h->getMoreButton());
            case back:
                return key(Key::Escape);
            case esc:
                return key(Key::Escape);
            case team:
                return tap(h->getTeamButton());
            case rank:
                return tap(h->getRankButton());
            case missions:
                return tap(h->getMissionsFrame());
            case cup:
                return tap(h->getCupFrame());
            case music:
                return tap(h->getMusicButton());
            }
        };
        press();
        if (r.twice)
            press();
        seconds(0.5);
        EXPECT_EQ(h->getState(), r.state);
        EXPECT_FALSE(h->isMoving());
        // Compares whole lists, so a row without a message id fails on any message at all, and a
        // locked row fails on a second one.
        EXPECT_EQ(boxTexts(), r.box ? std::vector<std::string>{text(r.box)} : std::vector<std::string>{});
        const std::string opens = r.opens;
        EXPECT_EQ(shown<MoreNode>().size(), opens == "more" ? 1u : 0u);
        EXPECT_EQ(shown<AboutNode>().size(), opens == "about" ? 1u : 0u);
        EXPECT_EQ(shown<RankLayer>().size(), opens == "rank" ? 1u : 0u);
        EXPECT_EQ(shown<MissionLayer>().size(), opens == "missions" ? 1u : 0u);
        EXPECT_EQ(shown<MusicLayer>().size(), opens == "music" ? 1u : 0u);
        // Back out the way a player would, and land at the door or in the room again.
        if (r.state == HomeScene::home_door_left || r.state == HomeScene::home_door_right ||
            r.state == HomeScene::home_rank_room || r.state == HomeScene::home_team_room) {
            tap(h->getBackButton());
            tap(h->getBackButton()); // mid-move: ignored
            seconds(0.5);
            EXPECT_EQ(h->getState(), r.fromRoom ? HomeScene::home_room : HomeScene::home_at_door);
            EXPECT_TRUE(shown<MoreNode>().empty() && shown<AboutNode>().empty() && shown<RankLayer>().empty());
        }
    }
}

// Touches down on the cup frame and lifts on the missions frame. The lift must not open the
// missions, because the touch began elsewhere, and the cup frame must lose its highlight.
TEST_F(HomeSceneTest, ACustomButtonFiresOnlyWhenReleasedOnItself) {
    HomeScene* h = room();
    const Vector2 cupAt = FocusNavigator::pressPoint(*h->getCupFrame());
    const Vector2 missionsAt = FocusNavigator::pressPoint(*h->getMissionsFrame());
    engine.touchDown(cupAt);
    EXPECT_EQ(h->getPressedButton(), HomeScene::press_cup);
    EXPECT_EQ(static_cast<Sprite*>(h->getCupFrame())->getTexture()->key(), "ui/frame_hl.png");
    engine.touchMove(missionsAt);
    engine.touchUp(missionsAt);
    seconds(0.4);
    EXPECT_TRUE(shown<MissionLayer>().empty());
    EXPECT_EQ(static_cast<Sprite*>(h->getCupFrame())->getTexture()->key(), "ui/frame.png");
    EXPECT_EQ(h->getPressedButton(), HomeScene::press_none);
}

// Covers everything closed, then only the team room closed. The second room call replaces the
// scene, so h has to be taken anew.
TEST_F(HomeSceneTest, TheLocksShowUntilTheirKeysAreSet) {
    HomeScene* h = room({});
    EXPECT_TRUE(h->hasLock(HomeScene::press_cup));
    EXPECT_TRUE(h->hasLock(HomeScene::press_team));
    EXPECT_TRUE(h->hasLock(HomeScene::press_rank));
    h = room({true, true, false, true});
    EXPECT_FALSE(h->hasLock(HomeScene::press_cup));
    EXPECT_TRUE(h->hasLock(HomeScene::press_team));
    EXPECT_FALSE(h->hasLock(HomeScene::press_rank));
}

TEST_F(HomeSceneTest, TheCountersShowTheBalancesTruncated) {
    settings->setDoubleForKey(SettingsKey::kCoins, 1234.9, false);
    settings->setDoubleForKey(SettingsKey::kDiamonds, 56, true);
    HomeScene* h = room();
    // Four digits of the 11-cell strip for 1234, two for 56.
    EXPECT_EQ(h->getCoinsNumber()->getChildrenCount(), 4u);
    EXPECT_EQ(h->getDiamondsNumber()->getChildrenCount(), 2u);
    RefPtr<Sprite> strip = Sprite::create("ui/nums.png");
    // With a strip 220 wide a cell is 20, and the leading 1 of 1234 must start at x = 40.
    const float cell = strip->getContentSize().x / 11;
    const auto* first = static_cast<Sprite*>(h->getCoinsNumber()->getChildren().front().get());
    EXPECT_EQ(first->getTextureRect().x, cell * 2); // digit 1 is cell 2
}

// The init view alone decides where the scene stands, with no walk from the door. Back from the
// team room must still lead to the room, though this scene never passed through it.
TEST_F(HomeSceneTest, TheRoomAndTheTeamCornerOpenDirectlyAfterAMatch) {
    unlock({true, true, true, true});
    HomeScene* h = startHome(init_view_team_room);
    seconds(0.5);
    EXPECT_EQ(h->getState(), HomeScene::home_team_room);
    EXPECT_EQ(h->getReturnState(), HomeScene::home_room);
    tap(h->getBackButton());
    seconds(0.5);
    EXPECT_EQ(h->getState(), HomeScene::home_room);

    career->prepareRace(race_mode_mission, *career->getStage(100));
    h = startHome(init_view_last_mode);
    EXPECT_EQ(h->getState(), HomeScene::home_room);
    EXPECT_TRUE(h->getMissionLayer());
}

// The daily check-in against the reference server on 127.0.0.1, through the real HTTP client.
class HomeCheckinTest : public HomeSceneTest {
  protected:
    void SetUp() override {
        HomeSceneTest::SetUp();
        key = ResponseSigner::generateKeyPem(2048);
        CheckinServerOptions o;
        o.port = 0;
        o.salt = "menu-test-salt";
        o.privateKeyPem = key;
        o.dbPath = temp.dir() + "server.db";
        o.today = [this] { return UtcDateString(clock.nowSeconds()); };
        server = std::make_unique<CheckinServer>(o);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        settings->setBoolForKey(SettingsKey::kStarterRewardTaken, true, true);
    }
    void TearDown() override {
        HomeSceneTest::TearDown();
        manager.reset();
        http.reset();
        client.reset();
        server.reset();
    }
    // The runs' HTTP answers reach the game thread through `answers`, which only these frames run
    // (before each frame, as the engine runs its own queue), never startHome(): a test can hold an
    // answer back while the clock moves on.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            answers.RunDue(kTickSeconds);
            HomeSceneTest::frames(1);
        }
    }
    void seconds(double s) { frames(Frames(s)); }
    // Waits for the server's answer to be queued for the game thread (not run).
    bool answerQueued() {
        for (int i = 0; i < 5000 && answers.Pending() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return answers.Pending() > 0;
    }
    // Frames until every request sent has been answered and its answer run.
    bool answered() {
        return until([&] { return client->InFlight() == 0 && answers.Pending() == 0; });
    }
    // A new run of the game: its own client and manager, towards `port` (the server's by default).
    void newRun(int port = 0) {
        manager.reset();
        http.reset();
        client.reset();
        client = std::make_unique<engine::HttpClient>(answers);
        http = std::make_unique<EzHttp>(*client);
        const std::string url = "http://127.0.0.1:" + std::to_string(port ? port : server->port());
        manager = std::make_unique<CheckinManager>(
            *http, CheckinSettings{url, "menu-test-salt", ResponseSigner(key).publicKeyPem(), 5.0},
            CheckinDevice{settings->getStringForKey(SettingsKey::kDeviceId), "100", "Linux", "1.0", "android",
                          "desktop"},
            [this] { return UtcDateString(clock.nowSeconds()); });
        flow->setCheckin(manager.get());
    }
    // Frames until `done`, giving the server real time to answer.
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            frames(1);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::string key;
    MainQueue answers;
    std::unique_ptr<CheckinServer> server;
    std::unique_ptr<engine::HttpClient> client;
    std::unique_ptr<EzHttp> http;
    std::unique_ptr<CheckinManager> manager;
};

TEST_F(HomeCheckinTest, AnAnswerIsGrantedOnceADayAndShownWithTheCalendar) {
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        newRun();
        const double coins = settings->getCoinsCount(), diamonds = settings->getDiamondsCount();
        startHome();
        ASSERT_TRUE(until([&] { return !shown<GreetingLayer>().empty(); }));
        GreetingLayer* g = shown<GreetingLayer>().front();
        EXPECT_EQ(g->getDay(), day);
        EXPECT_EQ(g->getLocalZOrder(), 20000);
        // One message: the heading, then a line per award (coins every day, diamonds on the 7th).
        const std::vector<std::string> boxes = boxTexts();
        ASSERT_EQ(boxes.size(), 1u);
        const std::string coinsLine = text("LS_039") + "100\n";
        EXPECT_EQ(boxes[0].rfind(text("LS_038"), 0), 0u);
        EXPECT_NE(boxes[0].find(coinsLine), std::string::npos);
        EXPECT_EQ(boxes[0].find(text("LS_040")) != std::string::npos, day == 7);
        const GreetingReward& r = kGreetingRewards[day - 1];
        const int awardDiamonds = day == 7 ? 5 : 0;
        EXPECT_EQ(settings->getCoinsCount(), coins + 100 + (r.diamonds ? 0 : r.amount));
        EXPECT_EQ(settings->getDiamondsCount(), diamonds + awardDiamonds + (r.diamonds ? r.amount : 0));
        EXPECT_EQ(reload().settings->getCoinsCount(), settings->getCoinsCount());
        // The same day again, in the same run and in a new one: nothing more.
        const double after = settings->getCoinsCount();
        startHome();
        frames(30);
        newRun();
        startHome();
        ASSERT_TRUE(answered());
        frames(10);
        EXPECT_EQ(settings->getCoinsCount(), after);
        EXPECT_TRUE(shown<GreetingLayer>().empty());
        clock.advance(86400);
    }
}

// The check-in's day is decided once, by the request's: sent at 23:59:59.9 UTC and answered after
// midnight, the answer is granted for the day it left on; the new day checks in again and is
// granted for itself.
TEST_F(HomeCheckinTest, AnAnswerThatComesBackAfterMidnightCountsForTheDayItLeftOn) {
    const int64_t midnight = kNoon + 12 * 3600; // 2024-03-10 00:00:00 UTC
    clock.setMilliseconds(midnight * 1000 - 100);
    newRun();
    startHome(); // the request leaves on the 9th
    ASSERT_TRUE(manager->inFlight());
    // The server answers for the 9th; the game thread has not run the answer yet.
    ASSERT_TRUE(answerQueued());
    EXPECT_TRUE(manager->inFlight());
    clock.advanceMilliseconds(200); // 00:00:00.1 on the 10th
    ASSERT_TRUE(until([&] { return !shown<GreetingLayer>().empty(); }));
    EXPECT_EQ(shown<GreetingLayer>().front()->getDay(), 1);
    Disk first = reload();
    EXPECT_EQ(first.settings->getStringForKey(SettingsKey::kLastGreetingDate), "2024-03-09");
    EXPECT_EQ(first.settings->getCoinsCount(), 100 + kGreetingRewards[0].amount);

    // Later on the 10th the game checks in again, and that day is granted too.
    startHome();
    ASSERT_TRUE(until([&] { return !shown<GreetingLayer>().empty(); }));
    EXPECT_EQ(shown<GreetingLayer>().front()->getDay(), 2);
    Disk second = reload();
    EXPECT_EQ(second.settings->getStringForKey(SettingsKey::kLastGreetingDate), "2024-03-10");
    EXPECT_EQ(second.settings->getCoinsCount(), 200 + kGreetingRewards[0].amount + kGreetingRewards[1].amount);
}

TEST_F(HomeCheckinTest, AFailureShowsOneToastARunAndChangesNothing) {
    // Starts a server just to learn a port that was free. It is destroyed when the lambda returns,
    // so requests to that port find no listener.
    const int closedPort = [&] {
        CheckinServerOptions o;
        o.port = 0;
        o.salt = "x";
        o.privateKeyPem = key;
        o.dbPath = temp.dir() + "other.db";
        CheckinServer probe(o);
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns a port.
        EXPECT_TRUE(probe.start(error));
        return probe.port();
    }();
    newRun(closedPort);
    startHome();
    ASSERT_TRUE(until([&] { return logged("err:"); }));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{text("LS_042")});
    EXPECT_EQ(settings->getCoinsCount(), 0);
    seconds(4);
    // newRun does not rebuild the flow, and this second failure is logged without another toast.
    // The four seconds above let the first toast leave, or it would be found below.
    newRun(closedPort);
    startHome();
    // The first run's line is still in the log, so the second failure is the second match.
    ASSERT_TRUE(until([&] {
        int n = 0;
        for (const auto& l : logLines())
            n += l.find("err:") != std::string::npos;
        return n >= 2;
    }));
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(HomeCheckinTest, NothingIsAskedBeforeTheStarterReward) {
    settings->setBoolForKey(SettingsKey::kStarterRewardTaken, false, true);
    newRun();
    startHome();
    frames(60);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    frames(10);
    // Neither in flight nor done: the request was never begun, as opposed to begun and already
    // answered.
    EXPECT_FALSE(manager->inFlight());
    EXPECT_FALSE(manager->done());
    EXPECT_TRUE(shown<GreetingLayer>().empty());
}

// Two people: the room's Versus button is in the focus ring (below the modes, between the rank and
// team corners) and opens a versus match through the loading scene; leaving it comes home again.
TEST_F(HomeSceneTest, TheVersusButtonOpensAMatchBetweenTwoPeople) {
    std::function<void(const MatchExit&)> leave;
    engine::RefPtr<engine::Scene> match;
    flow->setVersusFactory([&](std::function<void(const MatchExit&)> finished) {
        leave = std::move(finished);
        match = engine::Scene::create();
        return match;
    });
    HomeScene* h = room();
    ASSERT_TRUE(h);
    ASSERT_NE(h->getVersusButton(), nullptr);
    const std::vector<Node*> ring = nav->targets();
    ASSERT_NE(std::find(ring.begin(), ring.end(), h->getVersusButton()), ring.end());
    // The first key shows the ring on the missions frame; down from there, and along the bottom
    // row from a corner.
    key(Key::Down);
    ASSERT_EQ(nav->focused(), h->getMissionsFrame());
    key(Key::Down);
    ASSERT_EQ(nav->focused(), h->getVersusButton());
    key(Key::Left);
    key(Key::Right);
    ASSERT_EQ(nav->focused(), h->getVersusButton());
    key(Key::Enter);
    seconds(0.5);
    ASSERT_TRUE(match);
    EXPECT_EQ(running(), match.get());
    leave({});
    seconds(0.5);
    ASSERT_TRUE(HomeScene::running());
    EXPECT_EQ(HomeScene::running()->getState(), HomeScene::home_room);
}

// Without a versus match to offer (a run that has none), no button.
TEST_F(HomeSceneTest, NoVersusButtonWithoutAVersusMatch) {
    HomeScene* h = room();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->getVersusButton(), nullptr);
}
