#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/LanguageUtil.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/NineSliceSprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/KeyBindings.h"
#include "widgets/NoTouchLayer.h"

// The settings screen, opened from the room: four tabs.
//   sound: the music and effects volumes (0..100, heard at once; 0 is the switch off), each a track
//     that a click or a drag sets and a minus and a plus button (steps of 10) for keys and pads;
//   match keys and menu keys: every action's two keys and gamepad button. A cell pressed waits for
//     the next key (or pad button, in the gamepad column) and binds it; a key another action holds
//     is swapped (the other action takes the cell's old key) and the line at the bottom says so.
//     Esc cancels the wait; reset puts every key back;
//   display: window or full screen, the window's size and the language, applied at once.
// Everything is saved in the settings file the moment it changes.
class SettingsLayer : public NoTouchLayer, public FocusClient {
  public:
    enum Tab { tab_sound = 0, tab_match_keys = 1, tab_menu_keys = 2, tab_display = 3 };
    static constexpr int kTabs = 4;
    static constexpr int kVolumeStep = 10;

    static engine::RefPtr<SettingsLayer> create(Tab tab = tab_sound);

    // The language changed: whoever shows the other screens re-labels them (the home scene builds
    // itself again). The layer has re-labelled itself already.
    std::function<void(GameLangType)> onLanguageChanged;
    // The screen has left (closed, or gone with its scene).
    std::function<void()> onClosed;

    void closePressed();
    void showTab(Tab tab);
    void willAutoExit() override {}
    std::string screenName() const override { return "settings"; }
    void onExit() override;
    bool onTouchBegan(engine::Touch& t) override;
    void onTouchMoved(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    // FocusClient
    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_; }
    engine::Node* focusDefaultTarget() override;
    engine::Node* focusKeyTarget(const engine::KeyEvent& e) override;
    bool handleFocusKey(const engine::KeyEvent& e) override;

    // ---- what tests and scripts look at
    Tab tab() const { return tab_; }
    int player() const { return player_; }
    bool isWaitingForKey() const { return waiting_.has_value(); }
    const std::string& message() const { return message_; }
    engine::MenuItem* tabButton(Tab t) const { return tabs_[t].item; }
    engine::MenuItem* closeButton() const { return close_; }
    // The cell of an action's slot on the open keys tab (null on another tab).
    engine::MenuItem* keyCell(BindAction a, int slot) const;
    std::string cellText(BindAction a, int slot) const;
    engine::MenuItem* resetButton() const { return reset_; }
    engine::MenuItem* playerButton() const { return playerButton_; }
    engine::MenuItem* volumeButton(bool music, bool up) const;
    engine::Node* volumeTrack(bool music) const { return volumes_[music ? 0 : 1].track; }
    int shownVolume(bool music) const { return volumes_[music ? 0 : 1].shown; }
    engine::MenuItem* fullscreenButton() const { return fullscreen_; }
    engine::MenuItem* sizeButton(bool next) const { return next ? sizeNext_ : sizePrev_; }
    std::string sizeText() const;
    engine::MenuItem* languageButton(GameLangType l) const;
    // The action's name as the screen shows it.
    static std::string ActionText(BindAction a);

  private:
    struct TabButton {
        engine::MenuItem* item = nullptr;
        engine::Label* label = nullptr;
        engine::NineSliceSprite* plate = nullptr;
    };
    struct Cell {
        BindAction action;
        int slot;
        engine::MenuItem* item;
        engine::Label* label;
        engine::NineSliceSprite* plate;
    };
    struct Volume {
        engine::Node* track = nullptr;
        engine::Node* fill = nullptr;
        engine::Node* knob = nullptr;
        engine::Label* value = nullptr;
        engine::MenuItem* minus = nullptr;
        engine::MenuItem* plus = nullptr;
        int shown = -1;
    };
    struct Waiting {
        BindAction action;
        int slot;
    };

    bool init(Tab tab);
    void build();
    void buildSound(engine::Node* page);
    void buildKeys(engine::Node* page, BindGroup group);
    void buildDisplay(engine::Node* page);
    // Made into `menu` and listed in `items`.
    engine::MenuItem* textButton(engine::Node* menu, std::vector<engine::MenuItem*>& items, const std::string& text,
                                 const Vector2& at, const Vector2& size, std::function<void()> pressed,
                                 engine::Label** label = nullptr, const char* plate = "ui/settings/button.png",
                                 const char* lit = "ui/settings/button_hl.png");
    void refreshVolumes();
    void refreshCells();
    void refreshDisplay();
    void setVolume(bool music, int volume);
    void volumeAt(bool music, const Vector2& world);
    void cellPressed(BindAction a, int slot);
    void bind(engine::Key k);
    void say(const std::string& text);
    void stepSize(int by);
    void toggleFullscreen();
    void chooseLanguage(GameLangType l);
    void save();

    Tab tab_ = tab_sound;
    int player_ = 0;
    engine::NineSliceSprite* frame_ = nullptr;
    engine::Node* page_ = nullptr;
    engine::Menu* pageMenu_ = nullptr;
    engine::Label* messageLabel_ = nullptr;
    std::string message_;
    TabButton tabs_[kTabs];
    engine::MenuItem* close_ = nullptr;
    std::vector<engine::MenuItem*> pageItems_; // the open tab's buttons, in reading order
    std::vector<Cell> cells_;
    Volume volumes_[2]; // music, effects
    engine::MenuItem* reset_ = nullptr;
    engine::MenuItem* playerButton_ = nullptr;
    engine::MenuItem* fullscreen_ = nullptr;
    engine::Label* fullscreenLabel_ = nullptr;
    engine::MenuItem* sizePrev_ = nullptr;
    engine::MenuItem* sizeNext_ = nullptr;
    engine::Label* sizeLabel_ = nullptr;
    engine::MenuItem* languages_[3] = {};
    std::optional<Waiting> waiting_;
    int dragging_ = -1; // the volume track a finger holds: 0 music, 1 effects
};
