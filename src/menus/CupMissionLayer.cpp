/*
 * Shows a cup of up to seven stages as a zigzag bracket in a modal window, with buttons to close
 * it or reset the cup. The career owns the stage states and the sprites only picture them, so both
 * reset paths change the career first and then rebuild the bracket. A tap is remembered in
 * onTouchBegan and settled in onTouchEnded, which either hands the current stage to its handler or
 * opens a message for the other states. One input flag gates the stages and the reset.
 */
#include "menus/CupMissionLayer.h"

#include <cmath>
#include <cstdio>

#include "data/GameDataMgr.h"
#include "data/PostMatchRules.h"
#include "data/store/GameSettings.h"
#include "engine/core/Actions.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Touch.h"
#include "menus/GameFlow.h"
#include "menus/MenuUi.h"
#include "menus/RewardLayer.h"
#include "menus/ShopLayer.h"
#include "widgets/Dialogs.h"
#include "widgets/Toast.h"

using namespace engine;

namespace {

// Offsets from the bracket's centre, in playing order: stage i stands at entry i and its line runs
// to entry i + 1. Stages use entries 0 to 6 and the trophy takes 7, so adding a stage needs
// another entry here.
constexpr Vector2 kAnchors[8] = {{-392, 0}, {-196, 100}, {-196, -100}, {0, -100},
                                 {0, 100},  {196, 100},  {196, -100},  {392, 0}};
constexpr int kTrophyTag = 200;

struct Look {
    const char* background;
    const char* cover;
};

// Won, lost and locked stages share one background and differ in the cover alone; the current
// stage has its own of both. An unknown state gets the locked look.
Look LookOf(GameStage::cup_state s) {
    switch (s) {
    case GameStage::cup_state_won:
        return {"ui/mission/cup/cup_bg_02.png", "ui/mission/cup/cup_cover_03.png"};
    case GameStage::cup_state_lost:
        return {"ui/mission/cup/cup_bg_02.png", "ui/mission/cup/cup_cover_02.png"};
    case GameStage::cup_state_current:
        return {"ui/mission/cup/cup_bg_01.png", "ui/mission/cup/cup_cover_01.png"};
    case GameStage::cup_state_locked:
    default:
        return {"ui/mission/cup/cup_bg_02.png", "ui/mission/cup/cup_cover_04.png"};
    }
}

} // namespace

// Null when init fails, which happens when the modal base, the frame or either button cannot be
// made.
RefPtr<CupMissionLayer> CupMissionLayer::create(GameFlow& flow) {
    RefPtr<CupMissionLayer> l(new CupMissionLayer());
    return l->init(flow) ? l : nullptr;
}

bool CupMissionLayer::init(GameFlow& flow) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    // The flow is kept as a bare pointer, so it has to outlive this layer.
    flow_ = &flow;
    career_ = &flow.career();
    NineSliceSprite* frame = menu_ui::CentredFrame(*this, kFrameSize);
    if (!frame)
        return false;
    frame_ = frame;

    RefPtr<MenuItemSprite> close =
        menu_ui::Button("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) { closePressed(); });
    RefPtr<MenuItemSprite> reset = menu_ui::Button("ui/mission/cup/cup_btn01_01.png", "ui/mission/cup/cup_btn01_02.png",
                                                   [this](Node*) { resetPressed(); });
    if (!close || !reset)
        return false;
    close->setPosition({kFrameSize.x - 36, kFrameSize.y - 36});
    reset->setPosition({kFrameSize.x - 15 - reset->getContentSize().x / 2, 15 + reset->getContentSize().y / 2});
    RefPtr<Menu> menu = menu_ui::MenuOf({close.get(), reset.get()});
    frame->addChild(menu, 5);
    menu_ = menu.get();
    close_ = close.get(), reset_ = reset.get();
    if (RefPtr<Sprite> plate = Sprite::create("ui/mission/title_bg.png")) {
        plate->setPosition({kFrameSize.x / 2, kFrameSize.y});
        frame->addChild(plate, 4);
        menu_ui::PlateWord(*plate, "LS_365", 42, {255, 235, 59}, {93, 46, 0}, plate->getContentSize().x - 60);
    }
    view_ = ScrollView::create({kFrameSize.x - 100, kFrameSize.y - 110});
    view_->setPosition({50, 45});
    view_->setTouchEnabled(false); // the bracket fits: nothing to scroll
    // buildBracket takes its centre from the container's size, so the size must be set before that
    // call.
    view_->getContainer()->setContentSize(view_->getViewSize());
    frame->addChild(view_);
    buildBracket();

    // What the last cup match changed was saved when it ended; its reward shows now, once.
    std::optional<CupOutcome> outcome = flow.takeCupOutcome();
    career_->clearRace();
    animateToEnter(frame);
    // The reward box opens over the finished bracket, and only for a cup that was won with a real
    // reward. The counters are refreshed when the box finishes, not when it opens.
    if (outcome && outcome->won && outcome->reward.type != act_none) {
        RefPtr<RewardLayer> box = RewardLayer::create({outcome->reward});
        if (box) {
            box->onFinished([this] { countersChanged(); });
            addChild(box, RewardLayer::kZOrder);
        }
    }
    return true;
}

void CupMissionLayer::buildBracket() {
    Node* c = view_->getContainer();
    // stages_ holds bare pointers to children of this container, so the two are emptied together.
    // A pointer got earlier from stageSprite is stale after a rebuild.
    c->removeAllChildren();
    stages_.clear();
    const Vector2 size = c->getContentSize();
    // 15 points lower than the centre keeps the lower stages' labels inside the view.
    const Vector2 centre{size.x / 2, size.y / 2 - 15};
    std::vector<GameStage>& cup = career_->getCupStages();
    // The limit of 7 keeps the kAnchors[i + 1] read below inside the table, whose last index is 7.
    for (size_t i = 0; i < cup.size() && i < 7; ++i) {
        const GameStage& stage = cup[i];
        const Vector2 p = centre + kAnchors[i], q = centre + kAnchors[i + 1];
        {
            RefPtr<Label> label = menu_ui::CupRoundName(int(i) + 1);
            // Stages on the upper row, and the first one at mid height, carry their label above;
            // those on the lower row (2, 3 and 6) carry it below, which keeps labels out of the
            // space between the rows.
            const bool above = i == 0 || i == 1 || i == 4 || i == 5;
            label->setPosition(p + Vector2(0, above ? 115 : -84));
            c->addChild(label);
        }
        const bool won = stage.getCupState() == GameStage::cup_state_won;
        if (RefPtr<Sprite> line =
                Sprite::create(won ? "ui/mission/cup/cup_line_02.png" : "ui/mission/cup/cup_line_01.png")) {
            const Vector2 d = q - p;
            line->setPosition((p + q) * 0.5f);
            // atan2 gives a counter-clockwise angle in radians, while the node turns clockwise in
            // degrees, hence the minus. From stage 0 to stage 1 the step is (196, 100): about 27
            // degrees upwards, so the rotation is -27 and the line is stretched to about 220
            // points.
            line->setRotation(-std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
            line->setScaleX(d.Length() / line->getContentSize().x);
            c->addChild(line, -1);
        }
        // A box waits halfway along the line until the stage before it is won. The last line,
        // which leads to the trophy, has none.
        if (i != 6 && !won)
            if (RefPtr<Sprite> box = Sprite::create("ui/mission/cup/cup_box.png")) {
                box->setAnchorPoint({0.512f, 0.3439f});
                box->setPosition((p + q) * 0.5f);
                c->addChild(box);
            }
        RefPtr<Sprite> sprite = Sprite::create(LookOf(stage.getCupState()).background);
        if (!sprite)
            continue;
        // Lets the face, cover and shine fade together with the stage's background.
        sprite->setCascadeOpacityEnabled(true);
        sprite->setPosition(p);
        initStageItem(sprite, stage);
        c->addChild(sprite, 1);
        stages_.push_back(sprite.get());
    }
    if (RefPtr<Sprite> trophy = Sprite::create("ui/mission/cup/cup_final_icon.png")) {
        trophy->setPosition(centre + kAnchors[7]);
        c->addChild(trophy, 1, kTrophyTag);
    }
}

void CupMissionLayer::initStageItem(Sprite* sprite, const GameStage& stage) {
    // Starting from no children lets the same sprite be dressed again for a new state without
    // stacking a second face or cover.
    sprite->removeAllChildren();
    const Look look = LookOf(stage.getCupState());
    sprite->setTexture(look.background);
    const Vector2 s = sprite->getContentSize(), c{s.x / 2, s.y / 2};
    if (stage.getCupState() == GameStage::cup_state_current)
        if (RefPtr<Sprite> shine = Sprite::create("ui/gift/gift_shinning.png")) {
            // The shine sits behind the background and makes one full turn every 5 seconds for as
            // long as the sprite lives.
            shine->setScale(1.2f);
            shine->setPosition(c);
            shine->runAction(RepeatForever::create(RotateBy::create(5.0f, 360)));
            sprite->addChild(shine, -1);
        }
    RefPtr<Node> face = Node::create();
    face->setPosition(c);
    face->setScale(0.55f);
    sprite->addChild(face);
    const std::string& ico = stage.getIco();
    // These four have a complete picture of their own. Any other icon is put together from a
    // shared body and its own head: "3" loads tou-3.png.
    if (ico == "14" || ico == "15" || ico == "16" || ico == "17") {
        if (RefPtr<Sprite> p = Sprite::create("ui/mission/logo/" + ico + ".png"))
            face->addChild(p);
    } else if (RefPtr<Sprite> body = Sprite::create("ui/mission/logo/shenti-02.png")) {
        body->setPosition({0, -40});
        face->addChild(body);
        if (RefPtr<Sprite> head = Sprite::create("ui/mission/logo/tou-" + ico + ".png")) {
            // The head is a child of the body, so this is measured from the body's lower left
            // corner: centred across, 30 points above its top edge.
            head->setPosition({body->getContentSize().x / 2, body->getContentSize().y + 30});
            body->addChild(head);
        }
    }
    if (RefPtr<Sprite> cover = Sprite::create(look.cover)) {
        cover->setPosition(c);
        sprite->addChild(cover, 2);
    }
}

Sprite* CupMissionLayer::stageSprite(int position) const {
    return position >= 0 && position < int(stages_.size()) ? stages_[size_t(position)] : nullptr;
}

// Reads the career's state rather than the sprite, and gives an empty string for a position
// outside the cup.
std::string CupMissionLayer::coverOf(int position) const {
    std::vector<GameStage>& cup = career_->getCupStages();
    return position >= 0 && position < int(cup.size()) ? LookOf(cup[size_t(position)].getCupState()).cover : "";
}

void CupMissionLayer::countersChanged() {
    if (onCoinsChanged_)
        onCoinsChanged_(0);
    if (onDiamondsChanged_)
        onDiamondsChanged_(0);
}

// ---- resets ----------------------------------------------------------------------------------------

void CupMissionLayer::resetPressed() {
    menu_ui::Click();
    if (!inputEnabled_)
        return;
    GameSettings& s = career_->settings();
    // The dialogs' callbacks hold this reference, so the layer outlives them even if it leaves the
    // scene first. That is why each callback checks isRunning before it acts.
    RefPtr<Node> keep(this);
    if (s.getIntForKey(SettingsKey::kCupResetsLeft) > 0) {
        EzDialog::show(
            menu_ui::Text("LS_005"), nullptr,
            [keep, this] {
                if (isRunning())
                    doResetCup();
            },
            false);
        return;
    }
    EzDialog::show(
        menu_ui::Text("LS_006"), nullptr,
        [keep, this] {
            // A purchase that succeeds ends here; one that fails leads to a further dialog that
            // offers the diamond shop.
            if (!isRunning() || buyResetCup())
                return;
            EzDialog::show(
                menu_ui::Text("LS_007"), nullptr,
                [keep, this] {
                    if (!isRunning())
                        return;
                    if (RefPtr<ShopDiamondLayer> shop = ShopDiamondLayer::create(true)) {
                        shop->onDiamondsChanged([this](int v) {
                            if (onDiamondsChanged_)
                                onDiamondsChanged_(v);
                        });
                        addChild(shop, 20);
                    }
                },
                false);
        },
        false);
}

void CupMissionLayer::doResetCup() {
    // The free reset is spent here, after the player confirms, and a refusal leaves the bracket as
    // it was.
    if (!UseFreeCupReset(*career_))
        return;
    buildBracket();
    Toast::show(menu_ui::Text("LS_008"), this, nullptr, nullptr);
}

// The result tells resetPressed whether to go on to the shop offer, so false must mean that
// nothing was reset.
bool CupMissionLayer::buyResetCup() {
    if (!BuyCupReset(*career_))
        return false;
    if (onDiamondsChanged_)
        onDiamondsChanged_(0);
    buildBracket();
    Toast::show(menu_ui::Text("LS_008"), this, nullptr, nullptr);
    return true;
}

void CupMissionLayer::closePressed() {
    menu_ui::Click();
    animateToExit();
}

// onClose_ is called from here and not from closePressed, which only starts the exit animation.
void CupMissionLayer::willAutoExit() {
    if (onClose_)
        onClose_();
}

// The flag stops stage taps and the reset handler, and the menu is switched as well so that its
// buttons stop answering, close included.
void CupMissionLayer::setInputEnabled(bool on) {
    inputEnabled_ = on;
    if (menu_)
        menu_->setEnabled(on);
}

// ---- touches -------------------------------------------------------------------------------------

int CupMissionLayer::stageAt(const Touch& t) const {
    for (size_t i = 0; i < stages_.size(); ++i)
        if (menu_ui::Contains(stages_[i], t))
            return int(i);
    return -1;
}

bool CupMissionLayer::onTouchBegan(Touch& t) {
    // -1 means no stage is held, so a touch that returns early below cannot leave an old stage
    // pressed.
    pressed_ = -1;
    // Hidden under the items screen it is out of the way; shown but busy it swallows the touch,
    // so nothing beneath reacts either.
    if (!isVisibleInTree())
        return false;
    if (!inputEnabled_)
        return true;
    NoTouchLayer::onTouchBegan(t);
    if (isAnimating() || isExiting())
        return true;
    // The held stage grows to 1.1 as feedback; onTouchEnded and onTouchCancelled both put it back
    // to 1.
    if ((pressed_ = stageAt(t)) >= 0)
        stages_[size_t(pressed_)]->setScale(1.1f);
    return true;
}

void CupMissionLayer::onTouchEnded(Touch& t) {
    const int was = pressed_;
    pressed_ = -1;
    // Holds the layer until this method returns, since the base class or the stage handler may
    // remove it from the scene.
    RefPtr<Node> keep(this);
    NoTouchLayer::onTouchEnded(t);
    if (was < 0)
        return;
    stages_[size_t(was)]->setScale(1);
    menu_ui::Click();
    // The release has to land on the stage that was pressed: pressing stage 2 and sliding to stage
    // 3 opens neither.
    if (stageAt(t) != was || !inputEnabled_)
        return;
    GameStage& stage = career_->getCupStages()[size_t(was)];
    const char* text = nullptr;
    switch (stage.getCupState()) {
    case GameStage::cup_state_locked:
        text = "LS_002";
        break;
    case GameStage::cup_state_won:
        text = "LS_003";
        break;
    case GameStage::cup_state_lost:
        text = "LS_004";
        break;
    case GameStage::cup_state_current:
        if (onStageClicked_)
            onStageClicked_(stage);
        // The current stage has no message, so it returns before the box below, which needs a
        // text.
        return;
    }
    if (RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text(text), true))
        addChild(box, 20);
}

void CupMissionLayer::onTouchCancelled(Touch& t) {
    if (pressed_ >= 0)
        stages_[size_t(pressed_)]->setScale(1);
    pressed_ = -1;
    NoTouchLayer::onTouchCancelled(t);
}

void CupMissionLayer::collectFocusTargets(std::vector<Node*>& out) {
    // The stages come first, in bracket order, then the reset and close buttons.
    for (Sprite* s : stages_)
        out.push_back(s);
    out.push_back(reset_);
    out.push_back(close_);
}

Node* CupMissionLayer::focusDefaultTarget() {
    std::vector<GameStage>& cup = career_->getCupStages();
    for (size_t i = 0; i < cup.size() && i < stages_.size(); ++i)
        if (cup[i].getCupState() == GameStage::cup_state_current)
            return stages_[i];
    // With no current stage, as when the cup is lost or fully won, focus starts on the reset
    // button.
    return reset_;
}
