#include "app/ScreenCrawler.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "base/MainQueue.h"
#include "data/GameDataMgr.h"
#include "data/PostMatchRules.h"
#include "data/store/GameSettings.h"
#include "data/store/SettingsKeys.h"
#include "engine/core/Backend.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/core/Touch.h"
#include "match_view/SoccerScene.h"
#include "match_view/tutorial/LessonCard.h"
#include "match_view/tutorial/TutorialScript.h"
#include "match_view/tutorial/TutorialTipLayer.h"
#include "menus/GameItemLayer.h"
#include "menus/HomeScene.h"
#include "menus/MissionLayer.h"
#include "menus/TeamLayer.h"
#include "menus/WaitingScene.h"
#include "platform/DesktopPlatform.h"
#include "sound/SoundManager.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

using namespace engine;

namespace {

constexpr int kSettleFrames = 30;        // a camera move (0.4 s) or a pop (0.3 s) and a little
constexpr int kBusyLimit = 60 * 20;      // the loading scene, a purchase's answer
constexpr int kMatchLimit = 60 * 60 * 6; // a short match with its celebrations, or the first tutorial
constexpr int kResultFrames = 60 * 4;    // the result's count-up and stars
constexpr int kSampleFrames = 15;
constexpr int kStableFrames = 60;

std::string Demangled(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : t.name();
    std::free(name);
    return out;
}

const char* HomeStateName(int s) {
    switch (s) {
    case HomeScene::home_at_door:
        return "door";
    case HomeScene::home_door_left:
        return "door-left";
    case HomeScene::home_door_right:
        return "door-right";
    case HomeScene::home_rank_room:
        return "rank";
    case HomeScene::home_team_room:
        return "team";
    case HomeScene::home_room:
        return "room";
    default:
        return "?";
    }
}

const char* TabName(int t) {
    static const char* names[] = {"players", "masks", "skills", "balls"};
    return t >= 0 && t < 4 ? names[t] : "?";
}

SoccerScene* MatchIn(Scene* s) {
    if (s)
        for (const auto& c : s->getChildren())
            if (auto* m = dynamic_cast<SoccerScene*>(c.get()))
                return m;
    return nullptr;
}

// The modal layers up, in drawing order; "~" marks one that no longer takes touches, "(hidden)" one
// that is not drawn (a list under the items screen).
void ModalLayers(Node* n, bool hidden, std::vector<std::string>& out) {
    hidden = hidden || !n->isVisible();
    if (auto* l = dynamic_cast<NoTouchLayer*>(n); l && l->isRunning() && !l->isExiting()) {
        std::string name = Demangled(typeid(*l));
        // A pointer is told apart by the button it points at.
        if (auto* tip = dynamic_cast<TutorialTipLayer*>(l); tip && tip->getButton())
            name += "(" + ScreenCrawler::targetLabel(*tip->getButton()) + ")";
        // A selection that changes what the screen draws is a screen of its own, bounded to one
        // each: an item chosen to take in, a page turned from the one the list opened on.
        if (auto* items = dynamic_cast<GameItemLayer*>(l); items && items->selected() >= 0)
            name += "[chosen]";
        if (auto* missions = dynamic_cast<MissionLayer*>(l);
            missions && missions->getPager() && missions->getPager()->getCurPage() != missions->openedPage())
            name += "[turned]";
        out.push_back(name + (hidden ? "(hidden)" : "") + (l->isTouchEnabled() ? "" : "~"));
    }
    for (const auto& c : n->getChildren())
        ModalLayers(c.get(), hidden, out);
}

// Modal layers that are up but not drawn, and still take a touch (the screen's middle, a probe that
// is let go of at once): each one swallows every press meant for what is shown.
void HiddenTakers(Node* n, bool hidden, std::vector<std::string>& out) {
    hidden = hidden || !n->isVisible();
    if (auto* l = dynamic_cast<NoTouchLayer*>(n); l && hidden && l->isRunning() && l->isTouchEnabled()) {
        Touch probe{-1, l->getContentSize() * 0.5f, l->getContentSize() * 0.5f, l->getContentSize() * 0.5f};
        if (l->onTouchBegan(probe)) {
            l->onTouchCancelled(probe);
            out.push_back(Demangled(typeid(*l)));
        }
    }
    for (const auto& c : n->getChildren())
        HiddenTakers(c.get(), hidden, out);
}

bool Busy(Director& d) {
    Scene* s = d.getRunningScene();
    if (!s || d.hasPendingScene() || dynamic_cast<WaitingScene*>(s))
        return true;
    if (HomeScene* h = HomeScene::running(); h && h->isMoving())
        return true;
    bool animating = false;
    std::function<void(Node*)> walk = [&](Node* n) {
        if (auto* l = dynamic_cast<NoTouchLayer*>(n); l && l->isAnimating())
            animating = true;
        // A waiting panel: the store's answer, the share's second.
        if (auto* w = dynamic_cast<EzDialog*>(n); w && w->getStyle() != 1 && w->isRunning() && !w->isExiting())
            animating = true;
        for (const auto& c : n->getChildren())
            if (!animating)
                walk(c.get());
    };
    walk(s);
    return animating;
}

// How far a screen is from the door: the home scene's view, each modal layer over it, a match.
int HomeDistance(const std::string& key) {
    int d = 0;
    if (key.rfind("home:door-", 0) == 0 || key.rfind("home:room", 0) == 0)
        d = 1;
    else if (key.rfind("home:rank", 0) == 0 || key.rfind("home:team", 0) == 0)
        d = 2;
    else if (key.rfind("home:door", 0) != 0)
        d = 10; // the loading scene, a match
    for (size_t at = key.find(" > "); at != std::string::npos; at = key.find(" > ", at + 1))
        ++d;
    return d;
}

// Balances and the career's records as the game holds them.
std::vector<std::string> CareerRecord(const GameSettings& s) {
    std::vector<std::string> out;
    for (const char* k : {SettingsKey::kStarterRewardTaken, SettingsKey::kRankUnlocked, SettingsKey::kTeamUnlocked,
                          SettingsKey::kCupUnlocked})
        out.push_back(std::string(k) + "=" + (s.getBoolForKey(k) ? "1" : "0"));
    out.push_back(std::string(SettingsKey::kCoins) + "=" + std::to_string(s.getCoinsCount()));
    out.push_back(std::string(SettingsKey::kDiamonds) + "=" + std::to_string(s.getDiamondsCount()));
    for (const char* k : {SettingsKey::kProfiles, SettingsKey::kStages, SettingsKey::kBoughtItems,
                          SettingsKey::kActBuff, SettingsKey::kCupStages})
        out.push_back(std::string(k) + "=" + s.getStringForKey(k));
    for (const char* k : {SettingsKey::kCupResetsLeft, SettingsKey::kBestCupScore, SettingsKey::kBestCupLevel})
        out.push_back(std::string(k) + "=" + std::to_string(s.getIntForKey(k)));
    return out;
}

// The character a picture of one digit shows: a cell of a digit strip (its cells in the art's
// order), a picture named by its digit ("ui/score/7.png") or a sheet frame so named; 0 for none.
char DigitOf(const Sprite& s) {
    const TexturePtr& t = s.getTexture();
    if (!t)
        return 0;
    std::string name = s.getSpriteFrame() && !s.getSpriteFrame()->name.empty() ? s.getSpriteFrame()->name : t->key();
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.size() == 5 && name[0] >= '0' && name[0] <= '9' && name.compare(1, 4, ".png") == 0)
        return name[0];
    if (name.find("nums") == std::string::npos && name.find("up_vals") == std::string::npos)
        return 0;
    // The strips whose cells are not the ten digits from the left.
    const std::string& key = t->key();
    const std::string cells = key == "ui/nums.png"                ? "x0123456789"
                              : key == "ui/team/bar_val_nums.png" ? "0123456789/"
                                                                  : "0123456789";
    const Rect2 r = s.getTextureRect();
    if (r.width <= 0)
        return 0;
    const long cell = std::lround(r.x / r.width);
    return cell >= 0 && cell < long(cells.size()) ? cells[size_t(cell)] : 0;
}

void AddAmounts(const std::string& text, std::set<long long>& out) {
    long long v = 0;
    bool in = false;
    for (char c : text + ' ') {
        if (c >= '0' && c <= '9') {
            v = std::min(v * 10 + (c - '0'), 1LL << 50);
            in = true;
        } else if (in) {
            out.insert(v);
            v = 0, in = false;
        }
    }
}

// The amounts a screen shows: every run of digits in its drawn texts, and each row of digit
// pictures read as one number.
void ShownAmounts(const Node& n, std::set<long long>& out) {
    if (!n.isVisible() || n.getDisplayedOpacity() == 0)
        return;
    if (auto* l = dynamic_cast<const Label*>(&n))
        AddAmounts(l->getString(), out);
    else if (auto* b = dynamic_cast<const BitmapLabel*>(&n))
        AddAmounts(b->getString(), out);
    std::string row;
    for (const auto& c : n.getChildren()) {
        auto* s = dynamic_cast<const Sprite*>(c.get());
        const char d = s && c->isVisible() ? DigitOf(*s) : 0;
        row += d ? d : ' ';
    }
    if (row.find_first_of("0123456789") != std::string::npos)
        AddAmounts(row, out);
    for (const auto& c : n.getChildren())
        ShownAmounts(*c, out);
}

// Screens in front of which a balance may change: they sell, or show what they pay.
bool PaysOrRewards(const std::string& key) {
    for (const char* screen : {"Shop", "GameItemLayer", "home:team", "CupMissionLayer", "RewardLayer", "GreetingLayer",
                               "MissionLayer", "ScoreLayer", "FailLayer", "TeamDialog", "match"})
        if (key.find(screen) != std::string::npos)
            return true;
    return false;
}

} // namespace

ScreenCrawler::ScreenCrawler(CrawlCareer career, std::string workDir, Options options, BackendFactory backend,
                             const Clock* clock)
    : career_(std::move(career)), workDir_(std::move(workDir)), options_(options), backend_(std::move(backend)),
      clock_(clock) {}

ScreenCrawler::~ScreenCrawler() {
    shutDown();
}

void ScreenCrawler::shutDown() {
    if (!app_)
        return;
    app_.reset();
    GameDataMgr::uninstall();
    GameSettings::uninstall();
    DesktopPlatform::uninstall();
    MainQueue::Shared().Clear();
}

void ScreenCrawler::launch() {
    shutDown();
    const std::string dir = workDir_ + "/launch" + std::to_string(launches_++);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    PlatformConfig platform;
    platform.dataDir = dir;
    platform.assetsRoot = options_.assetsRoot;
    platform.storeDelaySeconds = 0.01;
    if (career_.write) {
        DesktopPlatform::install(platform, clock_);
        career_.write(dir);
        DesktopPlatform::uninstall();
    }
    LaunchOptions o;
    o.seed = options_.seed;
    o.lang = options_.lang;
    o.platform = platform;
    o.matchAutopilot = options_.autopilot;
    o.matchSeconds = options_.matchSeconds;
    MainQueue::Shared().Clear();
    app_ = std::make_unique<GameApplication>(backend_(), std::move(o), clock_);
    app_->applicationDidFinishLaunching();
    app_->director().setDrawingEnabled(options_.draw);
    settle();
    for (const std::string& label : career_.prefix) {
        Press p;
        p.label = label;
        if (label != "back") {
            const std::vector<std::string> labels = targetLabels();
            const auto it = std::find(labels.begin(), labels.end(), label);
            if (it == labels.end()) {
                throw std::runtime_error(career_.name + ": the start's press \"" + label + "\" is not on \"" +
                                         screenKey(*app_) + "\"");
            }
            p.target = static_cast<int>(it - labels.begin());
        }
        press(p);
    }
}

std::string ScreenCrawler::screenKey(GameApplication& app) {
    Scene* s = app.director().getRunningScene();
    if (!s)
        return "none";
    std::string key;
    if (HomeScene* h = HomeScene::running()) {
        key = std::string("home:") + HomeStateName(h->getState());
        if (auto* team = dynamic_cast<TeamLayer*>(h->getTeamLayer());
            team && h->getState() == HomeScene::home_team_room) {
            key += std::string("/") + TabName(team->currentTab());
            // A card not owned, selected: its preview (one a tab, the first the ring reaches).
            if (team->isPreviewShown())
                key += "/preview";
        }
    } else if (SoccerScene* m = MatchIn(s)) {
        key = m->isResultShown() ? "match:result" : m->isMatchStarted() ? "match:playing" : "match:starting";
    } else if (dynamic_cast<WaitingScene*>(s)) {
        key = "loading";
    } else {
        key = "scene";
    }
    std::vector<std::string> layers;
    ModalLayers(s, false, layers);
    for (const std::string& l : layers)
        key += " > " + l;
    return key;
}

std::string ScreenCrawler::targetLabel(const Node& n) {
    // A button is named by its pictures (a plate or frame only when nothing else shows), else by its
    // text: a picture's name is the same in every language, so presses read the same in each.
    std::string text;
    std::vector<std::string> pictures;
    std::function<void(const Node&)> walk = [&](const Node& node) {
        if (!node.isVisible())
            return;
        if (auto* l = dynamic_cast<const Label*>(&node); l && !l->getString().empty() && text.empty())
            text = l->getString();
        if (auto* s = dynamic_cast<const Sprite*>(&node)) {
            if (s->getSpriteFrame() && !s->getSpriteFrame()->name.empty())
                pictures.push_back(s->getSpriteFrame()->name);
            else if (s->getTexture())
                pictures.push_back(s->getTexture()->key());
        }
        if (auto* item = dynamic_cast<const MenuItemSprite*>(&node); item && item->getNormalImage()) {
            walk(*item->getNormalImage());
            return;
        }
        for (const auto& c : node.getChildren())
            walk(*c);
    };
    walk(n);
    const auto stem = [](std::string f) {
        if (const size_t slash = f.rfind('/'); slash != std::string::npos)
            f = f.substr(slash + 1);
        if (const size_t dot = f.rfind('.'); dot != std::string::npos && dot > 0)
            f = f.substr(0, dot);
        return f;
    };
    std::string found;
    for (const std::string& p : pictures) {
        const std::string s = stem(p);
        if (s.find("bg") == std::string::npos && s.find("frame") == std::string::npos) {
            found = s;
            break;
        }
    }
    if (found.empty())
        found = text;
    if (found.empty() && !pictures.empty())
        found = stem(pictures.front());
    if (found.empty())
        found = Demangled(typeid(n));
    std::replace(found.begin(), found.end(), '\n', ' ');
    return found;
}

std::vector<std::string> ScreenCrawler::targetLabels() {
    std::vector<std::string> out;
    for (Node* n : app_->navigator().targets()) {
        std::string label = targetLabel(*n);
        // The same picture twice (cards, stages): numbered in reading order.
        const auto same = std::count_if(
            out.begin(), out.end(), [&](const std::string& l) { return l == label || l.rfind(label + "#", 0) == 0; });
        if (same > 0)
            label += "#" + std::to_string(same + 1);
        out.push_back(label);
    }
    return out;
}

void ScreenCrawler::settle() {
    Director& d = app_->director();
    const auto matchInFront = [&] {
        SoccerScene* m = MatchIn(d.getRunningScene());
        return m && !m->isResultShown();
    };
    // Frames; one at a time when a match is left to the caller, who gets it from its first frame.
    const auto advance = [&](int n) {
        if (options_.playMatches)
            return d.runFrames(n);
        for (int i = 0; i < n && !matchInFront(); ++i)
            d.runFrames(1);
    };
    advance(kSettleFrames);
    // Settled: nothing moving or popping, and the screen and its presses the same for a while (a
    // reward's chest opens before its dialog offers a button).
    std::string last;
    int same = 0;
    for (int i = 0; i < kBusyLimit && same < kStableFrames; i += kSampleFrames) {
        if (matchInFront())
            break;
        std::string now = Busy(d) ? std::string() : screenKey(*app_);
        for (const std::string& t : targetLabels())
            now += "|" + t;
        same = !now.empty() && now == last ? same + kSampleFrames : 0;
        last = now;
        advance(kSampleFrames);
    }
    if (matchInFront() && options_.playMatches)
        playMatch();
}

SoccerScene* ScreenCrawler::matchOf(GameApplication& app) {
    return MatchIn(app.director().getRunningScene());
}

void ScreenCrawler::answerMatch(SoccerScene& m) {
    Director& d = app_->director();
    if ((m.getLessonCard() && !m.getLessonCard()->isClosed()) || m.versusIntro()) {
        // A lesson card, or the keys before a versus match, waits for its button, as a player
        // reads it and goes on.
        const Press enter{-2, "enter"};
        press(enter);
    } else if (TutorialScript* script = m.tutorialScript()) {
        const TutorialPrompt p = script->prompt();
        if (p.kind == TutorialPrompt::tap || p.kind == TutorialPrompt::press) {
            d.touchBegan(p.from);
            d.runFrames(1);
            d.touchEnded(p.from);
            d.runFrames(1);
        } else if (p.kind == TutorialPrompt::swipe) {
            d.touchBegan(p.from);
            d.runFrames(1);
            for (int i = 1; i <= 6; ++i) {
                d.touchMoved(p.from + (p.to - p.from) * (float(i) / 6));
                d.runFrames(1);
            }
            d.touchEnded(p.to);
            d.runFrames(1);
        }
    }
}

void ScreenCrawler::playMatch() {
    Director& d = app_->director();
    SoccerScene* m = MatchIn(d.getRunningScene());
    int f = 0;
    for (; f < kMatchLimit && m && !m->isResultShown(); f += 30) {
        answerMatch(*m);
        d.runFrames(30);
        m = MatchIn(d.getRunningScene());
    }
    if (m && !m->isResultShown())
        findings_.push_back(career_.name + ": a match did not reach its result in " + std::to_string(f / 60) +
                            " s (tutorial step " + std::to_string(m->game().tutorial_step) + ")");
    d.runFrames(kResultFrames);
}

void ScreenCrawler::press(const Press& p) {
    Director& d = app_->director();
    if (p.target == -1 || p.target == -2) {
        // Esc, or Enter on what the ring has, as a keyboard player presses them.
        const Key k = p.target == -1 ? Key::Escape : Key::Enter;
        d.keyEvent({k, true, false});
        d.runFrames(1);
        d.keyEvent({k, false, false});
        d.runFrames(1);
    } else {
        const std::vector<Node*> targets = app_->navigator().targets();
        if (p.target >= static_cast<int>(targets.size()))
            return;
        const Vector2 at = FocusNavigator::pressPoint(*targets[size_t(p.target)]);
        d.touchBegan(at);
        d.runFrames(1);
        d.touchEnded(at);
        d.runFrames(1);
    }
    if (p.target != -2)
        settle();
}

std::string ScreenCrawler::reach(const std::vector<Press>& path) {
    launch();
    for (const Press& p : path)
        press(p);
    return screenKey(*app_);
}

int ScreenCrawler::find(const std::string& key) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].key == key)
            return static_cast<int>(i);
    return -1;
}

void ScreenCrawler::checkSaved(const std::string& where) {
    GameSettings* live = GameSettings::getInstance();
    if (!live)
        return;
    GameSettings reread(DesktopPlatform::current().settingsEnvironment());
    const std::vector<std::string> a = CareerRecord(*live), b = CareerRecord(reread);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            findings_.push_back(career_.name + ": " + where + ": the settings file read again holds " +
                                b[i].substr(0, 80) + ", the game " + a[i].substr(0, 80));
}

std::set<long long> ScreenCrawler::shownAmounts(const Node& root) {
    std::set<long long> out;
    ShownAmounts(root, out);
    return out;
}

std::set<long long> ScreenCrawler::shownAmounts() {
    Scene* scene = app_ ? app_->director().getRunningScene() : nullptr;
    return scene ? shownAmounts(*scene) : std::set<long long>{};
}

void ScreenCrawler::check(const State& from, const Press& p, const std::string& before, const std::string& after,
                          double coins0, double diamonds0, const std::set<long long>& shownBefore) {
    GameSettings& s = *GameSettings::getInstance();
    const std::string where = "\"" + from.key + "\" --" + p.label + "--> \"" + after + "\"";
    if ((s.getCoinsCount() != coins0 || s.getDiamondsCount() != diamonds0) && !PaysOrRewards(before) &&
        !PaysOrRewards(after))
        findings_.push_back(career_.name + ": " + where + ": the balance changed (" + std::to_string(int(coins0)) +
                            "/" + std::to_string(int(diamonds0)) + " to " + std::to_string(int(s.getCoinsCount())) +
                            "/" + std::to_string(int(s.getDiamondsCount())) +
                            ") with no screen that sells or rewards in front");
    // Each change is an amount the player was shown: the price pressed, or what the screen after
    // the press says was paid or won.
    const std::set<long long> shownAfter = shownAmounts();
    const auto shown = [&](long long amount) { return shownBefore.count(amount) || shownAfter.count(amount); };
    const std::pair<const char*, long long> changes[] = {{"coins", std::llround(s.getCoinsCount() - coins0)},
                                                         {"diamonds", std::llround(s.getDiamondsCount() - diamonds0)}};
    for (const auto& [what, by] : changes)
        if (by != 0 && !shown(by < 0 ? -by : by))
            findings_.push_back(career_.name + ": " + where + ": the " + what + " changed by " + std::to_string(by) +
                                ", an amount neither screen showed");
    checkSaved(where);
}

void ScreenCrawler::checkHidden(const State& s) {
    std::vector<std::string> takers;
    HiddenTakers(app_->director().getRunningScene(), false, takers);
    for (const std::string& t : takers)
        findings_.push_back(career_.name + ": on \"" + s.key + "\" the hidden " + t + " takes every touch (" +
                            pathText(s.path) + ")");
}

void ScreenCrawler::crawl() {
    launch();
    State root;
    root.key = screenKey(*app_);
    root.targets = targetLabels();
    states_.push_back(root);
    if (onState_)
        onState_(*app_, states_.back());
    std::string at = root.key; // where the running game is; "" when it must be launched afresh
    std::vector<Press> atPath;

    const int maxStates = career_.maxStates > 0 ? std::min(career_.maxStates, options_.maxStates) : options_.maxStates;
    for (size_t i = 0; i < states_.size(); ++i) {
        const State state = states_[i];
        std::vector<Press> presses;
        for (size_t t = 0; t < state.targets.size(); ++t)
            presses.push_back({static_cast<int>(t), state.targets[t]});
        presses.push_back({-1, "back"});
        bool changesSomething = false;
        for (const Press& p : presses) {
            if (at != state.key || atPath.size() != state.path.size()) {
                at = reach(state.path);
                atPath = state.path;
                if (at != state.key) {
                    findings_.push_back(career_.name + ": the presses \"" + pathText(state.path) + "\" reached \"" +
                                        at + "\" again, not \"" + state.key + "\"");
                    at.clear();
                    break;
                }
                // The same screen must offer the same presses.
                if (targetLabels() != state.targets) {
                    findings_.push_back(career_.name + ": \"" + state.key +
                                        "\" offers other presses when reached again");
                    at.clear();
                    break;
                }
            }
            const std::string before = screenKey(*app_);
            const std::vector<std::string> record = CareerRecord(*GameSettings::getInstance());
            const double coins0 = GameSettings::getInstance()->getCoinsCount();
            const double diamonds0 = GameSettings::getInstance()->getDiamondsCount();
            const std::set<long long> shown = shownAmounts();
            press(p);
            const std::string after = screenKey(*app_);
            check(state, p, before, after, coins0, diamonds0, shown);
            Edge e{static_cast<int>(i), p.label, -1};
            if (after != state.key) {
                changesSomething = true;
                int to = find(after);
                if (to < 0 && static_cast<int>(states_.size()) < maxStates && state.depth < options_.maxDepth) {
                    State next;
                    next.key = after;
                    next.path = state.path;
                    next.path.push_back(p);
                    next.targets = targetLabels();
                    next.depth = state.depth + 1;
                    states_.push_back(next);
                    to = static_cast<int>(states_.size()) - 1;
                    checkHidden(next);
                    if (onState_)
                        onState_(*app_, states_.back());
                }
                e.to = to;
                if (p.target == -1 && HomeDistance(after) >= HomeDistance(state.key))
                    findings_.push_back(career_.name + ": back on \"" + state.key + "\" leads to \"" + after +
                                        "\", no nearer home");
                // Somewhere else now: the next press of this state needs a fresh launch.
                at = after;
                atPath = state.path;
                atPath.push_back(p);
            } else if (p.target == -1 && HomeDistance(state.key) > 0) {
                findings_.push_back(career_.name + ": back does nothing on \"" + state.key + "\" (" +
                                    pathText(state.path) + ")");
            }
            // A press that changed the career leaves a state its recorded presses would not give.
            if (CareerRecord(*GameSettings::getInstance()) != record)
                at.clear();
            edges_.push_back(e);
        }
        if (!changesSomething && !state.targets.empty())
            findings_.push_back(career_.name + ": dead end: no press changes \"" + state.key + "\" (" +
                                pathText(state.path) + ")");
        else if (!changesSomething)
            findings_.push_back(career_.name + ": dead end: nothing to press on \"" + state.key + "\" (" +
                                pathText(state.path) + ")");
    }
    shutDown();
}

std::string ScreenCrawler::pathText(const std::vector<Press>& path) {
    std::string out;
    for (const Press& p : path)
        out += (out.empty() ? "" : " > ") + p.label;
    return out.empty() ? "(start)" : out;
}

std::string ScreenCrawler::report() const {
    std::ostringstream out;
    out << "crawl " << career_.name << ": " << states_.size() << " states, " << edges_.size() << " presses\n";
    for (size_t i = 0; i < states_.size(); ++i) {
        out << "  [" << i << "] " << states_[i].key << "   (" << pathText(states_[i].path) << ")\n";
        std::string offered;
        for (const std::string& t : states_[i].targets)
            offered += (offered.empty() ? "" : ", ") + t;
        out << "      offers: " << (offered.empty() ? "nothing" : offered) << "\n";
        for (const Edge& e : edges_)
            if (e.from == static_cast<int>(i) && e.to >= 0 && e.to != static_cast<int>(i))
                out << "      " << e.press << " -> [" << e.to << "]\n";
    }
    for (const std::string& f : findings_)
        out << "  FINDING " << f << "\n";
    return out.str();
}

// ---- the careers ---------------------------------------------------------------------------------

namespace {

// The career in the settings of the installed bridge, changed by `change` and saved.
void WriteCareer(const std::function<void(GameDataMgr&, GameSettings&)>& change) {
    GameSettings settings(DesktopPlatform::current().settingsEnvironment());
    // Without the texts: the language's tables load once a process, and the game's launch sets
    // where they are read from.
    GameDataMgr career(settings, 7, nullptr);
    change(career, settings);
    settings.save();
}

void WinStages(GameDataMgr& career, int upTo) {
    for (auto& [level, list] : career.stages)
        for (GameStage& s : list)
            if (s.id <= upTo) {
                career.unlockStage(s);
                career.recordStageStars(s, s.id % 3 == 0 ? 2 : 3);
            }
    if (GameStage* next = career.getStage(upTo + 1))
        career.unlockStage(*next);
}

void OpenEverything(GameSettings& s) {
    s.setBoolForKey(SettingsKey::kStarterRewardTaken, true, false);
    s.setBoolForKey(SettingsKey::kRankUnlocked, true, false);
    s.setBoolForKey(SettingsKey::kTeamUnlocked, true, false);
    s.setBoolForKey(SettingsKey::kCupUnlocked, true, false);
    s.setBoolForKey(SettingsKey::kItemsHintShown, true, false);
}

} // namespace

std::vector<CrawlCareer> StandardCrawlCareers() {
    std::vector<CrawlCareer> out;
    out.push_back({"fresh", nullptr, {}});
    out.push_back({"after-tutorial",
                   [](const std::string&) {
                       WriteCareer([](GameDataMgr& c, GameSettings& s) {
                           // The first tutorial won as the match scene reports it: its reward paid.
                           MatchResult won;
                           won.redGoals = won.score = 1;
                           won.stars = 3;
                           ApplyMissionResult(c, 100, won, [] { return 99; });
                           s.addCoins(10, false);
                       });
                   },
                   {}});
    const auto midCareer = [](const std::string&) {
        WriteCareer([](GameDataMgr& c, GameSettings& s) {
            WinStages(c, 112);
            OpenEverything(s);
            s.addCoins(12000, false);
            s.addDiamonds(150, false);
        });
    };
    out.push_back({"mid-career", midCareer, {}});
    out.push_back({"everything-owned",
                   [](const std::string&) {
                       WriteCareer([](GameDataMgr& c, GameSettings& s) {
                           WinStages(c, 139);
                           OpenEverything(s);
                           s.addCoins(10000000, false);
                           s.addDiamonds(100000, false);
                           for (auto& b : c.shopBodies)
                               c.buy(b);
                           for (auto& m : c.shopMasks)
                               c.buy(m);
                           for (auto& k : c.shopSkills)
                               c.buy(k);
                           for (auto& b : c.shopBalls)
                               c.buy(b);
                           s.setDoubleForKey(SettingsKey::kCoins, 50000, false);
                           s.setDoubleForKey(SettingsKey::kDiamonds, 500, false);
                       });
                   },
                   {"loading_cup", "team"}});
    // The mid-career's team corner, where most cards are not owned yet: each tab's preview of a
    // card to buy (the players', the masks' and the balls'; a skill has none) within 17 screens.
    out.push_back({"team-previews", midCareer, {"loading_cup", "team"}, 17});
    // A cup match just played: the crawl begins on the cup list showing its result.
    out.push_back({"cup-result",
                   [](const std::string&) {
                       WriteCareer([](GameDataMgr& c, GameSettings& s) {
                           WinStages(c, 112);
                           OpenEverything(s);
                           s.addCoins(3000, false);
                           s.addDiamonds(60, false);
                       });
                   },
                   {"loading_cup", "mode_cup_ico", "gift_shinning", "play", "continue"},
                   12});
    return out;
}
