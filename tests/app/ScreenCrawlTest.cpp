// The screen crawler on the real game, headless: from each of the standard careers it presses every
// button the focus ring reaches and the back key, breadth first to a bound, and fails on what a player
// would meet: a screen nothing leaves, a back key that leads away from home, a balance that moves
// with no shop or reward in front, a settings file that does not hold what the game shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/ScreenCrawler.h"
#include "engine/headless/HeadlessBackend.h"
#include "harness/TempDir.h"
#include "platform/Clock.h"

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

class ScreenCrawlTest : public ::testing::TestWithParam<int> {};

TEST_P(ScreenCrawlTest, EveryScreenLeadsSomewhereAndKeepsTheCareer) {
    const CrawlCareer career = StandardCrawlCareers()[size_t(GetParam())];
    TempDir temp;
    ManualClock clock(1709985600); // 2024-03-09 12:00 UTC
    std::unique_ptr<engine::HeadlessBackend> backend;
    ScreenCrawler::Options o;
    o.assetsRoot = KB_ASSETS_ROOT;
    // The suite's bound; scripts/crawl runs a longer one.
    o.maxStates = Bound("KB_CRAWL_STATES", 24);
    o.maxDepth = Bound("KB_CRAWL_DEPTH", 6);
    o.matchSeconds = 10;
    ScreenCrawler crawler(
        career, temp.dir() + "crawl", o,
        [&]() -> engine::Backend& {
            backend = std::make_unique<engine::HeadlessBackend>(Vector2(1280, 720));
            return *backend;
        },
        &clock);
    crawler.crawl();
    std::cout << crawler.report();
    EXPECT_GE(crawler.states().size(), 3u);
    std::vector<std::string> faults;
    for (const std::string& f : crawler.findings())
        if (!IsAllowed(f))
            faults.push_back(f);
    EXPECT_TRUE(faults.empty()) << faults.size() << " findings, the first: " << faults.front();
}

INSTANTIATE_TEST_SUITE_P(Careers, ScreenCrawlTest, ::testing::Range(0, 5), [](const auto& info) {
    std::string name = StandardCrawlCareers()[size_t(info.param)].name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
});

} // namespace
