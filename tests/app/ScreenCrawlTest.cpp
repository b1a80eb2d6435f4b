// The screen crawler on the real game, headless: from each of the standard careers it presses every
// button the focus ring reaches and the back key, breadth first to a bound, and fails on what a player
// would meet: a screen nothing leaves, a back key that leads away from home, a balance that moves
// with no shop or reward in front, a settings file that does not hold what the game shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "app/GalleryMoments.h"
#include "app/GameApplication.h"
#include "app/ScreenCrawler.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/TempDir.h"
#include "match_view/DigitNodes.h"
#include "menus/HomeScene.h"
#include "menus/MenuUi.h"
#include "menus/TeamLayer.h"
#include "platform/Clock.h"
#include "widgets/FocusNavigator.h"

namespace {

// Findings that are the game as designed, each with its reason.
struct Allowed {
    std::regex finding;
    const char* reason;
};
const std::vector<Allowed>& AllowList() {
    static const std::vector<Allowed> list = {
        {std::regex(R"re(back on "home:room > MessageBox" leads to "home:room > TutorialTipLayer\(mode_pro_ico\)")re"),
         "the first visit's hint closes into the tap-here pointer over the missions, which is the way on"},
        {std::regex(R"re(back does nothing on "[^"]*> TutorialTipLayer\([^)]*\)")re"),
         "a first visit's pointer waits for its one button: a new player has nowhere else to go"},
        {std::regex(R"re(back on "home:room > MissionLayer" leads to "home:room > MissionLayer > TutorialTipLayer)re"),
         "after the first tutorial's reward the list points at the next stage on its own timer; back meets it"},
    };
    return list;
}

bool IsAllowed(const std::string& finding) {
    for (const Allowed& a : AllowList())
        if (std::regex_search(finding, a.finding))
            return true;
    return false;
}

int Bound(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

CrawlCareer CareerNamed(const std::string& name) {
    for (const CrawlCareer& c : StandardCrawlCareers())
        if (c.name == name)
            return c;
    ADD_FAILURE() << "no career " << name;
    return {};
}

struct Run {
    const char* career;
    const char* lang;
};
// Every career in English; the careers that reach every screen in both Chinese sets too.
const Run kRuns[] = {{"fresh", "en"},
                     {"after-tutorial", "en"},
                     {"mid-career", "en"},
                     {"everything-owned", "en"},
                     {"team-previews", "en"},
                     {"cup-result", "en"},
                     {"fresh", "cn"},
                     {"mid-career", "cn"},
                     {"everything-owned", "cn"},
                     {"team-previews", "cn"},
                     {"fresh", "hk"},
                     {"mid-career", "hk"},
                     {"everything-owned", "hk"},
                     {"team-previews", "hk"}};

void PrintTo(const Run& r, std::ostream* os) {
    *os << r.career << " in " << r.lang;
}

class ScreenCrawlTest : public ::testing::TestWithParam<Run> {};

TEST_P(ScreenCrawlTest, EveryScreenLeadsSomewhereKeepsTheCareerAndCanBeRead) {
    const CrawlCareer career = CareerNamed(GetParam().career);
    TempDir temp;
    ManualClock clock(1709985600); // 2024-03-09 12:00 UTC
    std::unique_ptr<MeasuredBackend> backend;
    ScreenCrawler::Options o;
    o.assetsRoot = KB_ASSETS_ROOT;
    o.lang = GetParam().lang;
    // The suite's bound; scripts/crawl runs a longer one.
    o.maxStates = Bound("KB_CRAWL_STATES", 24);
    o.maxDepth = Bound("KB_CRAWL_DEPTH", 6);
    o.matchSeconds = 10;
    ScreenCrawler crawler(
        career, temp.dir() + "crawl", o,
        [&]() -> engine::Backend& {
            backend = std::make_unique<MeasuredBackend>();
            return *backend;
        },
        &clock);
    const OpaqueBoxes boxes(std::string(KB_ASSETS_ROOT) + "/phone-en/opaque.json");
    ASSERT_TRUE(boxes.loaded()) << "the art tool writes opaque.json";
    std::vector<std::string> layout;
    crawler.onState([&](GameApplication& app, const ScreenCrawler::State& s) {
        // The balances show over every screen of the home scene, so they can be seen while spending.
        std::vector<const engine::Node*> kept;
        if (HomeScene* home = HomeScene::running())
            kept = {home->getCoinsNumber(), home->getDiamondsNumber()};
        for (const std::string& f : CheckLayout(*app.director().getRunningScene(), *backend, boxes, kept))
            layout.push_back("\"" + s.key + "\": " + f);
    });
    crawler.crawl();
    std::cout << crawler.report();
    for (const std::string& f : layout)
        std::cout << "  LAYOUT " << f << "\n";
    EXPECT_GE(crawler.states().size(), 3u);
    std::vector<std::string> faults;
    for (const std::string& f : crawler.findings())
        if (!IsAllowed(f))
            faults.push_back(f);
    for (const std::string& f : layout)
        if (!IsAllowed(f))
            faults.push_back(f);
    EXPECT_TRUE(faults.empty()) << faults.size() << " findings, the first: " << faults.front();
}

INSTANTIATE_TEST_SUITE_P(Careers, ScreenCrawlTest, ::testing::ValuesIn(kRuns), [](const auto& info) {
    std::string name = std::string(info.param.career) + "_" + info.param.lang;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
});

// The items screen's TEAM button: the team corner comes up alive to touches and keys, and nothing of
// the items screen (nor of the list hidden under it) is left drawn over it or takes a touch.
TEST(ScreenCrawlTeamFromItems, TheTeamCornerTakesPressesAndNothingOfTheItemsScreenIsLeft) {
    TempDir temp;
    ManualClock clock(1709985600);
    std::unique_ptr<MeasuredBackend> backend;
    CrawlCareer career = CareerNamed("mid-career");
    career.prefix = {"loading_cup", "mode_pro_ico", "shenti-02#3", "team_btn"};
    ScreenCrawler::Options o;
    o.assetsRoot = KB_ASSETS_ROOT;
    ScreenCrawler crawler(
        career, temp.dir() + "crawl", o,
        [&]() -> engine::Backend& {
            backend = std::make_unique<MeasuredBackend>();
            return *backend;
        },
        &clock);
    ASSERT_EQ(crawler.reach({}), "home:team/players > MissionLayer(hidden) > GameItemLayer(hidden)~");
    const OpaqueBoxes boxes(std::string(KB_ASSETS_ROOT) + "/phone-en/opaque.json");
    GameApplication& app = *crawler.game();
    const std::vector<std::string> layout = CheckLayout(*app.director().getRunningScene(), *backend, boxes);
    for (const std::string& f : layout)
        EXPECT_EQ(f.rfind("faded:", 0), std::string::npos) << f;
    // The masks tab, pressed as a finger would: the corner answers.
    auto* team = dynamic_cast<TeamLayer*>(HomeScene::running()->getTeamLayer());
    ASSERT_TRUE(team);
    const Vector2 at = FocusNavigator::pressPoint(*team->tabButton(TeamLayer::tab_masks));
    app.director().touchBegan(at);
    app.director().runFrames(1);
    app.director().touchEnded(at);
    app.director().runFrames(30);
    EXPECT_EQ(team->currentTab(), TeamLayer::tab_masks);
    // Back leads to the items screen again, shown and taking touches.
    app.director().keyEvent({engine::Key::Escape, true, false});
    app.director().runFrames(1);
    app.director().keyEvent({engine::Key::Escape, false, false});
    app.director().runFrames(60);
    EXPECT_EQ(ScreenCrawler::screenKey(app), "home:room > MissionLayer(hidden) > GameItemLayer");
}

// The balance rule takes an amount as shown when a player can read it on the screen: in a text, in
// a row of digit pictures (a price plate, a result's counter, the balances, whose strip starts with
// its "x"), or in single digit pictures; not in a text that is hidden or a row faded out.
TEST(ScreenCrawlerAmounts, AreTheNumbersAPlayerCanRead) {
    engine::HeadlessEngine engine({1280, 720}, KB_ASSETS_ROOT, {"phone-en"});
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine.director().runWithScene(scene);
    engine.runFrames(1);
    scene->addChild(engine::Label::create("No free resets left today.\nReset the cup for 40 diamonds?", "Arial", 20));
    scene->addChild(menu_ui::DigitRow("ui/mission/price_nums.png", 10, 0, 300));
    scene->addChild(menu_ui::DigitRow("ui/nums.png", 11, 1, 12000));
    scene->addChild(createNumberNode("ui/score/score_nums.png", 52));
    engine::RefPtr<engine::Node> goals = engine::Node::create();
    refreshScore(goals.get(), "ui/score/", 3);
    scene->addChild(goals);
    engine::RefPtr<engine::Label> hidden = engine::Label::create("999", "Arial", 20);
    hidden->setVisible(false);
    scene->addChild(hidden);
    engine::RefPtr<engine::Node> faded = menu_ui::DigitRow("ui/mission/price_nums.png", 10, 0, 808);
    faded->setOpacity(0);
    scene->addChild(faded);
    engine.runFrames(1);
    EXPECT_EQ(ScreenCrawler::shownAmounts(*scene), (std::set<long long>{3, 40, 52, 300, 12000}));
}

// The match's overlays the crawl passes by at its own pace, staged as the gallery stages them and
// checked as the screens are, in each language: the result screens' ribbons and the lesson cards'
// title and button carry their words on their plates.
class MatchMomentsLayoutTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MatchMomentsLayoutTest, TheResultsAndLessonCardsCanBeReadInEachLanguage) {
    TempDir temp;
    ManualClock clock(1709985600);
    std::unique_ptr<MeasuredBackend> backend;
    const OpaqueBoxes boxes(std::string(KB_ASSETS_ROOT) + "/phone-en/opaque.json");
    ASSERT_TRUE(boxes.loaded());
    GalleryMoments moments;
    moments.lang = GetParam();
    moments.assetsRoot = KB_ASSETS_ROOT;
    moments.workDir = temp.dir() + "moments";
    moments.backend = [&]() -> engine::Backend& {
        backend = std::make_unique<MeasuredBackend>();
        return *backend;
    };
    moments.clock = &clock;
    moments.parts = {"results", "tutorials"};
    std::vector<std::string> shots, findings;
    moments.snap = [&](GameApplication& app, const std::string& title, const std::string&) {
        shots.push_back(title);
        for (const std::string& f : CheckLayout(*app.director().getRunningScene(), *backend, boxes))
            findings.push_back("\"" + title + "\": " + f);
    };
    moments.stageAll(findings);
    for (const std::string& f : findings)
        std::cout << "  " << f << "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings, the first: " << findings.front();
    for (const char* want : {"match: win", "match: loss", "match: lesson card: move", "match: lesson card: skill"})
        EXPECT_NE(std::find(shots.begin(), shots.end(), want), shots.end()) << want;
}

INSTANTIATE_TEST_SUITE_P(Languages, MatchMomentsLayoutTest, ::testing::Values("en", "cn", "hk"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
