/*
 * Plays career or versus matches one after another in a window, or in the headless engine, and
 * prints lines that a script can follow. RunWindowMatch sets up platform, settings, career, stage
 * and sound in that order, then lets MatchRun build the first scene and runs the loop. Each scene
 * reports back through its result and exit callbacks, while a timer on it polls for goals, pauses,
 * gestures and the result. Between two matches an empty scene runs, and the next match is built
 * from there. RunWindowReplay uses the same stage to play a recording and checks its final state
 * hash and frame count.
 */
#include "app/WindowMatch.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/SimulateCommand.h"
#include "base/Log.h"
#include "data/GameDataMgr.h"
#include "data/LanguageUtil.h"
#include "data/PostMatchRules.h"
#include "data/store/GameSettings.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"
#include "engine/headless/HeadlessEngine.h"
#include "engine/sdl/SdlEngine.h"
#include "match/Replay.h"
#include "match/StateHash.h"
#include "match_view/MatchControls.h"
#include "match_view/PressProbe.h"
#include "match_view/SceneMatch.h"
#include "match_view/SettingsSoundSwitches.h"
#include "match_view/SoccerScene.h"
#include "match_view/tutorial/TutorialScript.h"
#include "menus/DesktopSettings.h"
#include "platform/DesignSize.h"
#include "platform/FileUtil.h"
#include "platform/PurchaseUtil.h"
#include "sound/SoundManager.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusNavigator.h"
#include "widgets/ScreenLog.h"

using namespace engine;

namespace {

// Resident memory in kB, from Linux's /proc. The search at position 0 is a prefix test, and stol
// skips the blanks after the label and stops at the unit, so "VmRSS:   51200 kB" gives 51200.
// Where the file or the label does not exist the result is 0.
long RssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// A window, or the headless engine when asked or when no window can be opened.
struct Stage {
    // OpenStage fills exactly one of the two, and both accessors below dereference the other when
    // there is no window, so neither may be called before it. Elsewhere a null window is the test
    // for a headless run.
    std::unique_ptr<SdlEngine> window;
    std::unique_ptr<HeadlessEngine> headless;
    Director& director() { return window ? window->director() : headless->director(); }
    AudioEngine& audio() { return window ? window->backend().audio() : headless->audio(); }
};

bool OpenStage(Stage& s, bool headless, const WindowOptions& w, const std::string& assets, std::ostream& err) {
    if (!headless) {
        SdlOptions so;
        so.title = "Kickbrawl";
        so.windowSize = WindowSizeOf(w);
        so.fullscreen = w.fullscreen;
        std::string why;
        s.window = SdlEngine::Create(so, {1280, 720}, assets, {"phone-en"}, &why);
        if (s.window) {
            SdlBackend& b = s.window->backend();
            // The design size follows from the frame the window really got, not from the size
            // asked for. Director and backend are given the same value, so drawing and input agree
            // on the coordinates.
            const Vector2 design = DesignSizeFor(b.frameSize());
            s.window->director().setDesignResolutionSize(design.x, design.y);
            b.setDesignSize(design);
            return true;
        }
        // A failed Create leaves the window null, so the run carries on below with the headless
        // engine instead of stopping.
        err << "kickbrawl: no window (" << why << "); playing headless\n";
    }
    s.headless = std::make_unique<HeadlessEngine>(Vector2(1280, 720), assets, std::vector<std::string>{"phone-en"});
    // Nobody looks at a headless match.
    s.headless->director().setDrawingEnabled(false);
    return true;
}

// Ends the loop after `frames` frames (0: never).
void StopAfter(Director& d, Node& owner, int frames) {
    if (frames <= 0)
        return;
    // Interval 0 runs the check on each frame. The count is the director's own running total, not
    // one that starts with the match.
    owner.schedule(
        [&d, frames](float) {
            if (d.getFrameCount() >= uint64_t(frames))
                d.end();
        },
        0, "window-match-frames");
}

// One window run: matches one after the other, each from the career's chosen stage.
class MatchRun : public AppDelegate {
  public:
    MatchRun(const WindowMatchOptions& o, Stage& stage, GameDataMgr& career, GameSettings& settings,
             SoundManager& sound, long seed, std::ostream& out)
        : o_(o), stage_(stage), career_(career), settings_(settings), sound_(sound), seed_(seed), out_(out) {}

    void applicationDidEnterBackground() override {
        stage_.director().stopAnimation();
        sound_.handleBackground();
    }
    void applicationWillEnterForeground() override {
        stage_.director().startAnimation();
        sound_.handleForeground();
    }

    // Builds and runs the next match; false when its stage cannot be played.
    bool next() {
        // Choosing the stage happens anew for each match: a cup stage wins over a mission stage,
        // and with neither given the furthest open one is looked up again, so a result that opens
        // a stage can move the next match on to it.
        if (o_.versus)
            return nextVersus();
        GameStage* st =
            o_.cup ? career_.getCupStage(*o_.cup) : career_.getStage(o_.stage ? *o_.stage : FurthestOpenStage(career_));
        // The race has to be prepared in the career first: PrepareSceneMatch is given no stage,
        // only the career, and the printed lines and applyRules read the stage from its
        // raceParams.
        if (!st || !career_.prepareRace(o_.cup ? race_mode_cup : race_mode_mission, *st)) {
            error_ = o_.cup ? "--cup: no cup stage " + std::to_string(*o_.cup)
                            : "--stage: no mission stage " + std::to_string(o_.stage.value_or(0));
            return false;
        }
        SceneMatchSetup setup;
        // Each match gets its own seed, so one can be repeated alone: with a first seed of 7,
        // three matches use 7, 8 and 9. The counter moves on in finished().
        const long seed = seed_ + played_;
        if (!PrepareSceneMatch(career_, seed, setup)) {
            error_ = "the stage cannot be played";
            return false;
        }
        setup.autopilot = o_.autoplay;
        if (o_.minutes) {
            int seconds = 0;
            if (!MinutesToMatchSeconds(*o_.minutes, seconds)) {
                error_ = "--minutes: must be a non-negative number of minutes";
                return false;
            }
            // Written after PrepareSceneMatch has filled the setup, so the option replaces the
            // stage's own length: 1.5 minutes gives 90 seconds.
            setup.game.match_time = seconds;
        }
        return start(std::move(setup), seed);
    }

    // A match between two people: a plain match, no career, the record of wins in the settings.
    bool nextVersus() {
        SceneMatchSetup setup;
        const long seed = seed_ + played_;
        // Holds the default length unless --minutes is given; without it the test below stops at
        // its first half and leaves this value alone.
        int seconds = kVersusMatchSeconds;
        if (o_.minutes && !MinutesToMatchSeconds(*o_.minutes, seconds)) {
            error_ = "--minutes: must be more than 0 and at most 1440";
            return false;
        }
        PrepareVersusSceneMatch(seed, seconds, setup);
        setup.settings = &settings_;
        setup.autopilot = o_.autoplay;
        return start(std::move(setup), seed);
    }

    // Hands the scene pointers back into this object: the recording and the callbacks. The run
    // must therefore outlive every scene it starts, which is why RunWindowMatch swaps in an empty
    // scene before it returns.
    bool start(SceneMatchSetup setup, long seed) {
        // Emptied together with told_ below, whose gesture counter is an index into this
        // recording. A counter left over from the match before would skip the first gestures of
        // the new one.
        recorded_ = RecordedMatch();
        if (recording_)
            setup.record = &recorded_;
        // The career's rules, as after a match opened from the menus: unlocks, tour, starter, act,
        // chapter and cup rewards, saved when the result comes up.
        setup.onResult = [this](const MatchResult& r) { applyRules(r); };
        setup.onExit = [this](SceneExit, const MatchResult&) { finished(); };
        RefPtr<Scene> scene = SoccerScene::scene(std::move(setup));
        if (!scene) {
            error_ = "the match scene could not be built (are the assets there?)";
            return false;
        }
        // The cast relies on the match layer being the first child of the scene, so it comes
        // before anything else is attached. The pointer does not own the layer; it holds only
        // while the scene lives.
        match_ = static_cast<SoccerScene*>(scene->getChildren().front().get());
        MatchControls::attach(scene.get());
        if (probe)
            probe->setMatch(match_);
        // What a script watching the window needs: where the pause button is, goals, pauses, the result.
        told_ = {};
        match_->schedule([this, m = match_](float) { announce(m); }, 0, "window-match-result");
        currentSeed_ = seed;
        // Only the first match starts the director with a scene. Later ones take over from the
        // empty scene that nextAfterLeaving() put up.
        Director& d = stage_.director();
        if (d.getRunningScene())
            d.replaceScene(scene);
        else
            d.runWithScene(scene);
        if (o_.versus)
            out_ << "match: versus seed " << seed << " started" << std::endl;
        else
            out_ << "match: stage " << career_.raceParams.stage.id << " seed " << seed << " started" << std::endl;
        return true;
    }

    // RunWindowMatch sets these before the first next(), because start() reads recording_ and
    // probe while it builds the scene. The run owns neither the file nor the probe.
    bool recording_ = false;
    std::ofstream* recordFile = nullptr;
    PressProbe* probe = nullptr;
    std::vector<double> rssAfterMatchKb, animationsAfterMatch, framesAfterMatch;
    const std::string& error() const { return error_; }
    SoccerScene* match() const { return match_; }

    // A design point as window coordinates (what xdotool clicks).
    Vector2 windowPoint(const Vector2& design) {
        // Headless there is no window to map to, so printed places stay in design coordinates.
        if (!stage_.window)
            return design;
        SdlBackend& b = stage_.window->backend();
        const Vector2 px = stage_.director().letterbox().designToPixel(design), frame = b.frameSize(),
                      win = b.windowSize();
        // Pixels and window units differ on a scaled display. With a frame of 2560x1440 pixels in
        // a 1280x720 window, pixel (1280, 720) becomes window point (640, 360).
        return {px.x * win.x / frame.x, px.y * win.y / frame.y};
    }

  private:
    void announce(SoccerScene* m) {
        // The timer carries the match it was made for. Once match_ has moved on, or is null
        // between two matches, a scene on its way out must not print or touch the state of the
        // next one.
        if (m != match_)
            return;
        if (!told_.pause && m->isMatchStarted() && m->getPauseButton()) {
            told_.pause = true;
            Node* b = m->getPauseButton();
            // Half the content size is the button's centre in its own space; it goes to world
            // space first and then to window coordinates.
            const Vector2 at = windowPoint(b->convertToWorldSpace(b->getContentSize() * 0.5f));
            out_ << "match: pause button at " << int(at.x) << "," << int(at.y) << std::endl;
        }
        // A celebration lasts many frames, so the line is printed only on the frame where it
        // begins; told_.celebrating is brought up to date after the test.
        if (m->isCelebrating() && !told_.celebrating) {
            // Goals are counted by the net they land in, so red's score is read from the right
            // goal and blue's from the left.
            const SoccerPitch& p = m->pitch();
            out_ << "match: goal red " << p.RightGoal()->NumGoalsScored() << " - " << p.LeftGoal()->NumGoalsScored()
                 << " blue" << std::endl;
        }
        told_.celebrating = m->isCelebrating();
        // While recording, each gesture as it is given (the keys' too), for scripts that play.
        for (; told_.gestures < recorded_.gestures.size(); ++told_.gestures) {
            // The counter stays one past the last gesture printed, so several given in one frame
            // all come out, in order. Without recording the list stays empty and nothing is
            // printed.
            const Gesture& g = recorded_.gestures[told_.gestures].gesture;
            char line[96];
            if (g.kind == Gesture::Kind::line)
                std::snprintf(line, sizeof line, "match: gesture line %.2f,%.2f", g.dir.x, g.dir.y);
            else
                std::snprintf(line, sizeof line, "match: gesture %s %d,%d",
                              g.kind == Gesture::Kind::tap ? "tap" : "double_tap", int(g.point.x), int(g.point.y));
            out_ << line << std::endl;
        }
        announceTutorial(m);
        // told_ starts each match as not paused, so the first line of this kind is "paused" and
        // the two then alternate.
        if (m->isPaused() != told_.paused) {
            told_.paused = m->isPaused();
            out_ << (told_.paused ? "match: paused" : "match: resumed") << std::endl;
        }
        // announced_ is the number, from 1, of the last match whose result was printed. In the
        // first match it is 0 against 1, so the result prints and it becomes 1; the following
        // frames stop here until finished() raises played_.
        if (announced_ == played_ + 1 || !m->isResultShown())
            return;
        announced_ = played_ + 1;
        const MatchSummary s = m->summary();
        out_ << FormatMatchText(played_ + 1, currentSeed_, s, 0) << std::endl;
        if (recordFile) {
            // The end state is known only now, so the recording is completed and written here,
            // once a match. The flush puts this match in the file even if the run is cut short
            // during a later one.
            recorded_.frames = s.frames;
            recorded_.stateHash = s.stateHash;
            WriteRecordedMatch(*recordFile, recorded_);
            recordFile->flush();
        }
        // Reached once a match thanks to the test on announced_ above. The result stays up for 3.5
        // seconds, then the run moves on without a person to dismiss it.
        if (o_.autoplay)
            m->scheduleOnce([this](float) { finished(); }, 3.5f, "window-match-next");
    }

    // What a tutorial step asks for, where a person would do it: once per step and kind, and again
    // when the place moves (the hand follows a footballer or the next pick-up).
    void announceTutorial(SoccerScene* m) {
        TutorialScript* script = m->tutorialScript();
        if (!script || m->isPaused() || m->isResultShown())
            return;
        const TutorialPrompt p = script->prompt();
        const int step = m->game().tutorial_step;
        // Forgetting the kind makes the same prompt count as new when it comes back after a pause
        // in the lesson.
        if (p.kind == TutorialPrompt::none) {
            told_.tutorialKind = TutorialPrompt::none;
            return;
        }
        const Vector2 from = windowPoint(p.from), to = windowPoint(p.to);
        // Distances are taken from the place last printed, not the one last seen, so a slow drift
        // still adds up: a hand moving 10 units a frame is silent at 10 and 20 and printed again
        // at 30.
        if (step == told_.tutorialStep && p.kind == told_.tutorialKind && Vec2DDistance(from, told_.tutorialAt) < 30 &&
            Vec2DDistance(to, told_.tutorialTo) < 30)
            return;
        told_.tutorialStep = step;
        told_.tutorialKind = p.kind;
        told_.tutorialAt = from;
        told_.tutorialTo = to;
        out_ << "match: tutorial step " << step << " " << TutorialPrompt::KindName(p.kind);
        if (p.kind == TutorialPrompt::swipe)
            out_ << " from " << int(from.x) << "," << int(from.y) << " to " << int(to.x) << "," << int(to.y);
        else
            out_ << " at " << int(from.x) << "," << int(from.y);
        out_ << std::endl;
    }

    void applyRules(const MatchResult& r) {
        // Copied before ApplyMatchResult gets the career to work on, so the mode and stage id
        // passed in are those of the match just played.
        const RaceParams race = career_.raceParams;
        career_.matchResult = r;
        // The roll callback and the generator passed last draw from the same stream of the career,
        // so adding or moving a draw changes the ones after it, in this match's rewards and in
        // later matches.
        const MatchOutcome o = ApplyMatchResult(
            career_, race.mode, race.stage.id, r, [this] { return career_.rng().RandInt(100); }, career_.rng());
        out_ << "match: career";
        if (o.mission) {
            out_ << " stage " << o.mission->stageId << " stars " << o.mission->stars;
            if (o.mission->unlockedStageId)
                out_ << ", opened " << o.mission->unlockedStageId;
            if (!o.mission->reward.empty() || o.mission->chapterLevel)
                out_ << ", rewarded";
        } else if (o.cup) {
            out_ << " cup " << o.cup->stageId
                 << (o.cup->position < 0 ? " not the one to play"
                     : o.cup->won        ? " won"
                                         : " lost");
        }
        out_ << std::endl;
    }

    // The player left the result (or the autopilot did): another match, or the end.
    void finished() {
        // Counted first, because the seed of the next match, the limit below and the test on
        // announced_ all depend on it. The measurements that follow are taken while the scene of
        // the match just played is still in place.
        ++played_;
        rssAfterMatchKb.push_back(static_cast<double>(RssKb()));
        // What the shared caches hold for the match just played: the same for every match of a stage.
        animationsAfterMatch.push_back(static_cast<double>(stage_.director().animationCache().size()));
        framesAfterMatch.push_back(static_cast<double>(stage_.director().spriteFrameCache().size()));
        Director& d = stage_.director();
        // A limit of 0 means no limit. With --matches 3 the third call finds played_ at 3 and ends
        // the loop; with no limit the autopilot goes on until something else ends the run.
        if (o_.matches > 0 && played_ >= o_.matches) {
            d.end();
            return;
        }
        if (o_.autoplay) {
            nextAfterLeaving();
            return;
        }
        EzDialog::show(
            "Play again?", [&d] { d.end(); }, [this] { nextAfterLeaving(); }, false);
    }

    // The last match leaves before the next is built, as the loading scene between them does in the
    // game: its leave empties the shared animation cache and unloads the sheets nothing shows, which
    // a match built beforehand would lose (its effects, the pictures it makes later).
    void nextAfterLeaving() {
        RefPtr<Scene> between = Scene::create();
        // The timer belongs to the empty scene, so it fires only once that scene is running and
        // the old one has gone.
        between->scheduleOnce(
            [this](float) {
                // No caller is left to hand an error to here, unlike the first match, whose
                // failure RunWindowMatch reports; so it is logged and the loop ended.
                if (!next()) {
                    KbLog("window match: %s", error_.c_str());
                    stage_.director().end();
                }
            },
            0, "window-match-build");
        // The probe and match_ let go of the old match before its scene is replaced, as neither
        // keeps it alive and their pointers would dangle.
        if (probe)
            probe->setMatch(nullptr);
        match_ = nullptr;
        stage_.director().replaceScene(between);
    }

    // These are borrowed, not copied: the options, stage, career, settings, sound and output
    // stream must all outlive the run.
    const WindowMatchOptions& o_;
    Stage& stage_;
    GameDataMgr& career_;
    GameSettings& settings_;
    SoundManager& sound_;
    long seed_;
    std::ostream& out_;
    std::string error_;
    // What has already been printed about the current match. start() resets it as a whole, so a
    // new field needs a default that means "nothing told yet", like the tutorial step of -1.
    struct Told {
        bool pause = false, celebrating = false, paused = false;
        int tutorialStep = -1;
        TutorialPrompt::Kind tutorialKind = TutorialPrompt::none;
        Vector2 tutorialAt, tutorialTo;
        std::size_t gestures = 0;
    } told_;
    int played_ = 0;
    int announced_ = 0;
    long currentSeed_ = 0;
    SoccerScene* match_ = nullptr;
    RecordedMatch recorded_;
};

bool WriteFrameStats(const std::string& path, Stage& s, const MatchRun& run, uint64_t frames) {
    std::ofstream out(path, std::ios::trunc);
    // The default of six digits would print a memory size of 1234567 kB as 1.23457e+06; nine keep
    // it whole.
    out << std::setprecision(9) << "{\"frames\":" << frames;
    if (s.window)
        out << ",\"renderer\":\"" << s.window->backend().rendererName() << "\"";
    out << ",\"rss_kb\":" << RssKb();
    auto list = [&out](const char* name, const std::vector<double>& v) {
        out << ",\"" << name << "\":[";
        for (std::size_t i = 0; i < v.size(); ++i)
            out << (i ? "," : "") << v[i];
        out << "]";
    };
    list("rss_after_match_kb", run.rssAfterMatchKb);
    list("animations_after_match", run.animationsAfterMatch);
    list("frames_after_match", run.framesAfterMatch);
    // Frame times come from the window's backend, so a headless run leaves these keys out rather
    // than writing empty lists.
    if (s.window) {
        list("frame_cpu_ms", s.window->backend().frameCpuMs());
        list("frame_process_cpu_ms", s.window->backend().frameProcessCpuMs());
        list("present_interval_ms", s.window->backend().presentIntervalMs());
    }
    out << "}\n";
    // A file that could not be opened leaves the stream failed, the writes above do nothing, and
    // the caller gets false.
    return bool(out);
}

} // namespace

std::string ControlsHelp() {
    struct Row {
        std::string action, keys, pad;
    };
    std::vector<Row> rows = {{"In the menus", "", ""},
                             {"move the focus ring over the buttons", "arrows, Tab", "D-pad"},
                             {"press the focused button", "Enter or Space", "A"},
                             {"back, close, cancel", "Esc or Backspace", "B"},
                             {"turn a page (missions)", "PgUp/PgDn, Q/E", "LB/RB"},
                             {"full screen", "F11", ""},
                             {"In a match (the mouse is the finger: click to tap, drag to swipe)", "", ""}};
    // The match keys are read from the same binding tables MatchControls offers, so a changed
    // default shows up here without editing the text. The menu rows above are written by hand and
    // have to be kept in step.
    for (const MatchControls::Binding& b : MatchControls::Bindings())
        rows.push_back({b.action, b.keys, b.pad});
    std::ostringstream out;
    out << "Controls (keyboard | gamepad), the defaults: the settings screen (the gear in the room)\n"
           "remaps every key and button; Esc and F11 keep their jobs.\n";
    for (const Row& r : rows) {
        // A row without keys is a heading. A row without a pad entry drops the padding too, so the
        // line does not end in blanks.
        if (r.keys.empty()) {
            out << "  " << r.action << "\n";
            continue;
        }
        out << "    " << std::left << std::setw(56) << r.action << " ";
        if (r.pad.empty())
            out << r.keys << "\n";
        else
            out << std::setw(24) << r.keys << " " << r.pad << "\n";
    }
    out << "  In a versus match (--versus, or Versus at home): player 1 is red (the mouse too, gamepad 1),\n"
           "  player 2 blue (gamepad 2); the pad's buttons are as above for each player:\n";
    out << "    " << std::left << std::setw(56) << ""
        << " " << std::setw(30) << "player 1 (red)"
        << " player 2 (blue)\n";
    for (const MatchControls::VersusBinding& b : MatchControls::VersusBindings())
        out << "    " << std::left << std::setw(56) << b.action << " " << std::setw(30) << b.first << " " << b.second
            << "\n";
    return out.str();
}

int FurthestOpenStage(GameDataMgr& career) {
    // A career that has not passed the first tutorial starts with it.
    if (GameStage* first = career.getStage(100); first && first->stars == 0)
        return 100;
    // With stage 100 already passed, the answer is never below 102: a last unlocked stage of 101,
    // or none at all, gives 102, while 205 stays 205.
    GameStage* last = career.getLastUnlockedStage();
    int id = last ? last->id : 102;
    // The tutorial matches are played from their own stages.
    return id < 102 ? 102 : id;
}

void AddWindowMatchOptions(CLI::App& app, WindowMatchOptions& o) {
    app.add_flag("--match", o.match,
                 "Play matches of your career in a window straight away (its furthest open stage unless told), "
                 "with the career's rules after each as from the menus");
    // The parser only demands a non-negative integer. Whether the stage exists is found out in
    // MatchRun::next(), which refuses an unknown id when it looks it up in the career.
    AddInteger(app, "--stage", o.stage, 0, INT32_MAX, "Mission stage to play in the window (100..507), open or not")
        ->type_name("ID");
    AddInteger(app, "--cup", o.cup, 0, INT32_MAX, "Cup stage to play in the window (100..106)")->type_name("ID");
    app.add_option("--record", o.record, "Record every match played in the window to FILE (kickbrawl replay FILE)")
        ->type_name("FILE");
    app.add_flag("--autoplay", o.autoplay, "The autopilot plays red in the window (benchmarks)");
    AddCount(app, "--matches", o.matches, "End after this many matches in the window");
    // The open bounds leave the range check to MinutesToMatchSeconds, when a match is set up.
    AddReal(app, "--minutes", o.minutes, -HUGE_VAL, HUGE_VAL,
            "Length of the window's matches in minutes, more than 0 and at most 1440 (default: the stage's)");
    app.add_flag("--press-latency", o.pressLatency,
                 "Say when and where to click or press a move key, and how long each press took to reach the "
                 "footballer (benchmarks)");
    app.add_flag("--versus", o.versus,
                 "Two people, one match: red (player 1: the mouse, the left half of the keyboard, gamepad 1) "
                 "against blue (player 2: the right half, gamepad 2); the keys are below");
}

int RunWindowMatch(const WindowMatchOptions& o, const WindowOptions& w, PlatformConfig platform,
                   std::optional<long> seed, std::ostream& out, std::ostream& err) {
    if (o.versus && (o.stage || o.cup || o.match)) {
        err << "kickbrawl: --versus: a match between two people is no stage of the career\n";
        return exit_usage;
    }
    // Overrides go into the platform configuration before install(), since the settings, and
    // through them the career, are opened from the installed platform.
    if (w.dataDir)
        platform.dataDir = *w.dataDir;
    if (w.assets)
        platform.assetsRoot = *w.assets;
    DesktopPlatform& desktop = DesktopPlatform::install(platform);
    // The match's texts (the lesson cards, the tutorial's board) come from the game's language files.
    LanguageUtil::getInstance()->setAssetReader(FileUtil::contentOfFileInResource);
    GameSettings& settings = GameSettings::install(desktop.settingsEnvironment());
    // The player's keys and language (--lang wins for this run).
    desktop_settings::LoadKeyBindings(settings);
    if (!w.lang)
        LanguageUtil::getInstance()->setLanguage(desktop_settings::StoredLanguage(settings));
    // One number serves twice: it seeds the career's generator and is the seed of the first match.
    // The clock is asked only when no seed was given.
    const long first = seed ? *seed : ClockSeed();
    GameDataMgr& career = GameDataMgr::install(settings, first, LanguageUtil::getInstance());
    // The store's approvals this career has not been paid yet, as the game's launch pays them.
    PurchaseUtil::getInstance()->creditApproved(true);

    std::ofstream recordFile;
    // Opened before the stage, so a path that cannot be written ends the run before any window
    // appears. The header is written once, and each match is added after it as its result shows.
    if (o.record) {
        recordFile.open(*o.record, std::ios::out | std::ios::trunc);
        if (!recordFile) {
            err << "kickbrawl: cannot write " << *o.record << "\n";
            return exit_failure;
        }
        WriteReplayHeader(recordFile);
    }

    // Locals are destroyed in reverse order, so the stage outlives the sound manager, run, probe,
    // navigator and snapshot taker declared after it, which refer to it or its director. Keep it
    // above them.
    Stage stage;
    OpenStage(stage, o.headless, w, desktop.assetsRoot(), err);
    Director& d = stage.director();
    if (stage.window)
        stage.window->backend().recordFrameTimes(!o.frameStats.empty());
    SettingsSoundSwitches switches(settings);
    SoundManager sound(stage.audio(), switches);
    // The installed manager is a local of this function, so both ways out from here on have to
    // install null before returning.
    SoundManager::install(&sound);
    sound.applyVolumes();
    sound.preload();

    MatchRun run(o, stage, career, settings, sound, first, out);
    run.recording_ = recordFile.is_open();
    run.recordFile = recordFile.is_open() ? &recordFile : nullptr;
    // Each press asked for, timed from the window's own stamps to the present that shows its order.
    std::unique_ptr<PressProbe> probe;
    if (o.pressLatency && !stage.window)
        err << "kickbrawl: --press-latency needs a window; no presses are timed\n";
    if (o.pressLatency && stage.window) {
        SdlBackend& b = stage.window->backend();
        probe = std::make_unique<PressProbe>(d, out, [&run](Vector2 p) { return run.windowPoint(p); });
        // The hooks keep a bare pointer to the probe, and the probe calls back into the run for
        // window coordinates. stopProbe below cuts both links, and does nothing when no probe was
        // made.
        b.setPressHook([p = probe.get()](const SdlBackend::PressStamp& s) {
            p->pressed(s.key ? PressProbe::Kind::key : PressProbe::Kind::click, s.at, s.readAt, s.byServer);
        });
        b.setPresentHook([p = probe.get()](double at) { p->presented(at); });
        run.probe = probe.get();
    }
    auto stopProbe = [&] {
        if (!probe)
            return;
        stage.window->backend().setPressHook(nullptr);
        stage.window->backend().setPresentHook(nullptr);
        probe->setMatch(nullptr);
        run.probe = nullptr;
    };
    d.setAppDelegate(&run);
    // The close button saves what is pending and ends the loop after the frame in progress.
    d.setQuitHandler([&d, &settings] {
        settings.saveIfDirty();
        d.end();
    });
    // The match's keys, and the navigator's over its panels and the play-again question.
    FocusNavigator navigator(d);
    MatchControls::installKeyPath(d, navigator);
    SnapshotTaker shots(d, o.snapshots);
    // In a window, which screen faces the player (what scripts and bug reports read).
    std::optional<ScreenLog> screens;
    if (stage.window)
        screens.emplace(d);
    // The first match is built before the loop starts, so a stage that does not exist comes back
    // as a usage error. The global links made above are undone by hand on this early way out.
    if (!run.next()) {
        err << "kickbrawl: " << run.error() << "\n";
        stopProbe();
        SoundManager::install(nullptr);
        d.setAppDelegate(nullptr);
        MatchControls::removeKeyPath(d);
        return exit_usage;
    }
    if (o.frames > 0 || stage.headless) {
        // A headless run has nobody to close it, so without --frames it stops after 600 frames. A
        // window without --frames takes the other branch and runs until it is ended.
        const int frames = o.frames > 0 ? o.frames : 600;
        if (stage.window) {
            StopAfter(d, *run.match()->getParent(), frames);
            stage.window->run();
        } else {
            // Without a window the frames are stepped here one by one. The test on isEnding() lets
            // a finished run, such as one that reached --matches, stop before the limit.
            for (int i = 0; i < frames && !d.isEnding(); ++i)
                d.step();
        }
    } else {
        stage.window->run();
    }
    // From here the run must get no more calls from the director, the keys or the press hooks, as
    // what is left is saving and taking the scene down.
    d.setAppDelegate(nullptr);
    MatchControls::removeKeyPath(d);
    stopProbe();
    settings.saveIfDirty();
    int rc = exit_ok;
    // The statistics are written while the backend still exists and before the extra step below,
    // which would add a frame to the count.
    if (!o.frameStats.empty() && !WriteFrameStats(o.frameStats, stage, run, d.getFrameCount())) {
        err << "kickbrawl: cannot write " << o.frameStats << "\n";
        rc = exit_failure;
    }
    // The scene and its nodes go before the sound manager they play through.
    d.replaceScene(Scene::create());
    // One more step carries out the swap, so the old scene is really gone when the sound manager
    // is taken away on the next line.
    d.step();
    SoundManager::install(nullptr);
    return rc;
}

int RunWindowReplay(const RecordedMatch& m, const WindowOptions& w, std::ostream& out, std::ostream& err) {
    const std::string assets = w.assets ? *w.assets : DesktopPlatform::defaultAssetsRoot();
    Stage stage;
    OpenStage(stage, false, w, assets, err);
    Director& d = stage.director();
    // The sound switches live in memory and neither settings nor career are installed, so watching
    // a recording does not touch the player's save.
    MemorySoundSwitches switches;
    SoundManager sound(stage.audio(), switches);
    SoundManager::install(&sound);
    d.setQuitHandler([&d] { d.end(); });
    // Paced like the window's own loop: one frame a tick, the presses before their frames.
    bool ok = false;
    // Without a window the backend argument is null. The flag starts out false, so the replay has
    // to report success itself.
    const MatchSummary s = ReplaySceneMatch(d, m, &ok, stage.window ? &stage.window->backend() : nullptr);
    SoundManager::install(nullptr);
    // Printed before the checks, so a replay that fails or differs still shows how its match came
    // out.
    out << FormatMatchText(1, m.seed, s, 0) << "\n";
    if (!ok)
        return exit_failure;
    // Both the state hash and the number of frames must agree with the recording; a difference in
    // either prints both pairs and fails.
    if (s.stateHash != m.stateHash || s.frames != m.frames) {
        err << "replay: the match ends in state " << StateHashText(s.stateHash) << " after " << s.frames
            << " frames; the recording says " << StateHashText(m.stateHash) << " after " << m.frames << "\n";
        return exit_failure;
    }
    return exit_ok;
}
