#pragma once

#include <memory>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "menus/HomeCamera.h"
#include "menus/HomeCheckin.h"
#include "widgets/FocusNavigator.h"
#include "widgets/ScreenLog.h"

class GameStage;
class MissionLayer;
class NoTouchLayer;
class RankLayer;
class MoreNode;
class AboutNode;

// What the home scene shows right after it is built.
enum THomeSceneInitView {
    init_view_door = 0,      // the door (main menu)
    init_view_last_mode = 1, // inside, reopening the list of the last match's mode
    init_view_team_room = 2, // inside, going on to the team corner
    init_view_settings = 3,  // inside, the settings screen open on its display tab (a new language)
};

// The hub between matches: a clubhouse the camera pans and zooms across. At the door the main
// menu and two information panels; inside the mode frames (missions, cup), the team and rank
// corners, the counters, music and sharing. It runs the daily check-in, keeps the team, rank and
// cup behind their unlocks, and opens the other screens as layers over itself.
//
// Every move of the camera takes 0.4 s; while one runs the scene ignores every press, so a second
// press can never start a second move or open a second screen.
class HomeScene : public engine::Layer, public FocusClient, public NamedScreen {
  public:
    enum view_state {
        home_at_door = 0,
        home_door_left = 1,
        home_door_right = 2,
        home_rank_room = 3,
        home_team_room = 4,
        home_room = 5,
    };
    enum pressed_button {
        press_none = 0,
        press_coins = 2,
        press_diamonds = 3,
        press_missions = 5,
        press_cup = 6,
        press_team = 7,
        press_rank = 8
    };

    static constexpr int kTag = 2014;
    // The screens opened over the scene are at 254; the counters above them, the tip bubble above both.
    static constexpr int kHudZ = 255;
    static constexpr int kTipZ = 256;
    static constexpr float kMoveSeconds = HomeCamera::kMoveSeconds;

    // A scene holding one home layer (tag 2014).
    static engine::RefPtr<engine::Scene> scene(THomeSceneInitView view);
    static engine::RefPtr<HomeScene> create(THomeSceneInitView view);
    // The home layer of the running scene, or null.
    static HomeScene* running();

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- the door's buttons
    void playPressed();
    void aboutPressed();
    void morePressed();
    void gameExitPressed();
    void ratePressed();
    void sharePressed();
    // ---- inside
    void backPressed();
    void musicPressed();
    void settingsPressed();
    void versusPressed();
    void teamPressed();
    void rankPressed();
    void coinsPressed();
    void diamondsPressed();
    void modePressed(int mode);
    void modePro();
    void modeCup();
    // ---- the daily check-in (after entering, and 3.5 s after the starter reward)
    void dailyLogin();
    void scheduleDailyLogin(float seconds);

    // ---- camera moves; each ignored unless the state allows it and no move runs
    void goToDoorLeft();
    void goToDoorRight();
    void goToDoorCenter();
    void goToRoomLeft();
    void goToRoomRight();
    void goToRoomCenter();

    void refreshCoin();
    void refreshDiamond();
    void showTipText(const std::string& text, bool autoHide);
    void hideTipText();

    bool onTouchBegan(engine::Touch& t) override;
    void onTouchMoved(engine::Touch&) override {}
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    // FocusClient
    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override;
    engine::Node* focusDefaultTarget() override;
    bool handleFocusKey(const engine::KeyEvent& e) override;
    engine::Node* focusKeyTarget(const engine::KeyEvent& e) override;
    // Where the camera stands (door, more, about, rank, team, room); empty while it moves or a
    // corner's screen fades in.
    std::string screenName() const override;

    // ---- what tests and the keys look at
    int getState() const { return state_; }
    bool isMoving() const { return moving_; }
    int getReturnState() const { return returnState_; }
    int getPressedButton() const { return pressed_; }
    MissionLayer* getMissionLayer() const { return missionLayer_.get(); }
    RankLayer* getRankLayer() const { return rankLayer_.get(); }
    engine::Node* getTeamLayer() const { return teamLayer_.get(); }
    NoTouchLayer* getItemsLayer() const { return itemsLayer_.get(); }
    engine::Node* getMissionsFrame() const { return missionsFrame_; }
    engine::Node* getCupFrame() const { return cupFrame_; }
    engine::Node* getTeamButton() const { return teamButton_; }
    engine::Node* getRankButton() const { return rankButton_; }
    engine::Node* getCoinsPlus() const { return coinsPlus_; }
    engine::Node* getDiamondsPlus() const { return diamondsPlus_; }
    engine::MenuItem* getPlayButton() const { return playItem_; }
    engine::MenuItem* getAboutButton() const { return aboutItem_; }
    engine::MenuItem* getMoreButton() const { return moreItem_; }
    engine::MenuItem* getShareButton() const { return roomShareItem_; }
    engine::MenuItem* getMusicButton() const { return musicItem_; }
    engine::MenuItem* getSettingsButton() const { return settingsItem_; }
    // Two people, one match: opens a versus match (when the game offers one).
    engine::MenuItem* getVersusButton() const { return versusItem_; }
    engine::MenuItem* getBackButton() const;
    engine::Node* getRoom() const { return room_; }
    engine::Node* getDoorPanel(bool left) const;
    engine::Node* getCoinsNumber() const { return coinsNumber_; }
    engine::Node* getDiamondsNumber() const { return diamondsNumber_; }
    bool hasLock(int button) const; // press_cup, press_team or press_rank
    engine::Label* getTipLabel() const { return tipLabel_; }
    engine::Node* getTipBubble() const { return tip_; }

  private:
    bool init(THomeSceneInitView view);
    void buildDoor();
    void buildRoom();
    void buildTip();
    engine::RefPtr<engine::Node> numberNode(int value) const;
    void setCounter(engine::Node*& slot, engine::Node* frame, int value);
    void begin();
    void finish(int state);
    void fadeRoom(bool in);
    void fadeDoor(bool in);
    void fadeHud(bool in);
    void openCorner(bool team);
    void closeCorner();
    void removeLock(engine::Node* button, int tag);
    void resetTouchState();
    engine::Node* buttonAt(int which) const;
    int buttonUnder(const engine::Touch& t) const;
    void showFirstVisitHint();
    void settingsPressed(int tab);
    void startStage(int mode, const GameStage& stage);

    int state_ = home_at_door;
    int returnState_ = home_room;
    int pressed_ = press_none;
    bool moving_ = false;

    std::unique_ptr<HomeCamera> camera_;
    std::unique_ptr<HomeCheckin> checkin_;
    engine::LayerColor* dim_ = nullptr;
    engine::Node* door_ = nullptr;
    engine::Menu* doorMenu_ = nullptr;
    engine::Sprite* logo_ = nullptr;
    engine::MenuItem* playItem_ = nullptr;
    engine::MenuItem* aboutItem_ = nullptr;
    engine::MenuItem* moreItem_ = nullptr;
    engine::MenuItem* exitItem_ = nullptr;
    engine::MenuItem* rateItem_ = nullptr;
    engine::MenuItem* doorShareItem_ = nullptr;
    engine::RefPtr<engine::Node> leftPanel_;  // MoreNode
    engine::RefPtr<engine::Node> rightPanel_; // AboutNode
    engine::MenuItem* leftBack_ = nullptr;
    engine::MenuItem* rightBack_ = nullptr;
    engine::Menu* backMenu_ = nullptr;

    engine::Node* room_ = nullptr;
    engine::Node* hud_ = nullptr;
    engine::Sprite* missionsFrame_ = nullptr;
    engine::Sprite* cupFrame_ = nullptr;
    engine::Sprite* missionsIcon_ = nullptr;
    engine::Label* missionsText_ = nullptr;
    engine::Sprite* cupIcon_ = nullptr;
    engine::Label* cupText_ = nullptr;
    engine::Sprite* teamButton_ = nullptr;
    engine::Sprite* rankButton_ = nullptr;
    engine::Sprite* coinsPlus_ = nullptr;
    engine::Sprite* diamondsPlus_ = nullptr;
    engine::Node* coinsFrame_ = nullptr;
    engine::Node* diamondsFrame_ = nullptr;
    engine::Node* coinsNumber_ = nullptr;
    engine::Node* diamondsNumber_ = nullptr;
    engine::MenuItem* musicItem_ = nullptr;
    engine::MenuItem* settingsItem_ = nullptr;
    bool relabelled_ = false; // built again for a new language: the check-in has run already
    engine::MenuItem* versusItem_ = nullptr;
    engine::MenuItem* roomShareItem_ = nullptr;
    engine::MenuItem* teamBack_ = nullptr;
    engine::MenuItem* rankBack_ = nullptr;

    engine::NineSliceSprite* tip_ = nullptr;
    engine::Label* tipLabel_ = nullptr;
    engine::Label* tipShade_ = nullptr;

    engine::RefPtr<MissionLayer> missionLayer_;
    engine::RefPtr<RankLayer> rankLayer_;
    engine::RefPtr<engine::Node> teamLayer_;
    engine::RefPtr<NoTouchLayer> itemsLayer_;
    engine::RefPtr<NoTouchLayer> cupLayer_;
    engine::RefPtr<NoTouchLayer> missionTip_;
};
