#include "app/GalleryMoments.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "match_view/ResultLayers.h"
#include "match_view/SkillButtonSprite.h"
#include "match_view/SkillCinematics.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/SoccerScene.h"
#include "match_view/tutorial/LessonCard.h"
#include "players/PlayerBase.h"
#include "widgets/FocusNavigator.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"

using namespace engine;

namespace {

constexpr int kWaitLimit = 60 * 60 * 4; // frames a staged moment may wait for its event
constexpr int kCountDownFrames = 20;    // the first digit, whole, before it shrinks
constexpr int kPanelFrames = 30;        // a panel's pop-in (0.3 s) and a little
constexpr int kCardFrames = 40;         // a lesson card's pop-in and its demonstration under way
constexpr int kCelebrationFrames = 60;  // the dancers (a red goal) or the mask (a blue one) in
constexpr int kResultFrames = 60 * 4;   // the result's count-up and stars
constexpr int kAnswerEvery = 30;        // frames between a player's moves in a tutorial

// Frames from a cinematic's start to its darkness with the skill's banner across. The power kick,
// the blast and the slash darken from 0.8 s (black at 1.1 s) while their banner crosses 1.1..1.6 s;
// the dash darkens once its target is chosen at 1.9 s, its banner crossing 2.0..2.5 s.
struct SkillMoment {
    SoccerPitch::skill_type skill;
    const char* name;
    int frames;
};
constexpr SkillMoment kSkills[] = {
    {SoccerPitch::skill_gangtiexia, "power kick", 81},
    {SoccerPitch::skill_qiaoba, "blast", 81},
    {SoccerPitch::skill_saber, "slash", 81},
    {SoccerPitch::skill_mingren, "shadow dash", 135},
};
// The Team Boost darkens at once (black at 0.3 s) under its banner (0.1..0.6 s, its flash gone by
// 0.5 s); the red side changes outfit at 2.2 s, the rings on the ground last to 2.5 s.
constexpr int kBoostDarkFrames = 33;
constexpr int kBoostOutfitFrames = 144;
constexpr int kDark = 200; // the opacity a darkness has reached

const char* const kMission[] = {"loading_cup", "mode_pro_ico", "shenti-02#3", "play"};
const char* const kFirstTutorial[] = {"loading_cup", "close", "mode_pro_ico", "shenti-02"};
const char* const kSecondTutorial[] = {"loading_cup", "close", "mode_pro_ico", "shenti-02", "03", "play"};

std::string Joined(const std::vector<std::string>& presses) {
    std::string out;
    for (const std::string& p : presses)
        out += (out.empty() ? "" : " > ") + p;
    return out;
}

CrawlCareer CareerNamed(const std::string& name) {
    for (const CrawlCareer& c : StandardCrawlCareers())
        if (c.name == name)
            return c;
    throw std::logic_error("no career " + name);
}

// One staged match: a fresh launch of a career, its presses to the match, and the frames run one at
// a time so each shot lands on its frame.
class Stage {
  public:
    Stage(const GalleryMoments& g, std::vector<std::string>& findings, int n) : g_(g), findings_(findings), n_(n) {}

    // The match the presses open, in front and unplayed; null, with a finding, when it is not.
    SoccerScene* open(const std::string& careerName, const std::vector<std::string>& presses, bool autopilot,
                      int matchSeconds) {
        CrawlCareer career = CareerNamed(careerName);
        career.prefix = presses;
        career.maxStates = 1;
        how_ = careerName + ": " + Joined(presses);
        ScreenCrawler::Options o;
        o.lang = g_.lang;
        o.assetsRoot = g_.assetsRoot;
        o.draw = false;
        o.autopilot = autopilot;
        o.playMatches = false;
        o.matchSeconds = matchSeconds;
        crawler_ = std::make_unique<ScreenCrawler>(career, g_.workDir + "/moment" + std::to_string(n_), o, g_.backend,
                                                   g_.clock);
        try {
            crawler_->reach({});
        } catch (const std::exception& e) {
            return fail(e.what());
        }
        SoccerScene* m = match();
        if (!m)
            return fail("no match after " + how_ + " (" + ScreenCrawler::screenKey(app()) + ")");
        return m;
    }

    GameApplication& app() { return *crawler_->game(); }
    Director& director() { return app().director(); }
    SoccerScene* match() { return ScreenCrawler::matchOf(app()); }
    ScreenCrawler& crawler() { return *crawler_; }
    void frames(int n) { director().runFrames(n); }

    // Frames one at a time until `done`; false (and a finding naming `what`) at the limit.
    bool until(const std::function<bool()>& done, const std::string& what, int limit = kWaitLimit) {
        for (int f = 0; f < limit; ++f) {
            if (done())
                return true;
            frames(1);
        }
        if (done())
            return true;
        fail(what + ": not within " + std::to_string(limit / 60) + " s (" + how_ + ")");
        return false;
    }

    void tap(const Vector2& at) {
        director().touchBegan(at);
        frames(1);
        director().touchEnded(at);
        frames(1);
    }
    void key(Key k) {
        director().keyEvent({k, true, false});
        frames(1);
        director().keyEvent({k, false, false});
        frames(1);
    }

    void shot(const std::string& title, const std::string& after) { g_.snap(app(), "match: " + title, how_ + after); }

    std::nullptr_t fail(const std::string& what) {
        findings_.push_back(g_.lang + " match: " + what);
        return nullptr;
    }

  private:
    const GalleryMoments& g_;
    std::vector<std::string>& findings_;
    int n_;
    std::string how_;
    std::unique_ptr<ScreenCrawler> crawler_;
};

template <size_t N> std::vector<std::string> Presses(const char* const (&list)[N]) {
    return {list, list + N};
}

// The ball into a goal from just in front of it, as a shot the keeper cannot reach.
void Score(SoccerPitch& p, bool red) {
    p.SetGoalKeeperHasBall(false);
    p.Ball()->SetDribblingPlayer(nullptr);
    p.Ball()->PlaceAtPosition(Vector2(red ? 3100.0f : 320.0f, 487.0f));
    p.Ball()->Kick(nullptr, Vector2(red ? 1.0f : -1.0f, 0.0f), 9.5f);
}

SkillButtonSprite* ButtonOf(SoccerScene& m, SoccerPitch::skill_type s) {
    for (const auto& b : m.getSkillButtons())
        if (b->getSkill() == s)
            return b.get();
    return nullptr;
}

bool Dark(Node* cinematic) {
    return cinematic && cinematic->getDisplayedOpacity() >= kDark;
}

} // namespace

void GalleryMoments::stageAll(std::vector<std::string>& findings) {
    int n = 0;
    const auto staged = [&](const char* part) { return parts.empty() || parts.count(part) > 0; };

    // The count-down and the pause, in a mission match.
    if (staged("count-down")) {
        Stage s(*this, findings, n++);
        if (SoccerScene* m = s.open("everything-owned", Presses(kMission), false, 90)) {
            if (s.until([&] { return m->isEntered() && m->session().FrameCount() >= kCountDownFrames; }, "count-down"))
                s.shot("count-down", "; " + std::to_string(kCountDownFrames) + " frames in");
            if (s.until([&] { return m->isMatchStarted(); }, "kick-off")) {
                s.frames(kPanelFrames);
                s.key(Key::Escape);
                if (s.until([&] { return m->isPaused(); }, "the pause panel")) {
                    s.frames(kPanelFrames);
                    s.shot("pause", "; Esc after the kick-off");
                }
            }
        }
    }

    // Each skill readied, cast through its button and taken at its darkness.
    for (const SkillMoment& k : kSkills) {
        if (!staged("skills"))
            break;
        Stage s(*this, findings, n++);
        SoccerScene* m = s.open("everything-owned", Presses(kMission), false, 90);
        if (!m || !s.until([&] { return m->isMatchStarted(); }, "kick-off"))
            continue;
        s.frames(kPanelFrames);
        SkillButtonSprite* button = ButtonOf(*m, k.skill);
        if (!button) {
            s.fail(std::string("no button for the ") + k.name);
            continue;
        }
        SoccerPitch& pitch = m->pitch();
        pitch.addCooldownSkills(k.skill, 30, 0);
        // Raised, and at rest after its rise.
        if (!s.until([&] { return button->isPopped(); }, std::string("the ") + k.name + "'s button"))
            continue;
        s.frames(kPanelFrames);
        // The power kick is the ball holder's.
        if (k.skill == SoccerPitch::skill_gangtiexia && pitch.ControlledPlayer()) {
            pitch.SetGoalKeeperHasBall(false);
            pitch.Ball()->SetDribblingPlayer(pitch.ControlledPlayer());
            s.frames(1);
        }
        if (!button->isCastableShown() || !button->getShownItem()) {
            s.fail(std::string("the ") + k.name + " is not castable when readied");
            continue;
        }
        s.tap(FocusNavigator::pressPoint(*button->getShownItem()));
        Node* cinematic = m->pitchView()->getCinematic();
        if (!cinematic) {
            s.fail(std::string("pressing the ") + k.name + "'s button starts no cinematic");
            continue;
        }
        // The cinematic started in the press's last frame.
        s.frames(k.frames - 1);
        if (!Dark(m->pitchView()->getCinematic()))
            s.fail(std::string("the ") + k.name + "'s cinematic is not dark " + std::to_string(k.frames) +
                   " frames in");
        s.shot(std::string("skill: ") + k.name,
               "; readied, its button pressed, " + std::to_string(k.frames) + " frames into its cinematic");
    }

    // A red goal's celebration and the win; a blue goal's and the loss. The goals go in at the
    // kick-off of a short match that nobody plays for red.
    for (bool red : {true, false}) {
        if (!staged("results"))
            break;
        Stage s(*this, findings, n++);
        SoccerScene* m = s.open("everything-owned", Presses(kMission), false, 4);
        if (!m || !s.until([&] { return m->isMatchStarted(); }, "kick-off"))
            continue;
        s.frames(2);
        Score(m->pitch(), red);
        const std::string goal = red ? "a red goal" : "a blue goal";
        if (s.until([&] { return m->isCelebrating(); }, "the celebration of " + goal)) {
            s.frames(kCelebrationFrames);
            s.shot("celebration, " + goal, "; " + goal + " at the kick-off");
        }
        if (!s.until([&] { return m->isResultShown(); }, "the result after " + goal))
            continue;
        s.frames(kResultFrames);
        Node* top = m->topOverlay();
        const bool won = dynamic_cast<ScoreLayer*>(top) != nullptr, lost = dynamic_cast<FailLayer*>(top) != nullptr;
        if (red ? !won : !lost)
            s.fail("after " + goal + " the result is not a " + (red ? "win" : "loss"));
        s.shot(red ? "win" : "loss", "; " + goal + " at the kick-off, the clock run out");
    }

    // The tutorials, played by their prompts: each lesson card as it has popped in, and the second
    // tutorial's Team Boost.
    struct Tutorial {
        const char* career;
        std::vector<std::string> presses;
        std::set<std::string> cards;
        bool boost;
    };
    const Tutorial tutorials[] = {
        {"fresh", Presses(kFirstTutorial), {"move", "pass", "attack", "shoot"}, false},
        {"after-tutorial", Presses(kSecondTutorial), {"props", "team", "skill"}, true},
    };
    for (const Tutorial& t : tutorials) {
        if (!staged("tutorials"))
            break;
        Stage s(*this, findings, n++);
        SoccerScene* m = s.open(t.career, t.presses, true, 600);
        if (!m)
            continue;
        std::set<std::string> shot;
        bool boostShot = !t.boost;
        int sinceAnswer = kAnswerEvery;
        for (int f = 0; f < kWaitLimit && !m->isResultShown() && (shot.size() < t.cards.size() || !boostShot); ++f) {
            if (LessonCard* card = m->getLessonCard(); card && !card->isClosed()) {
                const std::string label = card->getLesson().label;
                if (shot.insert(label).second) {
                    s.frames(kCardFrames);
                    s.shot("lesson card: " + label,
                           "; the tutorial's prompts to its card, " + std::to_string(kCardFrames) + " frames in");
                }
                s.crawler().answerMatch(*m);
                sinceAnswer = 0;
                continue;
            }
            if (!boostShot && dynamic_cast<SkillVikingsLayer*>(m->pitchView()->getCinematic())) {
                boostShot = true;
                s.frames(kBoostDarkFrames);
                if (!Dark(m->pitchView()->getCinematic()))
                    s.fail("the Team Boost is not dark " + std::to_string(kBoostDarkFrames) + " frames in");
                s.shot("skill: Team Boost", "; the tutorial's prompts to its boost card, closed, " +
                                                std::to_string(kBoostDarkFrames) + " frames into the cinematic");
                s.frames(kBoostOutfitFrames - kBoostDarkFrames);
                s.shot("skill: Team Boost, the change of outfit",
                       "; " + std::to_string(kBoostOutfitFrames) + " frames into the cinematic");
                continue;
            }
            if (++sinceAnswer >= kAnswerEvery) {
                s.crawler().answerMatch(*m);
                sinceAnswer = 0;
            }
            s.frames(1);
        }
        for (const std::string& c : t.cards)
            if (!shot.count(c))
                s.fail(std::string(t.career) + ": the tutorial never opened its \"" + c + "\" card");
        if (!boostShot)
            s.fail("the second tutorial never cast its Team Boost");
    }
}
