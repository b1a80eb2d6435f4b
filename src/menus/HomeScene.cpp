/*
 * Builds the home scene and moves it between its views: the door with two side panels, the room
 * inside, and the team and rank corners. state_ names the view the scene stands in. A move calls
 * begin(), which sets moving_ and so turns away presses, starts the fades and hands the camera a
 * callback; that callback swaps the screens and calls finish() with the new state. Room presses
 * open layers over the scene, and the mission and cup lists lead through startStage() to the items
 * screen and the match. Counters are redrawn from the settings whenever a screen reports a change.
 */
#include "menus/HomeScene.h"

#include <algorithm>
#include <cstdio>

#include "base/Log.h"
#include "data/LanguageUtil.h"
#include "data/store/GameSettings.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Touch.h"
#include "menus/CupMissionLayer.h"
#include "menus/DoorPanels.h"
#include "menus/GameFlow.h"
#include "menus/GameItemLayer.h"
#include "menus/HomeCamera.h"
#include "menus/HomeCheckin.h"
#include "menus/MenuUi.h"
#include "menus/MissionLayer.h"
#include "menus/MusicLayer.h"
#include "menus/PurchaseBoxes.h"
#include "menus/RankLayer.h"
#include "menus/SettingsLayer.h"
#include "menus/ShopLayer.h"
#include "menus/TeamLayer.h"
#include "platform/DeviceUtil.h"
#include "platform/UmengUtils.h"
#include "platform/ViewUtil.h"
#include "sound/SoundManager.h"
#include "widgets/Caption.h"
#include "widgets/Dialogs.h"
#include "widgets/KeyBindings.h"
#include "widgets/NoTouchLayer.h"
#include "widgets/Toast.h"

using namespace engine;

namespace {

// Tags the lock picture on the cup card and on the corner buttons, so that removeLock() and
// hasLock() find it among the button's children without keeping a pointer to it.
constexpr int kLockTag = 100;
constexpr int kFadeTag = 0x6102;
constexpr int kTipTag = 0x6102;
constexpr const char* kDailyLoginKey = "home.dailyLogin";
constexpr float kDoorSlide = HomeCamera::kDoorSlide;

GameSettings& Settings() {
    return *GameSettings::getInstance();
}

// A door button's word, in the player's language, on its plate below the icon.
struct DoorWord {
    const char* id;
    float size, width;
    Color3B ink, rim;
};
constexpr Color3B kDoorInk{255, 255, 255}, kDoorRim{43, 27, 14};

// The room's mode cards' words: white on blue, yellow on brown while pressed.
constexpr Color3B kCardInk{255, 255, 255}, kCardRim{13, 71, 161}, kCardLitInk{255, 235, 59}, kCardLitRim{141, 59, 0};
constexpr float kCardWordWidth = 220;

void LightCardWord(Label* word, bool lit) {
    if (!word)
        return;
    // Only the colours change; the stroke keeps the width the caption was built with, so the word
    // does not shift or grow when its card is pressed.
    word->setFontFillColor(lit ? kCardLitInk : kCardInk);
    word->enableStroke(lit ? kCardLitRim : kCardRim, word->getStyle().strokeWidth);
}

// A big door button: its plate with an icon over its word; the pressed copy is darker.
RefPtr<Sprite> DoorButtonPicture(const char* icon, const DoorWord& word, bool pressed, float scale) {
    RefPtr<Sprite> plate = Sprite::create("ui/home_btn_bg.png");
    if (!plate)
        return nullptr;
    // Opacity and colour pass down to the icon and the word, so the darker tint of the pressed
    // copy and the door menu's fades reach the whole button and not just its plate.
    plate->setCascadeOpacityEnabled(true);
    plate->setCascadeColorEnabled(true);
    const Vector2 s = plate->getContentSize();
    if (RefPtr<Sprite> i = Sprite::create(icon)) {
        i->setPosition({s.x / 2, s.y / 2 + 25});
        plate->addChild(i);
    }
    RefPtr<Label> caption = Caption(menu_ui::Text(word.id), word.size, word.ink, word.rim, word.width);
    caption->setPosition({s.x / 2, 42});
    plate->addChild(caption);
    if (pressed)
        plate->setColor({190, 190, 190});
    plate->setScale(scale);
    plate->setContentSize(s);
    return plate;
}

RefPtr<MenuItemSprite> DoorButton(const char* icon, const DoorWord& word, float scale, MenuItem::Callback cb) {
    // Both pictures are built at scale 1 and the item is scaled as a whole, so the normal and the
    // pressed copy stay the same size. If either cannot be made there is no button, and the
    // callers test for that before placing it.
    RefPtr<Sprite> n = DoorButtonPicture(icon, word, false, 1), p = DoorButtonPicture(icon, word, true, 1);
    if (!n || !p)
        return nullptr;
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(n, p, std::move(cb));
    item->setScale(scale);
    return item;
}

// Fades a node to full or to nothing from whatever opacity it has now. A fade in shows the node
// first; a fade out hides it at the end. A null node is ignored, so callers may pass screens that
// were never opened.
void FadeNode(Node* n, bool in, float seconds = HomeScene::kMoveSeconds) {
    if (!n)
        return;
    // The earlier fade goes first: left running, a fade out that was overtaken by a fade in would
    // still reach its Hide and make the node vanish.
    n->stopActionByTag(kFadeTag);
    if (in)
        n->setVisible(true);
    auto fade = in ? Sequence::create(EaseExponentialOut(FadeTo::create(seconds, 255)))
                   : Sequence::create(EaseExponentialOut(FadeTo::create(seconds, 0)), Hide::create());
    fade->setTag(kFadeTag);
    n->runAction(std::move(fade));
}

} // namespace

// ---- construction ------------------------------------------------------------------------------

RefPtr<Scene> HomeScene::scene(THomeSceneInitView view) {
    // If the home layer cannot be built the scene is still returned, but empty, and running() then
    // gives null for it.
    RefPtr<Scene> s = Scene::create();
    if (RefPtr<HomeScene> home = create(view))
        s->addChild(home, 0, kTag);
    return s;
}

RefPtr<HomeScene> HomeScene::create(THomeSceneInitView view) {
    RefPtr<HomeScene> h(new HomeScene());
    return h->init(view) ? h : nullptr;
}

HomeScene* HomeScene::running() {
    Director* d = Director::current();
    Scene* s = d ? d->getRunningScene() : nullptr;
    // Looks only among the running scene's direct children for the tag set in scene(); the cast
    // gives null when the child with that tag is of another type.
    return s ? dynamic_cast<HomeScene*>(s->getChildByTag(kTag)) : nullptr;
}

// Builds the views in drawing order and then, for the views that start inside, sets up at once
// what the moves would otherwise reach by animation. Returns false only when the clubhouse picture
// is missing, since the camera needs it; the other pictures may fail one by one.
bool HomeScene::init(THomeSceneInitView view) {
    setTag(kTag);
    setTouchEnabled(true);
    setSwallowsTouches(true);
    checkin_ = std::make_unique<HomeCheckin>(*this, [this] { refreshCoin(), refreshDiamond(); });
    const Vector2 win = getContentSize();

    RefPtr<Sprite> bg = Sprite::create("ui/home_bg.jpg");
    if (!bg)
        return false;
    // The camera keeps a plain reference to the picture, so the picture must stay a child of this
    // scene for as long as the camera is used.
    camera_ = std::make_unique<HomeCamera>(*bg, win);
    addChild(bg);
    RefPtr<LayerColor> dim = LayerColor::create({0, 0, 0, 128});
    addChild(dim);
    dim_ = dim.get();

    buildDoor();
    buildRoom();
    buildTip();

    if (view == init_view_last_mode || view == init_view_settings) {
        // Comes before the presses further down: settingsPressed() returns early while moving_ is
        // set, and the state must already be the room for the screens opened over it.
        finish(home_room);
        fadeDoor(false);
        door_->setVisible(false), doorMenu_->setVisible(false), logo_->setVisible(false);
        camera_->standInRoom();
        dim_->setOpacity(0);
        room_->setVisible(true), room_->setOpacity(255);
        hud_->setVisible(true), hud_->setOpacity(255);
        refreshCoin(), refreshDiamond();
        GameFlow* flow = GameFlow::current();
        const int mode = flow ? flow->career().raceParams.mode : race_mode_none;
        if (view == init_view_settings) {
            // Marks a scene rebuilt for a new language, which makes onEnterTransitionDidFinish()
            // skip the daily check-in. The settings open at the display tab, where the rebuild
            // left the player.
            relabelled_ = true;
            settingsPressed(SettingsLayer::tab_display);
        } else if (mode == race_mode_mission || mode == race_mode_cup) {
            // Reopens the list the last match was started from, using the mode still held in the
            // career's race parameters. With another mode, or without a flow, the player just
            // stands in the room.
            modePressed(mode);
        }
    } else if (view == init_view_team_room) {
        door_->setVisible(false), doorMenu_->setVisible(false), logo_->setVisible(false);
        camera_->standInRoom();
        dim_->setOpacity(0);
        room_->setVisible(true), room_->setOpacity(255);
        hud_->setVisible(true), hud_->setOpacity(255);
        refreshCoin(), refreshDiamond();
        // The room is set as the starting point although it is left at once. goToRoomRight()
        // stores it in returnState_, so the back button of the team screen leads to the room;
        // starting from the door state it would lead out to the door.
        state_ = home_room;
        goToRoomRight();
    }
    return true;
}

void HomeScene::buildDoor() {
    const Vector2 win = getContentSize();
    RefPtr<Node> door = Node::create();
    door->setContentSize(win);
    // Anchored in the middle, so that fadeDoor() scales the front, right and left pieces about the
    // centre of the screen.
    door->setAnchorPoint({0.5f, 0.5f});
    door->setPosition({win.x / 2, win.y / 2});
    door->setCascadeOpacityEnabled(true);
    addChild(door);
    door_ = door.get();
    if (RefPtr<Sprite> front = Sprite::create("ui/home_bg_3.png")) {
        front->setAnchorPoint({0.5f, 0});
        front->setPosition({win.x / 2, 0});
        door->addChild(front);
    }
    if (RefPtr<Sprite> right = Sprite::create("ui/home_bg_1.png")) {
        right->setAnchorPoint({1, 0.5f});
        right->setPosition({win.x, win.y / 2});
        door->addChild(right);
    }
    if (RefPtr<Sprite> left = Sprite::create("ui/home_bg_2.png")) {
        left->setAnchorPoint({0, 0.5f});
        left->setPosition({0, win.y / 2});
        door->addChild(left);
    }

    RefPtr<MenuItemSprite> play = DoorButton("ui/loading_cup.png", {"LS_357", 52, 194, {255, 235, 59}, {141, 59, 0}},
                                             1.0f, [this](Node*) { playPressed(); });
    RefPtr<MenuItemSprite> about = DoorButton("ui/home_help_ico.png", {"LS_358", 40, 174, kDoorInk, kDoorRim}, 0.7f,
                                              [this](Node*) { aboutPressed(); });
    RefPtr<MenuItemSprite> more = DoorButton("ui/home_about_ico.png", {"LS_359", 40, 174, kDoorInk, kDoorRim}, 0.7f,
                                             [this](Node*) { morePressed(); });
    RefPtr<MenuItemSprite> quit = menu_ui::Button("ui/exit_game.png", "", [this](Node*) { gameExitPressed(); });
    RefPtr<MenuItemSprite> rate = menu_ui::Button("ui/rate.png", "", [this](Node*) { ratePressed(); });
    RefPtr<MenuItemSprite> share = menu_ui::Button("ui/share_1.png", "", [this](Node*) { sharePressed(); });
    const float y = 250;
    if (play)
        play->setPosition({win.x / 2, y});
    if (about)
        about->setPosition({win.x / 2 - kDoorSlide, y - 20});
    if (more)
        more->setPosition({win.x / 2 + kDoorSlide, y - 20});
    if (quit)
        quit->setPosition({win.x - 60, win.y - 60});
    if (rate)
        rate->setPosition({win.x * 0.3f, 60});
    if (share)
        share->setPosition({win.x * 0.7f, 60});
    // All six buttons share one menu, so the door's moves can slide or fade them together by
    // acting on the menu alone. Its resting position is {0, 0}, which goToDoorCenter() brings
    // back.
    RefPtr<Menu> menu = menu_ui::MenuOf({play.get(), about.get(), more.get(), quit.get(), rate.get(), share.get()});
    menu->setCascadeOpacityEnabled(true);
    addChild(menu);
    doorMenu_ = menu.get();
    playItem_ = play.get(), aboutItem_ = about.get(), moreItem_ = more.get();
    exitItem_ = quit.get(), rateItem_ = rate.get(), doorShareItem_ = share.get();

    if (RefPtr<Sprite> logo = Sprite::create("ui/logo.png")) {
        logo->setPosition({win.x / 2, win.y - 130});
        addChild(logo);
        logo_ = logo.get();
    } else {
        // An empty sprite stands in when the logo picture is missing, because init() uses logo_
        // without a null test.
        RefPtr<Sprite> none = Sprite::create();
        addChild(none);
        logo_ = none.get();
    }

    // The side panels' back buttons; shown once a panel is in.
    RefPtr<MenuItemSprite> lb = menu_ui::Button("ui/back.png", "", [this](Node*) { backPressed(); });
    RefPtr<MenuItemSprite> rb = menu_ui::Button("ui/back.png", "", [this](Node*) { backPressed(); });
    RefPtr<MenuItemSprite> tb = menu_ui::Button("ui/team/back.png", "", [this](Node*) { backPressed(); });
    RefPtr<MenuItemSprite> kb = menu_ui::Button("ui/team/back.png", "", [this](Node*) { backPressed(); });
    RefPtr<Menu> backs = menu_ui::MenuOf({lb.get(), rb.get(), tb.get(), kb.get()});
    // The four buttons share one spot and start hidden; the move that arrives at a view shows the
    // one belonging to it. They have their own menu because the door's menu slides away or fades
    // out in those views.
    for (MenuItem* b : {lb.get(), rb.get(), tb.get(), kb.get()})
        if (b) {
            b->setPosition({80, win.y - 50});
            b->setVisible(false);
            b->setCascadeOpacityEnabled(true);
        }
    addChild(backs, 10);
    backMenu_ = backs.get();
    leftBack_ = lb.get(), rightBack_ = rb.get(), teamBack_ = tb.get(), rankBack_ = kb.get();
}

void HomeScene::buildRoom() {
    const Vector2 win = getContentSize();
    RefPtr<Node> room = Node::create();
    room->setContentSize(win);
    room->setCascadeOpacityEnabled(true);
    // Starts both hidden and fully transparent, so the first FadeNode() in has the whole range
    // from 0 to 255 to run through.
    room->setVisible(false);
    room->setOpacity(0);
    addChild(room);
    room_ = room.get();

    // Builds one mode card and returns it, or null without its plate. The icon and word are handed
    // out through the references, and only when they were made, so the caller's pointers are
    // otherwise left as they were.
    const auto frame = [&](const char* icon, const char* wordId, float size, float x, Sprite*& iconOut,
                           Label*& textOut) {
        RefPtr<Sprite> f = Sprite::create("ui/frame.png");
        if (!f)
            return (Sprite*)nullptr;
        f->setCascadeOpacityEnabled(true);
        f->setPosition({x, win.y / 2 + 10});
        const Vector2 s = f->getContentSize();
        if (RefPtr<Sprite> i = Sprite::create(icon)) {
            i->setPosition({s.x / 2, s.y / 2 + 30});
            f->addChild(i);
            iconOut = i.get();
        }
        RefPtr<Label> t = Caption(menu_ui::Text(wordId), size, kCardInk, kCardRim, kCardWordWidth);
        t->setPosition({s.x / 2, 50});
        f->addChild(t);
        textOut = t.get();
        room_->addChild(f);
        return f.get();
    };
    missionsFrame_ = frame("ui/mode_pro_ico.png", "LS_375", 40, win.x / 2 - 180, missionsIcon_, missionsText_);
    cupFrame_ = frame("ui/mode_cup_ico.png", "LS_376", 44, win.x / 2 + 180, cupIcon_, cupText_);
    // What the last match unlocked is already saved; its lock stays until its panel shows it.
    GameFlow* flow = GameFlow::current();
    const MissionOutcome* pending = flow ? flow->pendingMissionOutcome() : nullptr;
    const bool starterPending = pending && pending->starterReward;
    // The lock is a picture only; modeCup() asks the settings and not the lock. After a match that
    // unlocked the cup, kCupUnlocked is already true, yet the lock is drawn because the pending
    // outcome has cupUnlocked set, until the mission list's callback removes it.
    if (cupFrame_ && (!Settings().getBoolForKey(SettingsKey::kCupUnlocked) || (pending && pending->cupUnlocked)))
        if (RefPtr<Sprite> lock = Sprite::create("ui/lock.png")) {
            lock->setPosition(cupFrame_->getContentSize() - Vector2(30, 30));
            cupFrame_->addChild(lock, 1, kLockTag);
        }
    // A corner button, its word on its foot.
    const auto corner = [&](const char* file, const char* wordId, const Color3B& rim, float x, bool locked) {
        RefPtr<Sprite> b = Sprite::create(file);
        if (!b)
            return (Sprite*)nullptr;
        b->setCascadeOpacityEnabled(true);
        b->setPosition({x, 190});
        RefPtr<Label> word = Caption(menu_ui::Text(wordId), 30, {255, 255, 255}, rim, b->getContentSize().x - 10);
        word->setPosition({b->getContentSize().x / 2, 22});
        b->addChild(word);
        if (locked)
            if (RefPtr<Sprite> lock = Sprite::create("ui/lock_hl.png")) {
                lock->setPosition(b->getContentSize() - Vector2(28, 28));
                b->addChild(lock, 1, kLockTag);
            }
        room_->addChild(b);
        return b.get();
    };
    // Both corner buttons show a lock while their own setting is false, and also while a starter
    // reward is pending, even if the settings already say unlocked.
    teamButton_ = corner("ui/team.png", "LS_377", {75, 42, 0}, win.x - 130,
                         !Settings().getBoolForKey(SettingsKey::kTeamUnlocked) || starterPending);
    rankButton_ = corner("ui/rank.png", "LS_378", {9, 41, 69}, 130,
                         !Settings().getBoolForKey(SettingsKey::kRankUnlocked) || starterPending);

    RefPtr<MenuItemSprite> music = menu_ui::Button("ui/music.png", "", [this](Node*) { musicPressed(); });
    RefPtr<MenuItemSprite> share = menu_ui::Button("ui/share.png", "", [this](Node*) { sharePressed(); });
    RefPtr<MenuItemSprite> settings =
        menu_ui::Button("ui/settings.png", "ui/settings_hl.png", [this](Node*) { settingsPressed(); });
    // Top left, on the bare wall: at the top right they stood over the lockers' shirts. The settings
    // gear goes under the share button: beside the music one it sat under the diamonds' counter.
    if (share)
        share->setPosition({60, win.y - 50});
    if (music)
        music->setPosition({160, win.y - 50});
    if (settings)
        settings->setPosition({60, win.y - 150});
    // Between the two corners: a match for two people at this machine.
    RefPtr<MenuItemSprite> versus;
    if (flow && flow->canStartVersus())
        versus = menu_ui::Button("ui/vs.png", "", [this](Node*) { versusPressed(); });
    if (versus) {
        versus->setScale(0.7f);
        versus->setPosition({win.x / 2, 140});
        RefPtr<Label> caption = Label::create(LanguageUtil::getInstance()->getLocalizedString("VS_10"), "Arial", 30);
        caption->enableStroke({60, 40, 20}, 3);
        caption->setPosition({versus->getContentSize().x / 2, 8});
        versus->addChild(caption);
    }
    RefPtr<Menu> menu = menu_ui::MenuOf({music.get(), share.get(), settings.get(), versus.get()});
    menu->setCascadeOpacityEnabled(true);
    room_->addChild(menu);
    musicItem_ = music.get(), roomShareItem_ = share.get(), settingsItem_ = settings.get(), versusItem_ = versus.get();

    // The counters stay in the corners too, and over the screens opened here, so balances show
    // while spending.
    RefPtr<Node> hud = Node::create();
    hud->setContentSize(win);
    hud->setCascadeOpacityEnabled(true);
    hud->setVisible(false);
    hud->setOpacity(0);
    addChild(hud, kHudZ);
    hud_ = hud.get();
    // Builds one balance frame with its icon and its plus button. The number itself is added later
    // by setCounter(), so a new counter stays blank until refreshCoin() or refreshDiamond() runs.
    const auto counter = [&](const char* icon, float x, Sprite*& plus) {
        RefPtr<Sprite> f = Sprite::create("ui/frame_num.png");
        if (!f)
            return (Node*)nullptr;
        f->setCascadeOpacityEnabled(true);
        f->setPosition({x, win.y - 50});
        const Vector2 s = f->getContentSize();
        if (RefPtr<Sprite> i = Sprite::create(icon)) {
            i->setPosition({10, s.y / 2});
            f->addChild(i);
        }
        if (RefPtr<Sprite> add = Sprite::create("ui/add.png")) {
            add->setPosition({s.x - 4, s.y / 2});
            f->addChild(add);
            plus = add.get();
        }
        hud_->addChild(f);
        return (Node*)f.get();
    };
    // Either side of the screens' title plates, which sit on the middle of the top edge.
    diamondsFrame_ = counter("ui/diamond.png", 320, diamondsPlus_);
    coinsFrame_ = counter("ui/coin.png", win.x - 280, coinsPlus_);
}

void HomeScene::buildTip() {
    const Vector2 win = getContentSize();
    RefPtr<NineSliceSprite> bubble = NineSliceSprite::create("tutorial/tutorial_text_bg.png", {5, 5, 50, 50});
    if (!bubble)
        return;
    bubble->setPreferredSize({600, 60});
    bubble->setCascadeOpacityEnabled(true);
    // Parked outside the right edge: at a width of 600 its left side is 400 - 300 = 100 points
    // beyond the window.
    bubble->setPosition({win.x + 400, win.y * 0.78f});
    // Over the screens that ask for it (the items screen's descriptions).
    addChild(bubble, kTipZ);
    tip_ = bubble.get();
    // Two labels with the same text lie on top of each other, the lower with a wide white stroke
    // and the upper in black, which gives black words a white rim. showTipText() must therefore
    // change and move both together.
    RefPtr<Label> shade = Label::create("", "Thonburi", 34);
    shade->enableStroke(Color3B::White(), 3);
    shade->setPosition({300, 30});
    bubble->addChild(shade);
    RefPtr<Label> text = Label::create("", "Thonburi", 34);
    text->setFontFillColor(Color3B::Black());
    text->enableStroke(Color3B::Black(), 1);
    text->setPosition({300, 30});
    bubble->addChild(text);
    tipShade_ = shade.get();
    tipLabel_ = text.get();
}

// ---- life cycle ----------------------------------------------------------------------------------

void HomeScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    SoundManager::shared().playBackgroundMusic(false);
    // A purchase credited while no screen could tell of it (at launch, or during the loading scene).
    if (const std::string notice = PurchaseBoxes::takeNotice(); !notice.empty()) {
        Toast::show(notice, this, nullptr, nullptr);
        refreshCoin(), refreshDiamond();
    }
    // A scene rebuilt by a language change is the same visit to the home screen, so it sends no
    // second check-in.
    if (!relabelled_)
        dailyLogin();
}

std::string HomeScene::screenName() const {
    // While the camera moves no view can be named, so the name is empty; it is also empty while a
    // corner's screen is missing or not fully opaque.
    if (moving_)
        return "";
    switch (state_) {
    case home_at_door:
        return "door";
    case home_door_left:
        return "more";
    case home_door_right:
        return "about";
    // The corners' screens fade in after the camera; the team's takes touches once it is opaque.
    case home_rank_room:
        return rankLayer_ && rankLayer_->getDisplayedOpacity() == 255 ? "rank" : "";
    case home_team_room:
        return teamLayer_ && teamLayer_->getDisplayedOpacity() == 255 ? "team" : "";
    default:
        return "room";
    }
}

void HomeScene::onExit() {
    // The check-in's callbacks reach back into this scene, so they are withdrawn as it leaves the
    // stage.
    checkin_->stop();
    Layer::onExit();
}

// ---- counters ------------------------------------------------------------------------------------

RefPtr<Node> HomeScene::numberNode(int value) const {
    // The strip's first cell is not a digit: digit d is cell d + 1.
    return menu_ui::DigitRow("ui/nums.png", 11, 1, std::max(0, value), {0.5f, 0.5f});
}

// Swaps the digits in a counter's frame. The slot is a plain pointer to a child of the frame, so
// the old row is removed before the slot is pointed at the new one; without a frame nothing is
// drawn and the slot is left alone.
void HomeScene::setCounter(Node*& slot, Node* frame, int value) {
    if (!frame)
        return;
    if (slot)
        slot->removeFromParent();
    RefPtr<Node> n = numberNode(value);
    // Six points right of the middle, to balance the icon that overlaps the frame's left end.
    n->setPosition({frame->getContentSize().x / 2 + 6, frame->getContentSize().y / 2});
    frame->addChild(n);
    slot = n.get();
}

void HomeScene::refreshCoin() {
    setCounter(coinsNumber_, coinsFrame_, static_cast<int>(Settings().getCoinsCount()));
}

void HomeScene::refreshDiamond() {
    setCounter(diamondsNumber_, diamondsFrame_, static_cast<int>(Settings().getDiamondsCount()));
}

// ---- camera --------------------------------------------------------------------------------------

void HomeScene::begin() {
    moving_ = true;
    resetTouchState();
}

// Closes a move by naming the view reached and taking input again.
void HomeScene::finish(int state) {
    state_ = state;
    moving_ = false;
}

void HomeScene::fadeRoom(bool in) {
    FadeNode(room_, in);
}

void HomeScene::fadeHud(bool in) {
    FadeNode(hud_, in);
}

// Fades the door pieces, the dimming layer and the logo in step with the camera. The menu of
// buttons is not part of it, as the moves treat it in different ways.
void HomeScene::fadeDoor(bool in) {
    door_->stopAllActions();
    if (in)
        door_->setVisible(true);
    // The door grows by the camera's own zoom factor, from 1.0 to 1.3, so its pieces seem to pass
    // the viewer as the picture behind them comes closer. The dimming layer returns to 128, the
    // alpha it was built with.
    door_->runAction(Spawn::create(EaseExponentialOut(ScaleTo::create(kMoveSeconds, in ? 1.0f : HomeCamera::kZoom)),
                                   EaseExponentialOut(FadeTo::create(kMoveSeconds, in ? 255 : 0))));
    dim_->runAction(EaseExponentialOut(FadeTo::create(kMoveSeconds, in ? 128 : 0)));
    FadeNode(logo_, in);
}

// Goes to the middle of the room, either in from the door or back from a corner. From any other
// state, or during a move, it does nothing.
void HomeScene::goToRoomCenter() {
    if (moving_)
        return;
    if (state_ == home_at_door) {
        begin();
        refreshCoin(), refreshDiamond();
        FadeNode(doorMenu_, false);
        fadeDoor(false);
        // The room and its counters fade in only once the picture has arrived, and finish() runs
        // before the hint because the hint's follow-up works only in the room state.
        camera_->toRoom([this] {
            fadeRoom(true);
            fadeHud(true);
            finish(home_room);
            if (!Settings().getBoolForKey(SettingsKey::kStarterRewardTaken))
                showFirstVisitHint();
        });
        return;
    }
    if (state_ == home_rank_room || state_ == home_team_room) {
        begin();
        closeCorner();
        // The corner's screen fades while the camera moves and is taken out on arrival. If the
        // items screen was waiting underneath, its footballer is rebuilt first, because the team
        // screen may have changed him, and then it fades back in and takes touches again.
        camera_->toRoom([this] {
            if (rankLayer_)
                rankLayer_->removeFromParent(), rankLayer_ = nullptr;
            if (teamLayer_) {
                teamLayer_->removeFromParent(), teamLayer_ = nullptr;
                if (auto* items = dynamic_cast<GameItemLayer*>(itemsLayer_.get()))
                    items->refreshPlayerInfo();
            }
            // Only what nothing shows any more: the items screen's figure keeps its sheets.
            if (Director* d = Director::current())
                d->purgeUnusedCachedData();
            fadeRoom(true);
            if (itemsLayer_)
                itemsLayer_->fadeInAndResumeTouchCapture(kMoveSeconds);
            finish(home_room);
        });
    }
}

// Returns to the door from wherever the scene stands. From a side panel it slides the panel and
// the picture back; from the room or a corner it zooms out. Already at the door, or during a move,
// it does nothing.
void HomeScene::goToDoorCenter() {
    if (moving_ || state_ == home_at_door)
        return;
    begin();
    const Vector2 win = getContentSize();
    const int from = state_;
    if (from == home_door_left || from == home_door_right) {
        Node* panel = from == home_door_left ? leftPanel_.get() : rightPanel_.get();
        if (panel)
            panel->runAction(Sequence::create(
                EaseExponentialOut(
                    MoveTo::create(kMoveSeconds, {from == home_door_left ? -win.x / 2 : win.x * 1.5f, win.y / 2 - 40})),
                RemoveSelf::create()));
        (from == home_door_left ? leftBack_ : rightBack_)->setVisible(false);
        // Arriving at the panel hid the menu, so it has to be visible again before it slides back
        // to its resting place.
        doorMenu_->setVisible(true);
        doorMenu_->runAction(EaseExponentialOut(MoveTo::create(kMoveSeconds, {0, 0})));
        camera_->toDoor([this] {
            // At most one of the two is set; clearing both saves asking which, and drops the last
            // reference held here to a panel that has left the scene.
            leftPanel_ = nullptr, rightPanel_ = nullptr;
            finish(home_at_door);
        });
        return;
    }
    // From inside: zoom back out to the door.
    if (from == home_rank_room || from == home_team_room)
        closeCorner();
    fadeRoom(false);
    fadeHud(false);
    fadeDoor(true);
    camera_->toDoor([this] {
        if (rankLayer_)
            rankLayer_->removeFromParent(), rankLayer_ = nullptr;
        if (teamLayer_)
            teamLayer_->removeFromParent(), teamLayer_ = nullptr;
        // The menu is faded and not slid in this case, so its resting position is set outright
        // before it appears.
        doorMenu_->setPosition({0, 0});
        FadeNode(doorMenu_, true);
        finish(home_at_door);
    });
}

// Brings in the left panel, a MoreNode, from beyond the left edge. The menu leaves to the right by
// a whole window width and the picture shifts the same way, so everything seems pushed aside by
// the panel. Works from the door only.
void HomeScene::goToDoorLeft() {
    if (moving_ || state_ != home_at_door)
        return;
    begin();
    const Vector2 win = getContentSize();
    RefPtr<MoreNode> panel = MoreNode::create();
    if (panel) {
        panel->setPosition({-win.x / 2, win.y / 2 - 40});
        addChild(panel, 3);
        panel->runAction(EaseExponentialOut(MoveTo::create(kMoveSeconds, {win.x / 2, win.y / 2 - 40})));
    }
    leftPanel_ = panel;
    doorMenu_->runAction(EaseExponentialOut(MoveTo::create(kMoveSeconds, {win.x, 0})));
    camera_->toDoorSide(true, [this] {
        // Hidden on arrival and not merely moved off, and the back button appears only now, when
        // pressing it can have an effect.
        doorMenu_->setVisible(false);
        leftBack_->setVisible(true);
        finish(home_door_left);
    });
}

// The mirror image of goToDoorLeft(): an AboutNode comes in from the right while the menu leaves
// to the left.
void HomeScene::goToDoorRight() {
    if (moving_ || state_ != home_at_door)
        return;
    begin();
    const Vector2 win = getContentSize();
    RefPtr<AboutNode> panel = AboutNode::create();
    if (panel) {
        panel->setPosition({win.x * 1.5f, win.y / 2 - 40});
        addChild(panel, 3);
        panel->runAction(EaseExponentialOut(MoveTo::create(kMoveSeconds, {win.x / 2, win.y / 2 - 40})));
    }
    rightPanel_ = panel;
    doorMenu_->runAction(EaseExponentialOut(MoveTo::create(kMoveSeconds, {-win.x, 0})));
    camera_->toDoorSide(false, [this] {
        doorMenu_->setVisible(false);
        rightBack_->setVisible(true);
        finish(home_door_right);
    });
}

// Goes to the team corner from the room or straight from the door. The two starts differ in what
// fades out and in the camera's path; the counters fade in only from the door, as they are already
// up in the room.
void HomeScene::goToRoomRight() {
    if (moving_ || (state_ != home_room && state_ != home_at_door))
        return;
    begin();
    const int from = state_;
    if (from == home_room) {
        fadeRoom(false);
        camera_->toCorner(true, false, [this, from] {
            // Remembered for backPressed(), so that the way back ends where the player came from:
            // the room after the room, the door after the door.
            returnState_ = from;
            openCorner(true);
        });
    } else {
        FadeNode(doorMenu_, false);
        fadeDoor(false);
        fadeHud(true);
        camera_->toCorner(true, true, [this, from] {
            returnState_ = from;
            openCorner(true);
        });
    }
}

// The same move as goToRoomRight(), but to the rank corner on the left.
void HomeScene::goToRoomLeft() {
    if (moving_ || (state_ != home_room && state_ != home_at_door))
        return;
    begin();
    const int from = state_;
    if (from == home_room) {
        fadeRoom(false);
        camera_->toCorner(false, false, [this, from] {
            returnState_ = from;
            openCorner(false);
        });
    } else {
        FadeNode(doorMenu_, false);
        fadeDoor(false);
        fadeHud(true);
        camera_->toCorner(false, true, [this, from] {
            returnState_ = from;
            openCorner(false);
        });
    }
}

// Runs when the camera has reached a corner: fades in its back button, builds its screen and ends
// the move. finish() is called even when no screen could be made, so the back button still leads
// out of the empty corner.
void HomeScene::openCorner(bool team) {
    MenuItem* back = team ? teamBack_ : rankBack_;
    back->setVisible(true);
    // Set to 0 first, because the button may still have full opacity from when it was built, and
    // the fade starts from the present value.
    back->setOpacity(0);
    FadeNode(back, true);
    GameFlow* flow = GameFlow::current();
    if (team) {
        RefPtr<TeamLayer> screen = flow ? TeamLayer::create(flow->career()) : nullptr;
        if (screen) {
            screen->onCoinsChanged([this](int) { refreshCoin(); });
            screen->onDiamondsChanged([this](int) { refreshDiamond(); });
            // Touches count once it has faded in fully.
            screen->setOpacity(0);
            screen->setTouchEnabled(true);
            addChild(screen, 4);
            screen->runAction(EaseExponentialOut(FadeTo::create(kMoveSeconds, 255)));
        }
        teamLayer_ = screen;
        finish(home_team_room);
        return;
    }
    rankLayer_ = flow ? RankLayer::create(flow->career()) : nullptr;
    if (rankLayer_) {
        const Vector2 win = getContentSize();
        rankLayer_->setPosition({win.x / 2, win.y / 2 - 30});
        rankLayer_->setOpacity(0);
        addChild(rankLayer_, 4);
        // finish() follows at once and does not wait for this fade; screenName() stays empty until
        // the screen is opaque.
        FadeNode(rankLayer_, true);
    }
    finish(home_rank_room);
}

// Fades out what either corner may have open. Both sides are named because FadeNode() passes over
// null, so no test of the state is needed; the screens themselves are removed by the camera's
// callback.
void HomeScene::closeCorner() {
    FadeNode(teamBack_, false);
    FadeNode(rankBack_, false);
    FadeNode(rankLayer_, false);
    FadeNode(teamLayer_, false);
}

// ---- the door's buttons --------------------------------------------------------------------------

void HomeScene::playPressed() {
    if (moving_ || state_ != home_at_door)
        return;
    menu_ui::Click();
    goToRoomCenter();
}

void HomeScene::aboutPressed() {
    if (moving_ || state_ != home_at_door)
        return;
    menu_ui::Click();
    // This button stands left of the middle and brings in the left panel; its neighbour on the
    // right brings in the right one.
    goToDoorLeft();
}

void HomeScene::morePressed() {
    if (moving_ || state_ != home_at_door)
        return;
    menu_ui::Click();
    goToDoorRight();
}

void HomeScene::gameExitPressed() {
    if (moving_)
        return;
    menu_ui::Click();
    DeviceUtil::showGameexitAd();
    DeviceUtil::exitGame();
}

void HomeScene::ratePressed() {
    if (moving_)
        return;
    menu_ui::Click();
    DeviceUtil::review();
}

void HomeScene::sharePressed() {
    if (moving_)
        return;
    menu_ui::Click();
    // The screenshot before the waiting panel, which would otherwise be in it with its dimmer.
    Director* d = Director::current();
    const std::string path = ViewUtil::saveSnapshot([d](const std::string& p) { return d && d->saveSnapshot(p); });
    // The panel closes itself a second later: the delay is its own.
    if (EzDialog* wait = EzDialog::showWaiting("Please wait...", false))
        menu_ui::After(wait, 1.0f, [wait] { wait->dismiss(); });
    DeviceUtil::share("Share", menu_ui::Text("LS_044"), path);
}

// ---- inside ------------------------------------------------------------------------------------

void HomeScene::backPressed() {
    if (moving_ || state_ == home_at_door)
        return;
    menu_ui::Click();
    if (state_ == home_rank_room || state_ == home_team_room) {
        switch (returnState_) {
        case home_door_left:
        case home_door_right:
        case home_at_door:
            goToDoorCenter();
            return;
        default:
            goToRoomCenter();
            return;
        }
    }
    goToDoorCenter();
}

void HomeScene::musicPressed() {
    if (moving_)
        return;
    menu_ui::Click();
    if (RefPtr<MusicLayer> m = MusicLayer::create())
        addChild(m, 254);
}

void HomeScene::settingsPressed() {
    settingsPressed(SettingsLayer::tab_sound);
}

// Opens the settings at the given tab. init() uses it too, to put the player back on the display
// tab after the language has changed.
void HomeScene::settingsPressed(int tab) {
    if (moving_)
        return;
    menu_ui::Click();
    RefPtr<SettingsLayer> s = SettingsLayer::create(SettingsLayer::Tab(tab));
    if (!s)
        return;
    // Every screen takes its words when it is built: the home scene builds itself again, inside,
    // with this screen open where it was.
    s->onLanguageChanged = [](GameLangType) {
        // The old scene, this one included, is replaced as a whole, so the callback captures
        // nothing from it.
        if (Director* d = Director::current())
            d->replaceScene(HomeScene::scene(init_view_settings));
    };
    // The balances stand over the screens opened here; this one sells nothing and fills the
    // screen, so they step aside while it is up.
    if (hud_) {
        hud_->setVisible(false);
        // Set only when there are counters to hide, so the closing callback can use hud_ without
        // testing it.
        s->onClosed = [this] { hud_->setVisible(true); };
    }
    addChild(s, 254);
}

void HomeScene::versusPressed() {
    if (moving_ || state_ != home_room)
        return;
    menu_ui::Click();
    // Asked again although the button exists only if it was possible when the room was built,
    // since the answer may have changed in the meantime.
    if (GameFlow* flow = GameFlow::current(); flow && flow->canStartVersus())
        flow->goTo(target_versus);
}

void HomeScene::teamPressed() {
    if (moving_)
        return;
    // The setting decides, not the lock picture, which can still be drawn after the unlock has
    // been saved.
    if (Settings().getBoolForKey(SettingsKey::kTeamUnlocked)) {
        goToRoomRight();
        return;
    }
    if (RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text("LS_046"), true))
        addChild(box, 254);
}

void HomeScene::rankPressed() {
    if (moving_)
        return;
    if (Settings().getBoolForKey(SettingsKey::kRankUnlocked)) {
        goToRoomLeft();
        return;
    }
    if (RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text("LS_047"), true))
        addChild(box, 254);
}

void HomeScene::coinsPressed() {
    if (moving_)
        return;
    RefPtr<ShopCoinLayer> shop = ShopCoinLayer::create(true);
    if (!shop)
        return;
    shop->onCoinsChanged([this](int) { refreshCoin(); });
    shop->onDiamondsChanged([this](int) { refreshDiamond(); });
    addChild(shop, 254);
}

void HomeScene::diamondsPressed() {
    if (moving_)
        return;
    RefPtr<ShopDiamondLayer> shop = ShopDiamondLayer::create(true);
    if (!shop)
        return;
    shop->onDiamondsChanged([this](int) { refreshDiamond(); });
    addChild(shop, 254);
}

void HomeScene::modePressed(int mode) {
    if (mode == race_mode_mission)
        modePro();
    else if (mode == race_mode_cup)
        modeCup();
}

void HomeScene::modePro() {
    GameFlow* flow = GameFlow::current();
    // One list at a time: a second press is ignored while the first list is in the scene. A list
    // that has lost its parent without its close callback running does not block a new one.
    if (!flow || (missionLayer_ && missionLayer_->getParent()))
        return;
    // The copy of the card that points at the missions has done its work once the list opens,
    // whichever way it was opened.
    if (missionTip_)
        missionTip_->removeFromParent(), missionTip_ = nullptr;
    RefPtr<MissionLayer> list = MissionLayer::create(*flow);
    if (!list)
        return;
    list->onStageClicked([this](GameStage& s) { startStage(race_mode_mission, s); });
    // The room was built with these locks while the outcome was pending; each goes when the list
    // reports that its unlock has been shown.
    list->onLeaderboardUnlocked([this] { removeLock(rankButton_, kLockTag); });
    list->onTeamUnlocked([this] { removeLock(teamButton_, kLockTag); });
    list->onCupModeUnlocked([this] { removeLock(cupFrame_, kLockTag); });
    list->onCoinsChanged([this](int) { refreshCoin(); });
    list->onDiamondsChanged([this](int) { refreshDiamond(); });
    // The check-in asks for nothing until the starter reward is taken, so the request made on
    // entering the scene came to nothing. It is made again here, 3.5 seconds later.
    list->onStarterRewardShown([this] { scheduleDailyLogin(3.5f); });
    list->onClose([this] { missionLayer_ = nullptr; });
    missionLayer_ = list;
    addChild(list, 254);
}

void HomeScene::modeCup() {
    if (!Settings().getBoolForKey(SettingsKey::kCupUnlocked)) {
        if (RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text("LS_048"), true))
            addChild(box, 254);
        return;
    }
    GameFlow* flow = GameFlow::current();
    if (!flow || (cupLayer_ && cupLayer_->getParent()))
        return;
    RefPtr<CupMissionLayer> list = CupMissionLayer::create(*flow);
    if (!list)
        return;
    list->onStageClicked([this](GameStage& s) { startStage(race_mode_cup, s); });
    list->onCoinsChanged([this](int) { refreshCoin(); });
    list->onDiamondsChanged([this](int) { refreshDiamond(); });
    list->onClose([this] { cupLayer_ = nullptr; });
    cupLayer_ = list;
    addChild(list, 254);
}

void HomeScene::removeLock(Node* button, int tag) {
    if (button)
        button->removeChildByTag(tag);
}

// Tells whether a lock is drawn, not whether the mode is closed. Values other than press_cup and
// press_team are taken as the rank button, and a button that was not built counts as having no
// lock.
bool HomeScene::hasLock(int button) const {
    const Node* b = button == press_cup ? cupFrame_ : button == press_team ? teamButton_ : rankButton_;
    return b && b->getChildByTag(kLockTag);
}

// Takes a stage chosen in either list on to its match. It prepares the race, hides the list, and
// shows the items screen, whose callbacks either start the match or bring the list back.
void HomeScene::startStage(int mode, const GameStage& stage) {
    GameFlow* flow = GameFlow::current();
    if (!flow)
        return;
    GameDataMgr& career = flow->career();
    // The items screen is tested first, so a second choice never reaches prepareRace() and cannot
    // replace the race already prepared. A refusal from prepareRace() leaves the list as it was.
    if (itemsLayer_ || !career.prepareRace(mode, stage))
        return;
    NoTouchLayer* list = mode == race_mode_mission ? static_cast<NoTouchLayer*>(missionLayer_.get()) : cupLayer_.get();
    // Shows or hides a list together with its input, which the two list types switch through their
    // own setInputEnabled(). A null list is accepted.
    const auto showList = [](NoTouchLayer* l, bool on) {
        if (!l)
            return;
        l->setVisible(on);
        if (auto* m = dynamic_cast<MissionLayer*>(l))
            m->setInputEnabled(on);
        if (auto* c = dynamic_cast<CupMissionLayer*>(l))
            c->setInputEnabled(on);
    };
    showList(list, false);
    // The id is copied because the callback that uses it runs later, when the stage reference may
    // no longer be valid.
    const int stageId = stage.id;
    const auto start = [this, mode, stageId] {
        GameFlow* f = GameFlow::current();
        if (!f)
            return;
        // Large enough for any 32 bit int: -2147483648 takes 11 characters and the closing zero
        // makes 12.
        char id[16];
        std::snprintf(id, sizeof id, "%d", stageId);
        if (UmengUtils* a = UmengUtils::getInstance())
            a->onEvent(mode == race_mode_cup ? "evt_race_cup" : "evt_race_pro", id);
        f->goTo(target_match);
    };
    // The first tutorial goes straight in; every other match first shows the items screen.
    if (mode == race_mode_mission && stageId == 100) {
        start();
        return;
    }
    RefPtr<GameItemLayer> items = GameItemLayer::create(career, stageId);
    // Without an items screen the match starts directly, so the player is not left in front of a
    // hidden list.
    if (!items) {
        start();
        return;
    }
    // Held by the closing callback, so the list stays alive until then; the parent test there
    // keeps a list that has left the scene from being shown again.
    RefPtr<NoTouchLayer> keepList(list);
    items->onClose([this, keepList, showList] {
        itemsLayer_ = nullptr;
        // Backing out forgets the chosen stage, so nothing of it is left to apply later.
        if (GameFlow* f = GameFlow::current())
            f->career().clearRace();
        if (keepList && keepList->getParent())
            showList(keepList.get(), true);
    });
    items->onCoinsChanged([this](int) { refreshCoin(); });
    items->onDiamondsChanged([this](int) { refreshDiamond(); });
    items->onShowTip([this](const std::string& text, bool autoHide) { showTipText(text, autoHide); });
    items->onHideTip([this] { hideTipText(); });
    items->onRequestGotoTeamView([this] {
        if (moving_ || state_ != home_room || !itemsLayer_)
            return;
        // itemsLayer_ stays set while the team screen is open. The detour starts from the room, so
        // the back button leads to goToRoomCenter(), which finds the layer and fades it in again
        // with the new footballer.
        itemsLayer_->fadeOutAndStopTouchCapture(kMoveSeconds);
        goToRoomRight();
    });
    items->onStartClicked(start);
    itemsLayer_ = items;
    addChild(items, 254);
}

void HomeScene::showFirstVisitHint() {
    RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text("LS_049"), true);
    if (!box)
        return;
    // Runs when the box is gone. The tests are made at that moment, as the player may have left
    // the room by then or a tip may already be up.
    box->onExitCallback = [this] {
        GameFlow* flow = GameFlow::current();
        if (!flow || !missionsFrame_ || state_ != home_room || missionTip_)
            return;
        // A copy of the missions frame where it stands; pressing it opens the missions.
        RefPtr<Sprite> copy = Sprite::create("ui/frame.png");
        if (!copy)
            return;
        copy->setPosition(missionsFrame_->getPosition());
        if (missionsIcon_)
            if (RefPtr<Sprite> p = Sprite::createWithTexture(missionsIcon_->getTexture())) {
                p->setPosition(missionsIcon_->getPosition());
                copy->addChild(p);
            }
        if (missionsText_) {
            // Uses the text and size of the card's own word, so the copy covers the card without a
            // visible difference.
            RefPtr<Label> word =
                Caption(missionsText_->getString(), missionsText_->getStyle().size, kCardInk, kCardRim, kCardWordWidth);
            word->setPosition(missionsText_->getPosition());
            copy->addChild(word);
        }
        missionTip_ = flow->makeTip(copy, [this] {
            // Cleared before modePro(), which would otherwise try to remove the very tip whose
            // press is being handled.
            missionTip_ = nullptr;
            modePro();
        });
        if (missionTip_)
            addChild(missionTip_, 300);
    };
    addChild(box, 254);
}

// ---- tips ----------------------------------------------------------------------------------------

void HomeScene::showTipText(const std::string& text, bool autoHide) {
    if (!tip_)
        return;
    const Vector2 win = getContentSize();
    tipLabel_->setString(text);
    tipShade_->setString(text);
    // The bubble fits the text with 30 points on each side but is never narrower than 200. A text
    // 100 wide gives 160 and so 200; one 300 wide gives 360.
    const float w = std::max(200.0f, tipLabel_->getContentSize().x + 60);
    tip_->setPreferredSize({w, 60});
    tipLabel_->setPosition({w / 2, 30});
    tipShade_->setPosition({w / 2, 30});
    // A tip still sliding is stopped and the bubble starts again from outside, so an older
    // automatic exit cannot carry the new text away.
    tip_->stopActionByTag(kTipTag);
    tip_->setOpacity(255);
    // Half the bubble's width plus 10 beyond the right edge. In a window 1000 wide, a bubble of
    // 360 is centred at 1190 and its left side stands at 1010.
    const Vector2 out{win.x + w / 2 + 10, win.y * 0.78f};
    tip_->setPosition(out);
    std::unique_ptr<Action> slide;
    if (autoHide)
        slide = Sequence::create(EaseSineOut(MoveTo::create(0.5f, {win.x / 2, out.y})), DelayTime::create(4.0f),
                                 EaseSineIn(MoveTo::create(0.5f, out)));
    else
        slide = Sequence::create(EaseSineOut(MoveTo::create(0.5f, {win.x / 2, out.y})));
    slide->setTag(kTipTag);
    tip_->runAction(std::move(slide));
}

void HomeScene::hideTipText() {
    if (!tip_)
        return;
    // The slide is stopped first, or it would go on moving the bubble after it has been put
    // outside.
    tip_->stopActionByTag(kTipTag);
    const Vector2 win = getContentSize();
    tip_->setPosition({win.x + tip_->getContentSize().x / 2 + 10, win.y * 0.78f});
}

// ---- the daily check-in ----------------------------------------------------------------------------

void HomeScene::scheduleDailyLogin(float seconds) {
    scheduleOnce([this](float) { dailyLogin(); }, seconds, kDailyLoginKey);
}

void HomeScene::dailyLogin() {
    checkin_->ask();
}

// ---- custom buttons ------------------------------------------------------------------------------

Node* HomeScene::buttonAt(int which) const {
    switch (which) {
    case press_coins:
        return coinsPlus_;
    case press_diamonds:
        return diamondsPlus_;
    case press_missions:
        return missionsFrame_;
    case press_cup:
        return cupFrame_;
    case press_team:
        return teamButton_;
    case press_rank:
        return rankButton_;
    default:
        return nullptr;
    }
}

int HomeScene::buttonUnder(const Touch& t) const {
    // The range relies on the order of the state enumerators: the corners and the room must lie
    // between these two ends. There the plus buttons work, while the four room buttons answer in
    // the room alone.
    if (state_ >= home_rank_room && state_ <= home_room) {
        if (menu_ui::Contains(coinsPlus_, t))
            return press_coins;
        if (menu_ui::Contains(diamondsPlus_, t))
            return press_diamonds;
    }
    if (state_ == home_room) {
        for (int b : {press_missions, press_cup, press_team, press_rank})
            if (menu_ui::Contains(buttonAt(b), t))
                return b;
    }
    return press_none;
}

bool HomeScene::onTouchBegan(Touch& t) {
    // This too relies on the enumerators' order: states before home_door_right have no buttons of
    // this kind and let the touch pass.
    if (moving_ || state_ < home_door_right)
        return false;
    if (state_ == home_door_right) {
#ifndef NDEBUG
        // Developers read the device id from a hidden corner; release builds leave it out.
        const Vector2 win = getContentSize();
        if (t.location.x > win.x - 50 && t.location.y < 50 && !getChildByTag(0x6199)) {
            RefPtr<Label> id = Label::create(Settings().getStringForKey(SettingsKey::kDeviceId), "Arial", 20);
            id->setPosition({win.x - 220, 80});
            addChild(id, 30, 0x6199);
        }
#endif
        return false;
    }
    // Remembers the button under the finger, so that the release can be compared with it, and
    // gives it its lit picture. A touch on none of them is not taken.
    pressed_ = buttonUnder(t);
    switch (pressed_) {
    case press_coins:
    case press_diamonds: {
        auto* plus = static_cast<Sprite*>(buttonAt(pressed_));
        plus->setScale(1.1f);
        plus->setTexture("ui/add_hl.png");
        break;
    }
    case press_missions:
        missionsFrame_->setTexture("ui/frame_hl.png");
        LightCardWord(missionsText_, true);
        break;
    case press_cup:
        cupFrame_->setTexture("ui/frame_hl.png");
        LightCardWord(cupText_, true);
        break;
    case press_team:
        teamButton_->setTexture("ui/team_hl.png");
        break;
    case press_rank:
        rankButton_->setTexture("ui/rank_hl.png");
        break;
    default:
        return false;
    }
    return true;
}

// Puts every button back to its resting look without asking which was lit, so it is right after a
// release, a cancelled touch or the start of a move. Buttons whose pictures did not load are
// passed over.
void HomeScene::resetTouchState() {
    if (coinsPlus_)
        coinsPlus_->setScale(1), coinsPlus_->setTexture("ui/add.png");
    if (diamondsPlus_)
        diamondsPlus_->setScale(1), diamondsPlus_->setTexture("ui/add.png");
    if (missionsFrame_)
        missionsFrame_->setTexture("ui/frame.png");
    LightCardWord(missionsText_, false);
    if (cupFrame_)
        cupFrame_->setTexture("ui/frame.png");
    LightCardWord(cupText_, false);
    if (teamButton_)
        teamButton_->setTexture("ui/team.png");
    if (rankButton_)
        rankButton_->setTexture("ui/rank.png");
}

void HomeScene::onTouchEnded(Touch& t) {
    // The pressed button is copied and cleared before anything else, so each way out of this
    // method leaves no press behind.
    const int was = pressed_;
    pressed_ = press_none;
    resetTouchState();
    // A press counts only if the finger comes up on the button it went down on; going down on the
    // missions card and up on the cup card does nothing. A move that began in between cancels it
    // as well.
    if (moving_ || was == press_none || buttonUnder(t) != was)
        return;
    menu_ui::Click();
    switch (was) {
    case press_coins:
        coinsPressed();
        break;
    case press_diamonds:
        diamondsPressed();
        break;
    case press_missions:
        modePressed(race_mode_mission);
        break;
    case press_cup:
        modePressed(race_mode_cup);
        break;
    case press_team:
        teamPressed();
        break;
    case press_rank:
        rankPressed();
        break;
    default:
        break;
    }
}

void HomeScene::onTouchCancelled(Touch&) {
    pressed_ = press_none;
    resetTouchState();
}

// ---- keys ----------------------------------------------------------------------------------------

MenuItem* HomeScene::getBackButton() const {
    switch (state_) {
    case home_door_left:
        return leftBack_;
    case home_door_right:
        return rightBack_;
    case home_team_room:
        return teamBack_;
    case home_rank_room:
        return rankBack_;
    default:
        return nullptr;
    }
}

Node* HomeScene::getDoorPanel(bool left) const {
    return left ? leftPanel_.get() : rightPanel_.get();
}

// Lists what the keys can reach in the present view, in the order added here. The set follows
// state_, so it changes only when a move finishes.
void HomeScene::collectFocusTargets(std::vector<Node*>& out) {
    switch (state_) {
    case home_at_door:
        for (Node* n : {(Node*)playItem_, (Node*)aboutItem_, (Node*)moreItem_, (Node*)rateItem_, (Node*)doorShareItem_,
                        (Node*)exitItem_})
            out.push_back(n);
        break;
    case home_door_left:
        if (auto* more = dynamic_cast<MoreNode*>(leftPanel_.get()))
            out.push_back(more->getMoreGamesButton()), out.push_back(more->getDownloadButton());
        out.push_back(leftBack_);
        break;
    case home_door_right:
        out.push_back(rightBack_);
        break;
    case home_rank_room:
    case home_team_room:
        // The team screen offers its own targets first, and the scene then adds the back button
        // and the two plus buttons, which belong to the scene and not to that screen.
        if (auto* client = dynamic_cast<FocusClient*>(teamLayer_.get()); client && state_ == home_team_room)
            client->collectFocusTargets(out);
        out.push_back(getBackButton());
        out.push_back(diamondsPlus_);
        out.push_back(coinsPlus_);
        break;
    case home_room:
        // Null entries are left out, since the versus button exists only when the flow allowed
        // such a match as the room was built, and a card may lack its picture.
        for (Node* n :
             {(Node*)missionsFrame_, (Node*)cupFrame_, (Node*)rankButton_, (Node*)versusItem_, (Node*)teamButton_,
              (Node*)diamondsPlus_, (Node*)coinsPlus_, (Node*)settingsItem_, (Node*)roomShareItem_, (Node*)musicItem_})
            if (n)
                out.push_back(n);
        break;
    default:
        break;
    }
}

Node* HomeScene::focusBackTarget() {
    return getBackButton();
}

Node* HomeScene::focusDefaultTarget() {
    switch (state_) {
    case home_at_door:
        return playItem_;
    case home_room:
        return missionsFrame_;
    default:
        return getBackButton();
    }
}

// Keys are passed on to the team screen only while the scene stands in that corner; elsewhere no
// key has a target of its own.
Node* HomeScene::focusKeyTarget(const KeyEvent& e) {
    auto* client = dynamic_cast<FocusClient*>(teamLayer_.get());
    return client && state_ == home_team_room ? client->focusKeyTarget(e) : nullptr;
}

bool HomeScene::handleFocusKey(const KeyEvent& e) {
    // The team screen has the first say, and only a key it does not use goes on to the back test
    // below.
    if (auto* client = dynamic_cast<FocusClient*>(teamLayer_.get()); client && state_ == home_team_room)
        if (client->handleFocusKey(e))
            return true;
    // Inside the room there is no back button on screen: the back key goes to the door, as the
    // platform's back key does.
    const bool back = KeyDoes(BindAction::Back, e);
    if (back && state_ == home_room) {
        // Only the first press of the key acts. Its repeats, its release and presses during a move
        // are still reported as handled, so nothing else takes them for a back key.
        if (e.down && !e.repeat && !moving_)
            backPressed();
        return true;
    }
    return false;
}
