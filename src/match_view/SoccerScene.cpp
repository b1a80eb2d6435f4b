/*
 * Sets up a match and runs it on screen, holding the simulation session, the pitch view, the
 * score, clock and buttons, and the overlays for the pause, goals and the result. A prepare
 * function fills a setup, init() builds the session and then the view on the session's pitch, and
 * the kick-off follows the count-down. Each update() then runs one session frame, refreshes what
 * is shown and, once the session has ended, puts up the result. Taps and lines become gestures
 * queued by frame number, while skill and item presses act at once; both kinds can be recorded and
 * played back. The flags for started, paused, celebrating and result shown decide when frames run
 * and when input is taken.
 */
#include "match_view/SoccerScene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "base/Log.h"
#include "base/Tick.h"
#include "control/Gesture.h"
#include "data/GameCatalogue.h"
#include "data/PostMatchRules.h"
#include "data/store/GameSettings.h"
#include "data/store/SettingsKeys.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/ArmatureData.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Touch.h"
#include "match/MatchSwitches.h"
#include "match_view/GoalCeleLayer.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/PropsMenuItemNode.h"
#include "match_view/ResultLayers.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/VersusPanels.h"
#include "match_view/tutorial/LessonCard.h"
#include "match_view/tutorial/TutorialScript.h"
#include "players/FieldPlayer.h"
#include "players/GoalKeeper.h"
#include "players/PlayerBase.h"
#include "simulation/TutorialSteps.h"
#include "sound/SoundManager.h"
#include "widgets/ModalStack.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"
#include "world/items/PropsItem.h"

using namespace engine;

namespace {

// The presentation's generator is seeded from the match seed, but never the same stream.
constexpr long kLooksSalt = 0x5ce7e;
// Blue's heads are drawn from the match seed with the salt the headless career match uses
// (src/career), so a stage played headless and on screen fields the same side.
constexpr long kHeadsSalt = 0x100c5;

SoundManager& Sound() {
    return SoundManager::shared();
}

// The skill a catalogue skill id fires.
SoccerPitch::skill_type SkillForId(const std::string& id) {
    if (id == "02")
        return SoccerPitch::skill_saber;
    if (id == "03")
        return SoccerPitch::skill_mingren;
    if (id == "04")
        return SoccerPitch::skill_qiaoba;
    // An id not matched above, unknown ones included, ends up here, so a new catalogue skill needs
    // its own branch or it fires this one.
    return SoccerPitch::skill_gangtiexia;
}

// The match-item button's kind for a catalogue item id.
int PropsIdForItem(const std::string& id) {
    if (id == "01")
        return PropsMenuItemNode::props_run_fast;
    if (id == "06")
        return PropsMenuItemNode::props_shield;
    if (id == "02")
        return PropsMenuItemNode::props_ice_bomb;
    // The fallback for an id not matched above; useProps() treats its default case the same way,
    // so the two must stay in step.
    return PropsMenuItemNode::props_lianqiu;
}

// The chosen ball's picture, as the career names it (the catalogue's without a career).
std::string BallPicture(GameDataMgr* career, const std::string& id) {
    // With a career its answer is final, even an empty one; the catalogue is searched only without
    // a career, and an id it lacks gives the empty string.
    if (career)
        return career->getBallIcoPathById(id);
    for (const ShopBall& b : GameCatalogue::balls())
        if (b.id == id)
            return b.ico;
    return {};
}

// Pads to two digits and does not cut longer numbers: 7 gives "07", 123 gives "123".
std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

} // namespace

// ---- Setting a match up -------------------------------------------------------------------------

bool PrepareSceneMatch(GameDataMgr& career, long seed, SceneMatchSetup& setup) {
    // Fills the setup for a career stage. False means the stage cannot be played; both failures
    // return before startRace(), so the career has not begun a race when the caller goes back
    // home.
    const RaceParams& race = career.raceParams;
    if (race.mode != race_mode_mission && race.mode != race_mode_cup) {
        KbLog("match scene: no stage chosen (race mode %d); back home", static_cast<int>(race.mode));
        return false;
    }
    // A generator of its own for the heads, so that drawing them takes nothing from the stream the
    // match itself gets from the plain seed.
    Random48 heads(seed ^ kHeadsSalt);
    if (!setup.game.prepare(race, career.raceProfile(), heads)) {
        KbLog("match scene: stage %d cannot be set up; back home", race.stage.id);
        return false;
    }
    career.startRace();
    setup.seed = seed;
    setup.career = &career;
    setup.settings = &career.settings();
    setup.raceMode = race.mode;
    setup.stageId = race.stage.id;
    setup.race = race;
    setup.profile = career.raceProfile();
    setup.itemId = race.selectedItemId;
    // The item goes into the match only if the career really has an entry for it. Otherwise the id
    // is cleared, and buildPropsButton() takes an empty id to mean no button at all.
    if (GameItem* item = race.selectedItemId.empty() ? nullptr : career.getGameItem(race.selectedItemId))
        setup.itemCount = item->count;
    else
        setup.itemId.clear();
    // Cleared first, so that a setup used before does not keep skills of an earlier match. The
    // bought ids are copied, and buildSkillButtons() reads this list rather than the career.
    setup.skills.clear();
    for (const ShopSkill& s : career.shopSkills)
        if (s.bought)
            setup.skills.push_back(s.id);
    return true;
}

// Rebuilds a match from its record. The setup keeps pointers to the gesture lists inside `m`, so
// the record must stay alive at least until init() has copied them into the queues. The autopilot
// is turned off because SceneInput::Frame() would otherwise add its commands to the recorded ones.
bool PrepareRecordedMatch(const RecordedMatch& m, SceneMatchSetup& setup, std::string& error) {
    setup.seed = m.seed;
    setup.autopilot = false;
    setup.bridge = &MatchBridge::quiet();
    setup.replay = &m.gestures;
    setup.blueReplay = &m.blueGestures;
    // A record without a race was not a career stage: its own setup describes the whole match, and
    // the race fields below are left as they were.
    if (!m.race)
        return PrepareMatch(m.Setup(), setup.game, error);
    const RecordedRace& r = *m.race;
    // The same salt as in PrepareSceneMatch(), so the same seed draws the same heads for blue.
    // With another salt the replay would field a different side.
    Random48 heads(m.seed ^ kHeadsSalt);
    if (!setup.game.prepare(r.Params(), r.profile, heads)) {
        error = "the recorded race cannot be set up";
        return false;
    }
    setup.raceMode = r.mode;
    setup.stageId = r.stage.id;
    setup.race = r.Params();
    setup.profile = r.profile;
    setup.itemId = r.itemId;
    setup.itemCount = r.itemCount;
    setup.skills = r.skills;
    return true;
}

// A versus match belongs to no stage. The race mode says so, and init() then leaves the race out
// of a recording.
void PrepareVersusSceneMatch(long seed, int seconds, SceneMatchSetup& setup) {
    setup.seed = seed;
    setup.game.prepareVersus();
    setup.game.match_time = seconds;
    setup.raceMode = race_mode_none;
}

// ---- Construction ------------------------------------------------------------------------------

SoccerScene::SoccerScene(SceneMatchSetup setup) : setup_(std::move(setup)), looks_(setup_.seed ^ kLooksSalt) {
    if (!setup_.bridge)
        setup_.bridge = &MatchBridge::desktop();
}

// Runs before the members are destroyed, while the session is still whole, so the parts can be
// unhooked in order: the script from the view, the view from the world, then the card and the
// buttons.
SoccerScene::~SoccerScene() {
    // The view and the buttons let go of the world before it goes, the view of the script first.
    if (view_) {
        view_->setTutorialScript(nullptr);
        view_->detach();
    }
    script_.reset();
    // The card is reference counted and may outlive the scene, and its callback captures `this`.
    if (lessonCard_)
        lessonCard_->setOnClosed(nullptr);
    // The buttons were created with a bare pointer to the session's pitch, and another owner may
    // keep them alive for longer than the session.
    for (auto& b : skillButtons_)
        b->detach();
    if (session_) {
        session_->Pitch().SetSoundSink(nullptr);
        session_->Gestures().SetObserver(nullptr);
    }
}

// Two-step construction: a scene whose init() failed is dropped here and the caller gets null, so
// a scene that is handed out has its session and view.
RefPtr<SoccerScene> SoccerScene::create(SceneMatchSetup setup) {
    RefPtr<SoccerScene> s(new SoccerScene(std::move(setup)));
    if (!s->init())
        return nullptr;
    return s;
}

RefPtr<Scene> SoccerScene::scene(SceneMatchSetup setup) {
    RefPtr<SoccerScene> layer = create(std::move(setup));
    if (!layer)
        return nullptr;
    RefPtr<Scene> s = Scene::create();
    s->addChild(layer);
    return s;
}

// Builds the match in dependency order: sheets before the animations cut from them, the session
// before the input, recorder and view that refer to it, the view before the script, and the
// buttons before the tutorial layer. Returns false without a director or without a pitch view.
bool SoccerScene::init() {
    Director* d = Director::current();
    if (!d)
        return false;
    entered_ = matchStarted_ = resultShown_ = false;
    GameParam& game = setup_.game;
    if (setup_.career)
        setup_.career->matchResult = MatchResult();
    matchTime_ = static_cast<float>(game.match_time);
    // These hold the score before the latest goal, so that showGoalCelebrate() can hand over both
    // the old and the new figures. They start from the match's starting score, which need not be
    // 0.
    redScore_ = game.red_start_score;
    blueScore_ = game.blue_start_score;
    // Starting from the full time keeps the first refreshClock() from taking the opening value for
    // a new second, which would flash the label in a match of ten seconds or less.
    shownSeconds_ = game.match_time;
    autoAdjustControlled_ = game.auto_switch != 0;

    // Must come before anything below caches an animation, or the fresh ones would go with the
    // old.
    d->animationCache().removeAll();
    d->textureCache().removeUnusedTextures();
    celebrating_ = false;
    touches_ = TouchGestures();
    blueTaps_ = TouchGestures();
    paused_ = false;

    d->spriteFrameCache().addSpriteFramesWithFile("tutorial/tutorial.plist");
    d->spriteFrameCache().addSpriteFramesWithFile("GoalCelebrate/goal_cele_res.plist");
    d->spriteFrameCache().addSpriteFramesWithFile("GoalCelebrate/celebrate.plist");
    d->armatureDataStore().addArmatureFile("GoalCelebrate/celebrate.json");
    // Needs the tutorial sheet loaded above, because the frames are looked up by name.
    cacheAnimationWithSpriteFrameNames("tut_hand", "tut_hand_%02d.png", 1, 2, 0.1f);

    // The session builds the world from the prepared parameters and seats the starting scores.
    session_ = std::make_unique<MatchSession>(game, setup_.seed, false);
    if (setup_.autopilot)
        input_.autopilot = std::make_unique<Autopilot>(session_->Pitch(), setup_.seed, setup_.autopilotLevel);
    // The recorded gestures keep their own frame numbers, so the queue can be filled completely
    // before the first frame runs.
    if (setup_.replay)
        for (const GestureQueue::Entry& e : *setup_.replay)
            input_.queue.Push(e.frame, e.gesture);
    // The session gets the address of a member, so the input lives as long as the scene does and
    // must not be moved or replaced while the session runs.
    session_->SetInput(&input_);
    if (game.versus) {
        if (setup_.blueReplay)
            for (const GestureQueue::Entry& e : *setup_.blueReplay)
                blueInput_.queue.Push(e.frame, e.gesture);
        session_->SetBlueInput(&blueInput_);
    }
    // The session calls this from inside its own frame when a goal is to be celebrated;
    // onCelebrationDone() gives the answer through EndCelebration().
    session_->SetCelebrationHook([this] { showGoalCelebrate(); });
    // The header of the record is written before the first frame, and the lists grow during play.
    // The recorder and the event code write straight into `*rec`, so it has to outlive the match.
    if (RecordedMatch* rec = setup_.record) {
        rec->seed = setup_.seed;
        rec->matchSeconds = game.match_time;
        rec->items = ItemSwitchList(game.pitch);
        rec->hazards = HazardSwitchList(game.pitch);
        rec->input = setup_.autopilot ? "autopilot" : "player";
        if (setup_.raceMode != race_mode_none) {
            RecordedRace race;
            race.mode = setup_.raceMode;
            race.stage = setup_.race.stage;
            race.stage.timeLimit = game.match_time; // the clock played, whatever shortened it
            race.profile = setup_.profile;
            race.levelBuff = setup_.race.levelBuff;
            race.itemId = setup_.itemId;
            race.itemCount = setup_.itemCount;
            race.skills = setup_.skills;
            rec->race = race;
        }
        recorder_ = std::make_unique<GestureRecorder>(*session_, rec->gestures);
        session_->Gestures().SetObserver(recorder_.get());
        if (game.versus) {
            rec->versus = true;
            rec->input = rec->blueInput = "player";
            blueRecorder_ = std::make_unique<GestureRecorder>(*session_, rec->blueGestures);
            session_->BlueGestures().SetObserver(blueRecorder_.get());
        }
    }
    session_->Pitch().SetSoundSink(&Sound());

    // The view is made after the session because it takes the session's pitch, and that pitch
    // already holds the sides and starting scores.
    view_ = SoccerPitchSprite::create(&session_->Pitch(), BallPicture(setup_.career, game.ball_id));
    if (!view_)
        return false;
    addChild(view_);
    view_->setFollowing(followStyle(), -1, true);
    if (game.tutorial_mode) {
        script_ = std::make_unique<TutorialScript>(*this, *view_, setup_.seed);
        view_->setTutorialScript(script_.get());
        // The first tutorial has no clock: the script ends it.
        session_->SetTutorialScript(true);
    }

    buildHud();
    if (!firstTutorial()) {
        d->spriteFrameCache().addSpriteFramesWithFile("skills/skill_button.plist");
        buildPropsButton();
        buildSkillButtons();
    }
    if (game.tutorial_mode)
        tutorial_.build(*this);
    // Filled once here so that the starting score and full time stand on the boards during the
    // count-down, before a frame of the match has run.
    refreshScoreLabels();
    refreshClock();

    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void SoccerScene::buildHud() {
    const Vector2 win = getContentSize();
    scoreBoard_ = Sprite::createWithSpriteFrameName("sceneui_score_bg.png");
    // An empty sprite stands in for a missing picture. The labels and the clock's position hang on
    // this node, so it must exist even when nothing can be drawn for it.
    if (!scoreBoard_)
        scoreBoard_ = Sprite::create();
    scoreBoard_->setAnchorPoint({0.5f, 1});
    scoreBoard_->setPosition({win.x / 2, win.y});
    addChild(scoreBoard_, 98);
    redScoreLabel_ = BitmapLabel::create("00", "scenes/sceneui_num.fnt");
    blueScoreLabel_ = BitmapLabel::create("00", "scenes/sceneui_num.fnt");
    if (redScoreLabel_) {
        redScoreLabel_->setPosition({66, 48});
        scoreBoard_->addChild(redScoreLabel_);
    }
    if (blueScoreLabel_) {
        blueScoreLabel_->setPosition({200, 48});
        scoreBoard_->addChild(blueScoreLabel_);
    }

    clockBoard_ = Sprite::createWithSpriteFrameName("sceneui_time_bg.png");
    if (!clockBoard_)
        clockBoard_ = Sprite::create();
    clockBoard_->setAnchorPoint({0.5f, 1});
    // Hangs directly beneath the score board by taking off that board's height. With a window 720
    // high and a board 80 high, the top edge of the clock sits at 640.
    clockBoard_->setPosition({win.x / 2, win.y - scoreBoard_->getContentSize().y});
    addChild(clockBoard_, 98);
    timeLabel_ = BitmapLabel::create("00:00", "scenes/sceneui_num.fnt");
    if (timeLabel_) {
        timeLabel_->setPosition(clockBoard_->getContentSize() * 0.5f);
        clockBoard_->addChild(timeLabel_);
    }
    // Hidden rather than left out, so refreshClock() can go on writing to the label without a
    // special case.
    if (firstTutorial())
        clockBoard_->setVisible(false);

    RefPtr<MenuItemImage> pause =
        MenuItemImage::create("soccer_pause.png", "soccer_pause.png", [this](Node*) { menuPauseCallback(); });
    if (pause) {
        pause->setScale(1.2f);
        pause->setPosition({100, win.y - 60});
        pauseButton_ = pause.get();
        pauseMenu_ = Menu::create({pause.get()});
        pauseMenu_->setPosition({0, 0});
        addChild(pauseMenu_, 99);
    }
}

// Leaves propsNode_ null when no item was brought or the node cannot be made; useProps() and
// hasUsableItemButton() take that null as "no item".
void SoccerScene::buildPropsButton() {
    if (setup_.itemId.empty())
        return;
    propsNode_ = PropsMenuItemNode::create(PropsIdForItem(setup_.itemId), setup_.itemCount, true);
    if (!propsNode_)
        return;
    RefPtr<MenuItemSprite> button = MenuItemSprite::create(propsNode_, nullptr, [this](Node*) { menuPropsCallback(); });
    button->setPosition({getContentSize().x - 100, 40});
    propsItem_ = button.get();
    RefPtr<Menu> menu = Menu::create({button.get()});
    menu->setPosition({0, 0});
    addChild(menu, 80);
}

void SoccerScene::buildSkillButtons() {
    cacheAnimationWithSpriteFrameNames("skill_btn_e01", "skill_btn_e01_%02d.png", 1, 4, 0.1f);
    cacheAnimationWithSpriteFrameNames("skill_btn_e02", "skill_btn_e02_%02d.png", 1, 4, 0.1f);
    cacheAnimationWithSpriteFrameNames("skill_btn_e03", "skill_btn_e03_%02d.png", 1, 3, 0.1f);

    // What was bought is taken from the setup and written over the catalogue's own flags, so a
    // replay shows the recorded skills and not those owned today.
    const GameParam& game = setup_.game;
    const bool tut102 = game.InTutorial(tutorial_second);
    std::vector<ShopSkill> catalogue = GameCatalogue::skills();
    int owned = 0;
    for (ShopSkill& s : catalogue) {
        s.bought = std::find(setup_.skills.begin(), setup_.skills.end(), s.id) != setup_.skills.end();
        owned += s.bought ? 1 : 0;
    }
    // The row is centred before it is built, so its length must be known here: the second tutorial
    // counts on four skills, other matches on the skills owned.
    const int n = tut102 ? 4 : owned;
    // The x of the rightmost button; the loop then steps 120 to the left. With a width of 1280 and
    // four buttons it starts at 640 + 1.5 * 120 = 820 and goes on to 700, 580 and 460, which
    // centres on 640. A single button sits at 640.
    float x = static_cast<float>(getContentSize().x / 2.0 + (n * 0.5 - 0.5) * 120.0);
    SoccerPitch& pitch = session_->Pitch();
    for (const ShopSkill& s : catalogue) {
        const SoccerPitch::skill_type skill = SkillForId(s.id);
        // The lesson registers each catalogue skill, bought or not, with fixed cooldown figures,
        // and its buttons start hidden.
        if (tut102) {
            pitch.addCooldownSkills(skill, 15, 1);
        } else {
            if (!s.bought)
                continue;
            // The last figure starts at 20 and grows with the draw: 0.5 gives 25. The draw comes
            // from the generator seeded by the match, which also goes into each button's creation,
            // so the order of these calls must stay the same for a replay to get the same
            // cooldowns.
            pitch.addCooldownSkills(skill, 30, 20.0f + 10.0f * static_cast<float>(looks_.RandFloat()));
        }
        RefPtr<SkillButtonSprite> b = SkillButtonSprite::create(&pitch, skill, {x, -24}, looks_);
        if (!b)
            continue;
        b->setDelegate(this);
        addChild(b, 90);
        if (tut102)
            b->setVisible(false);
        skillButtons_.push_back(b);
        // Reached after a button has really been added, so a skill that is skipped leaves no gap
        // in the row.
        x -= 120;
    }
}

// ---- Kick-off ------------------------------------------------------------------------------------

void SoccerScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Coming back to this scene after another one must not start a second count-down.
    if (entered_ || matchStarted_)
        return;
    entered_ = true;
    // Two people read their keys before the count-down; the autopilot needs no reading.
    if (versus() && !setup_.autopilot && !setup_.replay)
        showVersusIntro();
    else
        playMatchStart();
    Sound().playBackgroundMusic(true);
}

// Counts 3, 2, 1 with three sprites laid on top of each other at the start, each waiting its turn
// unseen. Digit i appears at second i, stands for half a second and shrinks for another half, so
// the match starts at second 3. The first tutorial starts at once.
void SoccerScene::playMatchStart() {
    if (firstTutorial()) {
        StartMatch();
        return;
    }
    const Vector2 c = getContentSize() * 0.5f;
    for (int i = 0; i < 3; ++i) {
        const std::string file = "ui/score/" + std::to_string(3 - i) + ".png";
        RefPtr<Sprite> digit = Sprite::create(file);
        // A missing picture still gets a sprite, since the last one carries the action that starts
        // the match; skipping it would leave the match waiting for ever.
        if (!digit)
            digit = Sprite::create();
        digit->setPosition(c);
        digit->setOpacity(0);
        digit->setScale(3.0f);
        std::vector<FiniteActionPtr> steps;
        steps.push_back(DelayTime::create(static_cast<float>(i)));
        steps.push_back(FadeTo::create(0, 255));
        steps.push_back(DelayTime::create(0.5f));
        steps.push_back(EaseSineIn(ScaleTo::create(0.5f, 0.4f)));
        // Placed before the removal, so the start does not depend on the actions of a sprite that
        // has already been taken out.
        if (i == 2)
            steps.push_back(CallFunc::create([this] { StartMatch(); }));
        steps.push_back(RemoveSelf::create());
        digit->runAction(Sequence::create(std::move(steps)));
        addChild(digit, 100);
    }
}

// The flag is set even when the pitch is already on, because update() and the gesture rules wait
// for it. In that case the session is not started a second time.
void SoccerScene::StartMatch() {
    matchStarted_ = true;
    if (session_->Pitch().GameOn())
        return;
    session_->StartMatch();
    if (!firstTutorial())
        Sound().playEffect(sound_startmatch);
}

// ---- The frame -----------------------------------------------------------------------------------

void SoccerScene::SceneInput::Frame(uint64_t frame, GestureCommands& commands) {
    queue.Frame(frame, commands);
    if (autopilot)
        autopilot->Frame(frame, commands);
}

// The match advances by exactly one session frame a call, whatever `dt` says. The real time passed
// goes to the buttons, the tap memory and the view. Under the pause or the result the whole method
// stands still, the view included.
void SoccerScene::update(float dt) {
    if (paused_ || resultShown_)
        return;
    for (auto& b : skillButtons_)
        b->update(dt);
    // The session runs the frame in the scene's order: the auto-switch, due telegrams, the clock
    // and the end on it, the celebration and the lead rule, the gestures of this frame and one
    // tick of the world. Before the kick-off nothing of the world moves.
    if (entered_ && matchStarted_ && !session_->Ended()) {
        session_->Frame();
        session_->Pitch().Render();
        // The script acts on the match's frames, with the tick, so a replay acts where play did.
        if (!session_->Ended())
            view_->updateTutorial(kTickSeconds);
    }
    // Before the check for the end, so that a goal or the last second that ended the match is
    // already on the boards behind the result.
    refreshScoreLabels();
    refreshClock();
    if (session_->Ended()) {
        showMatchResult();
        return;
    }
    touches_.advance(dt);
    blueTaps_.advance(dt);
    view_->update(dt);
}

void SoccerScene::refreshScoreLabels() {
    const SoccerPitch& p = session_->Pitch();
    // Goals are counted by the goal they went into: the right goal holds red's score, the left
    // goal blue's.
    const int red = p.RightGoal()->NumGoalsScored(), blue = p.LeftGoal()->NumGoalsScored();
    // Called every frame, so the text is rebuilt only when a figure has changed.
    if (red == labelRed_ && blue == labelBlue_)
        return;
    labelRed_ = red;
    labelBlue_ = blue;
    if (redScoreLabel_)
        redScoreLabel_->setString(TwoDigits(red));
    if (blueScoreLabel_)
        blueScoreLabel_->setString(TwoDigits(blue));
}

void SoccerScene::refreshClock() {
    // Whole seconds left, counted in whole ticks as the session counts them.
    const uint64_t perSecond = SoccerPitch::kTicksPerSecond;
    // A negative match time counts as zero; cast to unsigned without this it would become an
    // enormous limit.
    const uint64_t limit = static_cast<uint64_t>(std::max(0, setup_.game.match_time)) * perSecond;
    const uint64_t played = session_->Pitch().MatchTicks();
    // Compared before subtracting, as both are unsigned and would wrap once the time is over. The
    // division rounds down: in a match of 90 seconds the first tick already shows 89, and 0 stands
    // during the last second.
    const int remaining = static_cast<int>(played < limit ? (limit - played) / perSecond : 0);
    if (remaining == labelSeconds_)
        return;
    labelSeconds_ = remaining;
    if (timeLabel_) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", (remaining / 60) % 60, remaining % 60);
        timeLabel_->setString(text);
    }
    // Separate from the label's own check: the first refresh has to write the text but not count
    // as a second that passed.
    if (remaining == shownSeconds_)
        return;
    if (timeLabel_ && remaining >= 1 && remaining <= 10) {
        // A flash still running is stopped first, or its scaling and tinting would pull against
        // the new one.
        timeLabel_->stopAllActions();
        timeLabel_->setScale(3.0f);
        timeLabel_->setColor({255, 0, 0});
        timeLabel_->runAction(Spawn::create(ScaleTo::create(0.5f, 1.0f), TintTo::create(0.5f, Color3B::White())));
    }
    if (remaining == 1 && !firstTutorial())
        Sound().playEffect(sound_endmatch);
    shownSeconds_ = remaining;
}

// ---- Goals ---------------------------------------------------------------------------------------

void SoccerScene::showGoalCelebrate() {
    celebrating_ = true;
    view_->setFollowing(SoccerPitchSprite::follow_ball, -1, true);
    const int oldRed = redScore_, oldBlue = blueScore_;
    redScore_ = session_->Pitch().RightGoal()->NumGoalsScored();
    blueScore_ = session_->Pitch().LeftGoal()->NumGoalsScored();
    // Between two people every goal is somebody's to cheer: the scorer's celebration either way.
    RefPtr<GoalCeleLayer> layer = GoalCeleLayer::create(
        oldRed, oldBlue, redScore_, blueScore_, [this] { onCelebrationDone(); }, versus());
    if (!layer) {
        // Without its overlay the celebration cannot time itself: it ends at once.
        KbLog("match scene: no goal celebration overlay");
        onCelebrationDone();
        return;
    }
    celebration_ = layer;
    addChild(layer, kOverlayZ);
}

// Runs from the overlay when it is finished, or directly when there was none. Dropping the
// reference keeps a later pause from holding an overlay that is done, and the camera goes back to
// the style of the match.
void SoccerScene::onCelebrationDone() {
    celebrating_ = false;
    celebration_ = nullptr;
    // The session switches the world to the kick-off walk (and ends the match on a five-goal
    // lead) in its next frame, which is this frame's.
    session_->EndCelebration();
    view_->setFollowing(followStyle(), -1, true);
}

// ---- The result ----------------------------------------------------------------------------------

void SoccerScene::showMatchResult() {
    // Once: a second call would pay twice and stack a second overlay.
    if (resultShown_)
        return;
    setup_.bridge->showGamegiftAd();
    session_->Pitch().SetPaused(true);
    resultShown_ = true;

    summary_ = session_->Summary();
    if (versus()) {
        showVersusResult();
        return;
    }
    result_ = MatchResult();
    result_.score = summary_.score;
    result_.redGoals = summary_.redGoals;
    result_.blueGoals = summary_.blueGoals;
    result_.stars = summary_.stars;
    result_.coins = summary_.coins;
    result_.koCount = summary_.koCount;
    result_.combo = 0;
    result_.possession = summary_.possession;

    // Granted and saved before anything shows it.
    if (setup_.settings)
        PayMatchResult(*setup_.settings, setup_.career, setup_.raceMode, setup_.stageId, result_);
    if (setup_.onResult)
        setup_.onResult(result_);

    RefPtr<Node> overlay;
    if (summary_.win) {
        Sound().playEffect(sound_success);
        overlay = ScoreLayer::create(result_, setup_.bridge, [this] { leave(SceneExit::missions); });
    } else {
        Sound().playEffect(sound_fail);
        // The first argument of the choice is the mission stage 101, where the way to the team
        // screen is not offered; other stages and modes have it.
        const bool teamButton = !(setup_.raceMode == race_mode_mission && setup_.stageId == 101);
        overlay = FailLayer::create(
            result_, setup_.bridge, teamButton, [this] { leave(SceneExit::missions); },
            [this] { leave(SceneExit::team); });
    }
    if (overlay)
        addChild(overlay, kOverlayZ);
    else
        KbLog("match scene: no result overlay");
}

// Asked at the start and again after each celebration, so both places return to the same camera.
int SoccerScene::followStyle() const {
    return versus() ? SoccerPitchSprite::follow_both_controlled : SoccerPitchSprite::follow_ball;
}

// The first callback plays on to the count-down, the second leaves without a match. Both let go of
// the panel first. If the panel cannot be made the count-down starts anyway, so the match does not
// hang.
void SoccerScene::showVersusIntro() {
    RefPtr<VersusIntroLayer> intro = VersusIntroLayer::create(
        [this] {
            versusIntro_ = nullptr;
            playMatchStart();
        },
        [this] {
            // Not played: nothing is kept.
            versusIntro_ = nullptr;
            leave(SceneExit::missions);
        });
    if (!intro) {
        KbLog("match scene: no versus panel; kicking off");
        playMatchStart();
        return;
    }
    versusIntro_ = intro;
    addChild(intro, kOverlayZ);
}

// Two people: nothing is paid; the record of wins per side is kept (and saved) before it shows.
void SoccerScene::showVersusResult() {
    result_ = MatchResult();
    result_.redGoals = summary_.redGoals;
    result_.blueGoals = summary_.blueGoals;
    result_.koCount = summary_.koCount;
    result_.possession = summary_.possession;
    // One of three counters: 2:2 adds a draw, 3:1 with `win` set adds to red, 1:3 adds to blue.
    // Equal goals are tested first, so `win` does not matter then.
    const char* key = summary_.redGoals == summary_.blueGoals
                          ? SettingsKey::kVersusDraws
                          : (summary_.win ? SettingsKey::kVersusRedWins : SettingsKey::kVersusBlueWins);
    int red = 0, blue = 0, draws = 0;
    if (GameSettings* s = setup_.settings) {
        // A stored negative count is treated as zero, so -4 becomes 1. The totals are read after
        // this, so the panel includes the match just played.
        s->setIntForKey(key, std::max(0, s->getIntForKey(key)) + 1, true);
        red = s->getIntForKey(SettingsKey::kVersusRedWins);
        blue = s->getIntForKey(SettingsKey::kVersusBlueWins);
        draws = s->getIntForKey(SettingsKey::kVersusDraws);
    }
    if (setup_.onResult)
        setup_.onResult(result_);
    Sound().playEffect(sound_success);
    RefPtr<Node> overlay = VersusResultLayer::create(summary_.redGoals, summary_.blueGoals, red, blue, draws,
                                                     [this] { leave(SceneExit::missions); });
    if (overlay)
        addChild(overlay, kOverlayZ);
    else
        KbLog("match scene: no result overlay");
}

// Hands the decision to the owner of the scene. result_ is filled when the result is shown, so
// leaving from the pause or the versus panel passes no figures of this match.
void SoccerScene::leave(SceneExit where) {
    if (setup_.onExit)
        setup_.onExit(where, result_);
}

// ---- Pause ---------------------------------------------------------------------------------------

void SoccerScene::menuPauseCallback() {
    if (paused_ || resultShown_)
        return;
    Sound().playEffect(sound_pause);
    paused_ = true;
    holdMatchTimelines(true);
    printPitchInfo();
    RefPtr<PauseLayer> layer = PauseLayer::create(this, setup_.settings);
    if (layer)
        addChild(layer, kOverlayZ);
    setup_.bridge->showGamepauseAd();
}

void SoccerScene::onPuaseGame() {
    paused_ = true;
    holdMatchTimelines(true);
}

// The exact reverse of onPuaseGame(): both the flag and the held timelines have to be released, or
// the match would run with a frozen picture, or the other way round.
void SoccerScene::onResumeGame() {
    paused_ = false;
    holdMatchTimelines(false);
}

void SoccerScene::onExitGame() {
    leave(SceneExit::missions);
}

namespace {

// Goes through the children one by one, because the pause is applied to each node by itself.
void PauseTree(Node* n, bool hold) {
    if (hold)
        n->pause();
    else
        n->resume();
    for (const auto& c : n->getChildren())
        PauseTree(c.get(), hold);
}

} // namespace

void SoccerScene::holdMatchTimelines(bool hold) {
    // The pitch holds still under the pause panel too (footballers, markers, effects): a paused
    // match is a still picture, and a still picture is not redrawn.
    if (view_)
        PauseTree(view_, hold);
    if (celebration_)
        PauseTree(celebration_, hold);
    if (Node* cinematic = view_->getCinematic())
        PauseTree(cinematic, hold);
}

// A debugging aid written to the log at each pause: the ball, the roles in both teams, and each
// footballer's place and state.
void SoccerScene::printPitchInfo() const {
    const SoccerPitch& p = session_->Pitch();
    KbLog("============= Pitch Info =============");
    KbLog("Ball : %5.01f, %5.01f", static_cast<double>(p.Ball()->Pos().x), static_cast<double>(p.Ball()->Pos().y));
    if (const PlayerBase* owner = p.Ball()->Dribbler())
        KbLog("Dribbler : %d", owner->ID());
    for (const SoccerTeam* team : {p.RedTeam(), p.BlueTeam()}) {
        KbLog(team == p.RedTeam() ? "Team : [ red ]" : "Team : [ blue ]");
        if (team->ControllingPlayer())
            KbLog("Controller : %d", team->ControllingPlayer()->ID());
        if (team->Receiver())
            KbLog("Receiver   : %d", team->Receiver()->ID());
        if (team->SupportingPlayer())
            KbLog("Supporter  : %d", team->SupportingPlayer()->ID());
        for (const PlayerBase* m : team->Members()) {
            std::string state;
            const PlayerBase* focus = nullptr;
            // The name of the state is asked of the two concrete kinds of footballer, hence the
            // casts; a member of another kind would be logged with an empty state.
            if (const auto* f = dynamic_cast<const FieldPlayer*>(m)) {
                state = f->GetNameOfCurrentState();
                focus = f->FocusTarget();
            } else if (const auto* k = dynamic_cast<const GoalKeeper*>(m)) {
                state = k->GetNameOfCurrentState();
            }
            const double x = m->Pos().x, y = m->Pos().y;
            if (state == "AI_FocusOpponent" && focus && focus->ID() > 0)
                KbLog("Player %d: %5.01f, %5.01f %s %d", m->ID(), x, y, state.c_str(), focus->ID());
            else
                KbLog("Player %d: %5.01f, %5.01f %s", m->ID(), x, y, state.c_str());
        }
    }
}

// When several overlays are up, the last one in child order is returned; null when there is none.
Node* SoccerScene::topOverlay() const {
    Node* top = nullptr;
    for (const auto& c : getChildren())
        if (c->getLocalZOrder() == kOverlayZ)
            top = c.get();
    return top;
}

// ---- Skills and the match item ---------------------------------------------------------------------

bool SoccerScene::doCastSkill(SoccerPitch::skill_type skill) {
    const bool cast = castSkill(skill);
    // The skill lesson moves on at the press, cast or not: a replay needs that press too.
    const bool lessonPress = setup_.game.InTutorialStep(tutorial_step_skill_pressed) && !tutorialPressRecorded_;
    if (lessonPress)
        tutorialPressRecorded_ = true;
    if ((cast || lessonPress) && setup_.record)
        setup_.record->events.push_back({session_->FrameCount(), SceneEvent::Kind::cast, static_cast<int>(skill)});
    return cast;
}

bool SoccerScene::castSkill(SoccerPitch::skill_type skill) {
    SoccerPitch& pitch = session_->Pitch();
    // Lets through the four skills this scene can cast; with the rest turned away here, the
    // default in the second switch can only be skill_gangtiexia.
    switch (skill) {
    case SoccerPitch::skill_qiaoba:
    case SoccerPitch::skill_saber:
    case SoccerPitch::skill_mingren:
    case SoccerPitch::skill_gangtiexia:
        break;
    default:
        return false;
    }
    if (paused_ || resultShown_ || !pitch.GameOn() || pitch.IsPaused())
        return false;
    // One cinematic at a time: a second would run the match during the first.
    if (view_->hasCinematic())
        return false;
    PlayerBaseSprite* caster = view_->GetControlledPlayer();
    PlayerBase* p = caster ? caster->getPlayer() : nullptr;
    // The cinematics are cast by a field player, so a controlled keeper, or no controlled
    // footballer, refuses the press.
    if (!p || p->IsGoalKeeper())
        return false;
    // Ready now (a visible button is not enough: keys and scripts press it too); the power kick
    // also needs the ball.
    if (!pitch.isSkillCooldownEnabled(skill))
        return false;
    // Along positive x for each skill, whichever way the footballer faces.
    const Vector2 direction(1, 0);
    bool cast = false;
    switch (skill) {
    case SoccerPitch::skill_qiaoba:
        cast = view_->castSkillQiaoba(caster, direction);
        break;
    case SoccerPitch::skill_saber:
        cast = view_->castSkillSaber(caster, direction);
        break;
    case SoccerPitch::skill_mingren:
        cast = view_->castSkillMingren(caster, direction);
        break;
    default:
        cast = view_->castSkillGangtiexia(caster, direction);
        break;
    }
    return cast;
}

// Plays back one recorded press through the same handler a finger would use, so the same checks
// apply. False means its button or card was not there to press. For an item true means only that
// the press was passed on: useProps() may still refuse it.
bool SoccerScene::pressRecorded(const SceneEvent& e) {
    switch (e.kind) {
    case SceneEvent::Kind::cast:
        for (auto& b : skillButtons_)
            if (static_cast<int>(b->getSkill()) == e.value) {
                b->onActivedButtonClicked();
                return true;
            }
        return false;
    case SceneEvent::Kind::item:
        menuPropsCallback();
        return true;
    case SceneEvent::Kind::card:
        // The card's own close, as the finger pressed it.
        if (lessonCard_ && lessonCard_->getLesson().openedAt == e.value && !lessonCard_->isClosed()) {
            lessonCard_->closeCallback(lessonCard_->getCloseButton());
            return true;
        }
        return false;
    }
    return false;
}

void SoccerScene::menuPropsCallback() {
    useProps();
}

// Checks everything before spending anything: from the count below on, the item is used up. The
// career's stock is lowered and synced first, then the button's number, then the press is recorded
// and the effect applied.
void SoccerScene::useProps() {
    SoccerPitch& pitch = session_->Pitch();
    const GameParam& game = setup_.game;
    if (!pitch.GameOn() || !propsNode_)
        return;
    // In these steps of the lesson the item is not to be used yet, and a press costs nothing.
    if (game.tutorial_mode &&
        (game.tutorial_step == tutorial_step_second_start || game.tutorial_step == tutorial_step_second_started ||
         game.tutorial_step == tutorial_step_props_card_open || game.tutorial_step == tutorial_step_skill_press))
        return;
    PlayerBaseSprite* sprite = view_->GetControlledPlayer();
    PlayerBase* c = sprite ? sprite->getPlayer() : nullptr;
    if (!c || !propsNode_->isEnabled() || propsNode_->getItemNum() <= 0)
        return;
    // Without a career, as in a replay of a record, the button's number alone keeps count. A
    // button showing 3 goes to 2 either way.
    if (GameDataMgr* career = setup_.career)
        if (GameItem* item = career->getGameItem(setup_.itemId)) {
            item->count = std::max(0, item->count - 1);
            career->syncBoughtItems(true);
        }
    propsNode_->setItemNum(propsNode_->getItemNum() - 1);
    if (setup_.record)
        setup_.record->events.push_back({session_->FrameCount(), SceneEvent::Kind::item, 0});
    switch (propsNode_->getPropsId()) {
    case PropsMenuItemNode::props_run_fast:
        c->SetBuffer(PlayerBase::buff_run_fast, 5);
        break;
    case PropsMenuItemNode::props_shield:
        c->SetBuffer(PlayerBase::buff_shield, 5);
        break;
    case PropsMenuItemNode::props_ice_bomb:
        PitchItemIceBomb::castIceBomb(&pitch, c, c->Pos(), 300);
        break;
    default:
        c->SetBuffer(PlayerBase::buff_lianqiu, 5);
        break;
    }
    // Using the item is what this step of the lesson waits for. The step is written through
    // setup_, since `game` is a read-only view of the same object.
    if (game.InTutorialStep(tutorial_step_props_press))
        setup_.game.tutorial_step = tutorial_step_props_used;
}

// ---- Gestures ------------------------------------------------------------------------------------

void SoccerScene::setTapsEnabled(bool on) {
    session_->Gestures().SetTapsEnabled(on);
}

void SoccerScene::setLinesEnabled(bool on) {
    session_->Gestures().SetLinesEnabled(on);
}

// Gestures do not act here: they are stamped with the session's frame count and taken up when the
// session asks its input, so that play and replay act on the same frames.
void SoccerScene::queueGesture(const Gesture& g, SoccerPitch::side who) {
    (who == SoccerPitch::kBlue ? blueInput_ : input_).queue.Push(session_->FrameCount(), g);
}

bool SoccerScene::onTouchBegan(Touch&) {
    if (!matchTakesGestures())
        return false;
    touches_.press();
    return true;
}

void SoccerScene::onTouchMoved(Touch& t) {
    if (!view_->GetControlledPlayer())
        return;
    if (!matchTakesGestures()) {
        // The match closed under the finger (a cinematic, the pause, the result): no preview.
        view_->hidePassLine();
        return;
    }
    // The switch for lines goes in as well, so no line is previewed that the release would not
    // send. A preview that is neither hide nor show leaves the arrow as it is.
    const TouchGestures::Preview p =
        touches_.move(t.getStartLocation(), t.getLocation(), session_->Gestures().LinesEnabled());
    if (p.kind == TouchGestures::Preview::hide)
        view_->hidePassLine();
    else if (p.kind == TouchGestures::Preview::show)
        view_->showPassLine(p.rotation, 1.0f);
}

void SoccerScene::onTouchEnded(Touch& t) {
    if (!view_->GetControlledPlayer())
        return;
    // A touch begun before the match closed (a cinematic began, a goal went in) sends nothing when
    // let go of: the release is judged by the same rule as the press.
    if (!matchTakesGestures()) {
        onTouchCancelled(t);
        return;
    }
    // The distance between press and release decides between a tap and a line; a tap counts where
    // the finger was lifted. What is neither sends nothing, and the preview goes in each case.
    const TouchGestures::Release r = touches_.release(t.getStartLocation(), t.getLocation());
    if (r.kind == TouchGestures::Release::tap)
        onGestureClick(t.getLocation(), r.doubleTap, true);
    else if (r.kind == TouchGestures::Release::line)
        onGestureLine(t.getStartLocation(), t.getLocation());
    view_->hidePassLine();
}

void SoccerScene::onTouchCancelled(Touch&) {
    touches_.cancel();
    view_->hidePassLine();
}

// A tap made without a finger's press (a key's): single or double by the side's own memory.
void SoccerScene::onTap(const Vector2& at, bool hitTest, SoccerPitch::side who) {
    onGestureClick(at, tapsOf(who).tapIsDouble(at), hitTest, who);
}

// Turns a window point into a tap on the pitch. With `hitTest` the footballer under the point is
// named in the gesture, by index; without it the tap means the ground, even if someone stands
// there.
void SoccerScene::onGestureClick(const Vector2& at, bool doubleTap, bool hitTest, SoccerPitch::side who) {
    SoccerPitch& pitch = session_->Pitch();
    PlayerBase* c = pitch.ControlledPlayer(who);
    if (!gesturesOf(who).TapsEnabled() || !c)
        return;
    PlayerBase* touched = hitTest ? view_->getTouchedPlayer(at) : nullptr;
    const Vector2 p = view_->windowToPitch(at);
    // The moving tip is the finger's (red's); two people's keys need none.
    if ((!touched || touched->Team() == c->Team()) && who == SoccerPitch::kRed)
        view_->showMovingTip(gesturesOf(who).TapTarget(p), true);
    queueGesture(Gesture::Tap(p, FootballerIndex(pitch, touched), doubleTap), who);
}

void SoccerScene::onGestureLine(const Vector2& from, const Vector2& to, SoccerPitch::side who) {
    // Besides the switch for lines, the side needs a controlled footballer that has a sprite in
    // the view.
    if (!gesturesOf(who).LinesEnabled() || !view_->getSpriteFor(session_->Pitch().ControlledPlayer(who)))
        return;
    // Just the difference of the two points is kept: (100, 200) to (250, 220) becomes (150, 20),
    // wherever on the window it was drawn.
    queueGesture(Gesture::Line(to - from), who);
}

// The state of the match alone, asked at press, move and release of a finger. acceptsGestures()
// adds the question of what lies in front.
bool SoccerScene::matchTakesGestures(SoccerPitch::side who) const {
    // Before the kick-off (the count-down), under the pause, during a goal's celebration or a
    // cinematic, and once the result is up, a gesture would be played at a moment nobody chose.
    return !paused_ && !resultShown_ && !celebrating_ && matchStarted_ && !view_->hasCinematic() &&
           session_->Pitch().ControlledPlayer(who);
}

bool SoccerScene::acceptsGestures(SoccerPitch::side who) const {
    if (!matchTakesGestures(who))
        return false;
    // Any modal layer in front (an overlay of the match, a dialog on the running scene) takes the
    // finger: the one gate every touch, key and pager asks.
    return ModalStack::isInFront(this);
}

// For input that does not come from a finger. True means the tap passed the checks and was handed
// on, not that the footballer did anything.
bool SoccerScene::syntheticTap(const Vector2& windowPoint, SoccerPitch::side who) {
    if (!acceptsGestures(who) || !gesturesOf(who).TapsEnabled())
        return false;
    onTap(windowPoint, true, who);
    return true;
}

// Goes from the pitch to a window point because onGestureClick() starts from there and converts
// back. There is no hit test, so the order is to run to the spot even if a footballer covers it.
bool SoccerScene::syntheticMoveTo(const Vector2& pitchPoint, bool doubleTap, SoccerPitch::side who) {
    if (!acceptsGestures(who) || !gesturesOf(who).TapsEnabled())
        return false;
    const Vector2 at = view_->viewToWindow(view_->Mapping().ToView(pitchPoint));
    // This order brings its own answer to single or double, so the remembered tap is dropped;
    // otherwise the next real tap nearby could pair with an older one.
    tapsOf(who).forgetTap();
    onGestureClick(at, doubleTap, false, who);
    return true;
}

// A line shorter than the recogniser's line length is refused, so keys and scripts cannot send a
// stroke shorter than that. As with the move, a remembered tap is dropped.
bool SoccerScene::syntheticLine(const Vector2& from, const Vector2& to, SoccerPitch::side who) {
    if (!acceptsGestures(who) || !gesturesOf(who).LinesEnabled() ||
        Vec2DDistance(from, to) < TouchGestures::kLineLength)
        return false;
    tapsOf(who).forgetTap();
    onGestureLine(from, to, who);
    return true;
}

void SoccerScene::onExit() {
    Layer::onExit();
    if (Director* d = Director::current()) {
        // Cached animations refer to frames of these sheets, so they are cleared before the sheets
        // are offered for unloading.
        d->animationCache().removeAll();
        d->unloadSheetsWhenUnused({"tutorial/tutorial.plist", "GoalCelebrate/goal_cele_res.plist",
                                   "GoalCelebrate/celebrate.plist", "skills/skill_button.plist"});
    }
}

// ---- Tutorials -------------------------------------------------------------------------------------

void SoccerScene::showTutorial(int card) {
    if (!setup_.game.tutorial_mode)
        return;
    RefPtr<LessonCard> lesson = CreateLessonCard(card, setup_.game);
    if (!lesson)
        return;
    // The card being replaced may still close later, and without this its closing would be
    // recorded too.
    if (lessonCard_)
        lessonCard_->setOnClosed(nullptr);
    lessonCard_ = lesson;
    lesson->setOnClosed([this](int number) {
        // The closing is recorded with its frame and the card's number, which pressRecorded()
        // compares with the card open at that moment.
        if (setup_.record)
            setup_.record->events.push_back({session_->FrameCount(), SceneEvent::Kind::card, number});
    });
    addChild(lesson, LessonCard::kZOrder);
}

void SoccerScene::showTutorialText(const char* text, bool highlighted, bool autoHide) {
    if (setup_.game.tutorial_mode)
        tutorial_.showText(text, highlighted, autoHide);
}

void SoccerScene::hideTutorialText() {
    if (setup_.game.tutorial_mode)
        tutorial_.hideText();
}

void SoccerScene::showTutorialMask(int z) {
    tutorial_.showMask(z);
}

void SoccerScene::showTutorialSkill(bool on) {
    // 180 right of the middle is where buildSkillButtons() puts the rightmost of its four buttons,
    // and 89 lies one below the buttons at 90. A change to that row has to be made here too.
    tutorial_.point(on, {getContentSize().x / 2 + 180, 30}, 89);
}

void SoccerScene::showTutorialProps(bool on) {
    // Matches the place of the item button, 100 from the right edge, one layer below its menu at
    // 80.
    tutorial_.point(on, {getContentSize().x - 100, 30}, 79);
}

bool SoccerScene::hasUsableItemButton() const {
    return propsNode_ && propsItem_ && propsNode_->getItemNum() > 0;
}
