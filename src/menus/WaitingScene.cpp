/*
 * Shows a loading or versus screen for one target while a counted queue of placeholder items runs
 * down, then asks the current GameFlow for the target's scene and replaces itself with it. The
 * target given at creation picks the layout and, at the end, the ad calls and the next scene. From
 * then on the per-frame update drives everything: it shortens the queue, widens the progress bar
 * if there is one, and ends in finish. The countdown doesn't depend on the pictures, so a missing
 * one costs only its part of the display.
 */
#include "menus/WaitingScene.h"

#include <algorithm>

#include "base/Log.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "platform/DeviceUtil.h"

using namespace engine;

namespace {

// Same order as the values arrays in buildVersus, since one index picks both the icon and its
// number.
const char* const kBarIcons[4] = {"ui/team/body.png", "ui/team/tech.png", "ui/team/speed.png", "ui/team/shoot.png"};

} // namespace

RefPtr<WaitingScene> WaitingScene::create(TTargetScene target) {
    RefPtr<WaitingScene> s(new WaitingScene());
    s->init(target);
    return s;
}

bool WaitingScene::init(TTargetScene target) {
    target_ = target;
    // Placeholder work: the caches are dropped when the scene is on screen, and the next scene
    // loads what it needs itself.
    queue_.assign(kWorkItems, std::string());
    // Kept apart from the queue, which shrinks, as the divisor for the progress.
    total_ = kWorkItems;
    done_ = 0;
    scheduleUpdate();

    const Vector2 win = getContentSize();
    const Vector2 centre{win.x / 2, win.y / 2};
    if (RefPtr<Sprite> left = Sprite::create("ui/loading-bg.jpg")) {
        left->setAnchorPoint({1, 0.5f});
        left->setPosition(centre);
        addChild(left);
    }
    if (RefPtr<Sprite> right = Sprite::create("ui/loading-bg.jpg")) {
        right->setAnchorPoint({1, 0.5f});
        // Flipped about its right-edge anchor, the picture extends from the centre to the right
        // and mirrors the left half.
        right->setScaleX(-1);
        right->setPosition(centre);
        addChild(right);
    }
    if (RefPtr<Sprite> top = Sprite::create("ui/loading-1.png")) {
        top->setPosition({centre.x, win.y - top->getContentSize().y / 2 - 20});
        addChild(top);
    }
    if (isVersus())
        buildVersus();
    else
        buildLoading();
    return true;
}

void WaitingScene::buildVersus() {
    const Vector2 win = getContentSize();
    if (RefPtr<Sprite> vs = Sprite::create("ui/vs.png")) {
        vs->setPosition({win.x / 2, win.y * 0.6f});
        addChild(vs);
    }
    GameFlow* flow = GameFlow::current();
    GameDataMgr* career = flow ? &flow->career() : GameDataMgr::getInstance();
    const PlayerProfile* me = career->activeProfile;
    const int mine[4] = {int(me->getBody()), int(me->getTech()), int(me->getSpeed()), int(me->getShoot())};
    buildSide(true, me->getDisplayHeadId(), mine);
    const RaceParams& race = career->raceParams;
    // Other modes leave stage null, and then only the player's own side is built.
    const GameStage* stage =
        (race.mode == race_mode_mission || race.mode == race_mode_cup) ? career->raceStage() : nullptr;
    if (stage) {
        // The stage's own attributes, unscaled.
        const int theirs[4] = {stage->oppBody, stage->oppTech, stage->oppSpeed, stage->oppShoot};
        buildSide(false, stage->ico, theirs);
    }
}

void WaitingScene::buildSide(bool mine, const std::string& head, const int values[4]) {
    RefPtr<Sprite> panel = Sprite::create("ui/home_btn_bg.png");
    if (!panel)
        return;
    const Vector2 win = getContentSize();
    panel->setScale(0.66f);
    const float half = panel->getContentSize().x * 0.66f / 2;
    panel->setPosition({mine ? 100 + half : win.x - 100 - half, win.y * 0.6f});
    addChild(panel);
    // Unscaled size, right for placing children, which inherit the panel's 0.66; positions in the
    // scene, such as y0 below, have to apply that factor themselves.
    const Vector2 ps = panel->getContentSize();
    if (RefPtr<Sprite> tag = Sprite::create(mine ? "ui/we.png" : "ui/they.png")) {
        tag->setAnchorPoint({0.5f, 0});
        tag->setPosition({ps.x / 2, ps.y + 60});
        panel->addChild(tag);
    }
    const std::string headFile = "ui/mission/logo/tou-" + head + ".png";
    if (RefPtr<Sprite> face = Sprite::create(headFile)) {
        // Cancels the panel's scale and a bit more: 1.818 * 0.66 is about 1.2 on screen.
        face->setScale(1.818f);
        face->setPosition({ps.x / 2, ps.y * 200.0f / 460.0f});
        panel->addChild(face);
    }
    // The bars sit under the panel, one row each.
    const float x0 = panel->getPositionX() - half - 10;
    const float y0 = panel->getPositionY() - ps.y * 0.66f / 2 - 40;
    for (int i = 0; i < 4; ++i) {
        const float y = y0 - float(i) * 42;
        RefPtr<Sprite> icon = Sprite::create(kBarIcons[i]);
        RefPtr<Sprite> back = Sprite::create("ui/team/bar0.png");
        RefPtr<ClipSprite> fill = ClipSprite::create("ui/team/bar1.png");
        RefPtr<Sprite> marker = Sprite::create("ui/team/bar_fg.png");
        // Checked before anything is added, so a row is either complete or absent.
        if (!icon || !back || !fill || !marker)
            continue;
        icon->setAnchorPoint({0, 0.5f});
        icon->setPosition({x0, y});
        addChild(icon);
        const float bx = x0 + icon->getContentSize().x + 10;
        back->setAnchorPoint({0, 0.5f});
        back->setPosition({bx, y});
        addChild(back);
        // Half the width difference centres the fill inside its background.
        const float inset = (back->getContentSize().x - fill->getContentSize().x) / 2;
        fill->setAnchorPoint({0, 0.5f});
        fill->setPosition({bx + inset, y});
        addChild(fill);
        marker->setPosition({bx + inset, y});
        addChild(marker);
        Bar& bar = bars_[mine ? 0 : 1][i];
        bar.fill = fill.get();
        bar.marker = marker.get();
        bar.full = fill->getContentSize().x;
        updateBarSprite(mine, i, values[i]);
    }
}

void WaitingScene::buildLoading() {
    const Vector2 win = getContentSize();
    if (RefPtr<Sprite> cup = Sprite::create("ui/loading_cup.png")) {
        cup->setPosition({win.x / 2, win.y / 2 + 60});
        addChild(cup);
    }
    RefPtr<NineSliceSprite> bar = NineSliceSprite::create("ui/team/bar0.png", {11, 0, 180, 27});
    RefPtr<NineSliceSprite> fill = NineSliceSprite::create("ui/team/bar1.png", {6, 0, 176, 13});
    if (!bar || !fill)
        return;
    bar->setPreferredSize({429, 27});
    bar->setPosition({win.x / 2, win.y / 2 - 120});
    addChild(bar);
    fill->setAnchorPoint({0, 0.5f});
    // Starts as wide as it is high, the width that update gives for zero progress.
    fill->setPreferredSize({13, 13});
    fill->setPosition({8, 27.0f / 2});
    bar->addChild(fill);
    // A plain pointer: the fill must stay a child of the bar for as long as update runs.
    fill_ = fill.get();
}

// Clips the fill instead of scaling it, so the picture isn't squeezed, and puts the marker on the
// cut edge. The fill must already be in position, because the marker is placed from it.
void WaitingScene::updateBarSprite(bool mine, int index, int value) {
    if (index < 0 || index > 3)
        return;
    Bar& bar = bars_[mine ? 0 : 1][index];
    if (bar.empty())
        return;
    // A negative attribute would give a negative clip width.
    const float v = std::clamp(float(value), 0.0f, kBarMax);
    // Half of kBarMax shows half of the full width; anything above kBarMax shows the full width.
    bar.shown = bar.full * v / kBarMax;
    bar.fill->setClippingRegion({0, 0, bar.shown, bar.fill->getContentSize().y});
    bar.marker->setPosition({bar.fill->getPositionX() + bar.shown, bar.fill->getPositionY()});
}

// Gives the width last drawn, not the attribute value, and 0 for an index out of range.
float WaitingScene::barWidth(bool mine, int index) const {
    return index >= 0 && index < 4 ? bars_[mine ? 0 : 1][index].shown : 0;
}

void WaitingScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    // Done only now because the previous scene may still be drawn from these caches during the
    // transition.
    if (Director* d = Director::current()) {
        d->purgeUnusedCachedData();
        d->animationCache().removeAll();
    }
}

// Ignores the elapsed time: progress goes by frames, at a random batch size per frame.
void WaitingScene::update(float) {
    if (finished_)
        return;
    // Tested before the batch, so the frame that empties the queue still draws a full bar and the
    // scene changes on the next update.
    if (queue_.empty()) {
        finish();
        return;
    }
    Director* d = Director::current();
    const int n = 10 + (d ? d->random().RandInt(10) : 0);
    for (int i = 0; i < n && !queue_.empty(); ++i) {
        queue_.pop_back();
        ++done_;
    }
    if (fill_) {
        const float f = total_ > 0 ? float(done_) / float(total_) : 1.0f;
        // At half progress the width is 400 * 0.5 + 13 = 213. At the end it is 413, which from x =
        // 8 leaves 8 free on the right of the 429 wide bar.
        fill_->setPreferredSize({400 * f + 13, 13});
    }
}

void WaitingScene::finish() {
    // Set before the scene is replaced, so a further update can't open the next scene twice.
    finished_ = true;
    unscheduleUpdate();
    switch (target_) {
    case target_home_start:
        DeviceUtil::showGamestartAd();
        DeviceUtil::showAd();
        break;
    case target_match:
    case target_versus:
        DeviceUtil::hideAd();
        break;
    case target_home_mode:
    case target_home_team:
        DeviceUtil::showAd();
        break;
    }
    GameFlow* flow = GameFlow::current();
    Director* d = Director::current();
    if (!flow || !d) {
        KbLog("loading: no game flow to open the next scene");
        return;
    }
    RefPtr<Scene> next = flow->sceneFor(target_);
    if (next)
        d->replaceScene(next);
}
