/*
 * Draws a framed settings screen with four tabs and applies each change as the player makes it.
 * init lays out the frame once; build fills it with the title, tab buttons, close button and
 * message line, then hands over to showTab, which replaces only the page under the tabs. Controls
 * follow one path: a press changes the sound manager, key table, window or language, and a refresh
 * function then reads the state back and redraws the page. The node tree holds the widgets, and
 * the class keeps plain pointers into it, so these must be cleared or set again whenever nodes are
 * removed. A key press reaches the key table only while waiting_ names a cell.
 */
#include "menus/SettingsLayer.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "menus/DesktopSettings.h"
#include "menus/MenuUi.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

// Child tags of the two plates inside a button face; textButton sets them and Light finds the
// plates by them.
constexpr int kBaseTag = 1, kLitTag = 2;

// Marks a button made by textButton (its lit plate in place of the base one).
void Light(MenuItem* item, bool on) {
    // A null item fails this cast too, so callers may pass the result of a textButton that could
    // not be made.
    auto* sprite = dynamic_cast<MenuItemSprite*>(item);
    if (!sprite || !sprite->getNormalImage())
        return;
    // Only the normal face changes; the selected face keeps its lit plate, so a pressed button
    // looks the same whether marked or not.
    Node* face = sprite->getNormalImage();
    if (Node* base = face->getChildByTag(kBaseTag))
        base->setVisible(!on);
    if (Node* lit = face->getChildByTag(kLitTag))
        lit->setVisible(on);
}

constexpr Vector2 kFrameSize{1040, 660};
constexpr const char* kFont = "Arial";
// Row n of a keys page is centred at 468 - 29n, so the third row is at 410. Cells are 26 high,
// which leaves a gap of 3.
constexpr float kRowStep = 29;
constexpr float kFirstRowY = 468;
constexpr float kHeaderY = 502;
constexpr float kActionX = 60;
// Cell centres, one for each key slot, with the headings of buildKeys above them; a greater kSlots
// needs a new entry in both lists.
constexpr float kCellX[KeyBindings::kSlots] = {470, 640, 830};
constexpr Vector2 kCellSize{156, 26};
// With its left end at 360 the track reaches 760; the minus and plus buttons sit 45 outside its
// ends, at 315 and 805.
constexpr float kTrackWidth = 400;
constexpr float kTrackX = 360; // its left end
const Color3B kInk{255, 255, 255};
const Color3B kDim{176, 190, 197};
const Color3B kGold{255, 213, 79};

// Indexed by the Tab value, so the order must follow that enum.
const char* const kTabTexts[SettingsLayer::kTabs] = {"LS_301", "LS_302", "LS_303", "LS_304"};

// The language buttons name each language in itself.
struct LanguageChoice {
    GameLangType language;
    const char* name;
};
// languages_ is filled by the same index, so an entry's place here is also its button's place on
// the display tab.
constexpr LanguageChoice kLanguages[3] = {{lang_en, "English"}, {lang_cn, "简体中文"}, {lang_hk, "繁體中文"}};

// The search goes on after the inserted text, so a replacement that contains the placeholder is
// not expanded again. The placeholder must not be empty: an empty one matches everywhere and the
// loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

RefPtr<Label> TextLabel(const std::string& text, float size, const Color3B& ink = kInk) {
    RefPtr<Label> l = Label::create(text, kFont, size);
    l->setFontFillColor(ink);
    l->enableStroke({20, 30, 40}, 2);
    return l;
}

GameSettings& Settings() {
    return *GameSettings::getInstance();
}

// Null when there is no current director; the display functions then work from the stored choice
// alone.
Backend* WindowBackend() {
    Director* d = Director::current();
    return d ? &d->backend() : nullptr;
}

} // namespace

// The text id is 330 plus the action's number: action 0 reads LS_330 and action 5 reads LS_335.
// The texts must therefore follow the order of BindAction, and an action numbered 23 would run
// into LS_353, which bind uses for a message.
std::string SettingsLayer::ActionText(BindAction a) {
    char id[8];
    std::snprintf(id, sizeof id, "LS_%03d", 330 + static_cast<int>(a));
    return menu_ui::Text(id);
}

// The RefPtr holds the layer while init runs, so a failed init lets it go and the caller gets
// null.
RefPtr<SettingsLayer> SettingsLayer::create(Tab tab) {
    RefPtr<SettingsLayer> l(new SettingsLayer());
    return l->init(tab) ? l : nullptr;
}

// The frame shrinks but does not grow: a content width of 800 gives a scale of 780 / 1040 = 0.75,
// and from 1060 up it stays at 1.
bool SettingsLayer::init(Tab tab) {
    if (!NoTouchLayer::init({0, 0, 0, 150}))
        return false;
    NineSliceSprite* frame = menu_ui::CentredFrame(*this, kFrameSize);
    if (!frame)
        return false;
    // A narrow design area still shows the whole frame.
    frame->setScale(std::min(1.0f, (getContentSize().x - 20) / kFrameSize.x));
    frame_ = frame;
    // Must be set before build, which ends by showing tab_.
    tab_ = tab;
    build();
    animateToEnter(frame);
    return true;
}

// Everything on the frame, in the current language; built again when the language changes.
void SettingsLayer::build() {
    // Every widget goes here, so the pointers to them are dropped next. page_ has to be null
    // before showTab, which would otherwise try to remove the old page again. The pointers of the
    // page itself are cleared in showTab; player_ and tab_ survive, so the same view comes back.
    frame_->removeAllChildren();
    cells_.clear();
    pageItems_.clear();
    page_ = nullptr;
    for (TabButton& t : tabs_)
        t = {};
    // Only there because textButton needs a list: the tab buttons stay out of pageItems_, as
    // collectFocusTargets takes them from tabs_.
    std::vector<MenuItem*> items;

    RefPtr<Label> title = TextLabel(menu_ui::Text("LS_300"), 34, kGold);
    title->setPosition({kFrameSize.x / 2, kFrameSize.y - 42});
    frame_->addChild(title);

    RefPtr<Menu> menu = Menu::create();
    menu->setPosition({0, 0});
    frame_->addChild(menu, 5);
    RefPtr<MenuItemSprite> close =
        menu_ui::Button("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) { closePressed(); });
    if (close) {
        close->setPosition({kFrameSize.x - 40, kFrameSize.y - 40});
        menu->addItem(close.get());
    }
    close_ = close.get();
    for (int i = 0; i < kTabs; ++i) {
        Label* label = nullptr;
        // The 1.5 centres four tabs on the frame: they stand at x 175, 405, 635 and 865.
        const Vector2 at{kFrameSize.x / 2 + (float(i) - 1.5f) * 230, kFrameSize.y - 100};
        MenuItem* item = textButton(
            menu.get(), items, menu_ui::Text(kTabTexts[i]), at, {216, 48},
            [this, i] {
                menu_ui::Click();
                showTab(Tab(i));
            },
            &label, "ui/settings/tab.png", "ui/settings/tab_on.png");
        tabs_[i].item = item;
        tabs_[i].label = label;
    }
    RefPtr<Label> message =
        Label::create(message_, kFont, 19, {kFrameSize.x - 340, 44}, HAlign::Center, VAlign::Center);
    message->setFontFillColor(kGold);
    message->setPosition({kFrameSize.x / 2 + 120, 46});
    frame_->addChild(message, 6);
    // Has to be in place before showTab, which ends in say and writes to this label.
    messageLabel_ = message.get();
    showTab(tab_);
}

// A plate of `plate` with a word on it; `lit` is the plate shown instead while it is marked (the
// open tab, the cell waiting for a key, the language in use) and while a finger rests on it.
MenuItem* SettingsLayer::textButton(Node* menu, std::vector<MenuItem*>& items, const std::string& text,
                                    const Vector2& at, const Vector2& size, std::function<void()> pressed,
                                    Label** labelOut, const char* plate, const char* lit) {
    // Each face holds both plates and shows one of them, so Light can mark a button by switching
    // visibility without making it again.
    auto face = [&](bool pressedFace) -> RefPtr<Node> {
        RefPtr<Node> holder = Node::create();
        holder->setCascadeOpacityEnabled(true);
        holder->setContentSize(size);
        for (int tag : {kBaseTag, kLitTag}) {
            RefPtr<NineSliceSprite> p = NineSliceSprite::create(tag == kBaseTag ? plate : lit, {12, 12, 24, 16});
            if (!p)
                return nullptr;
            p->setPreferredSize(size);
            p->setAnchorPoint({0, 0});
            p->setCascadeOpacityEnabled(true);
            p->setVisible((tag == kLitTag) == pressedFace);
            holder->addChild(p, 0, tag);
        }
        return holder;
    };
    // A plate that cannot be made gives null before anything is added to the menu or the list, and
    // labelOut is left as the caller set it.
    RefPtr<Node> normal = face(false), selected = face(true);
    if (!normal || !selected)
        return nullptr;
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(normal, selected, [pressed](Node*) { pressed(); });
    item->setCascadeOpacityEnabled(true);
    item->setContentSize(size);
    item->setPosition(at);
    // Buttons higher than 40 get the large letters: a 48 high tab has size 22, while the 40 high
    // reset button and the 26 high cells have 17.
    RefPtr<Label> label = TextLabel(text, size.y > 40 ? 22 : 17);
    label->setPosition({size.x / 2, size.y / 2});
    item->addChild(label, 2);
    if (labelOut)
        *labelOut = label.get();
    items.push_back(item.get());
    menu->addChild(item);
    return item.get();
}

// Throws the old page away and builds the chosen one from nothing. It also serves to redraw the
// open tab, as the player button does after switching players.
void SettingsLayer::showTab(Tab tab) {
    static const char* const kTabNames[kTabs] = {"sound", "match keys", "menu keys", "display"};
    KbLog("settings: %s", kTabNames[tab]);
    // A wait or a drag belongs to a cell or track of the page about to go, so neither may outlive
    // it.
    waiting_.reset();
    dragging_ = -1;
    tab_ = tab;
    if (page_)
        page_->removeFromParent();
    cells_.clear();
    pageItems_.clear();
    // Back to null tracks and a shown level of -1; volumeAt and refreshVolumes take a null track
    // to mean that there is no such control on the page.
    volumes_[0] = volumes_[1] = {};
    reset_ = playerButton_ = fullscreen_ = sizePrev_ = sizeNext_ = nullptr;
    fullscreenLabel_ = sizeLabel_ = nullptr;
    std::fill(std::begin(languages_), std::end(languages_), nullptr);
    RefPtr<Node> page = Node::create();
    page->setCascadeOpacityEnabled(true);
    frame_->addChild(page, 3);
    page_ = page.get();
    RefPtr<Menu> menu = Menu::create();
    menu->setPosition({0, 0});
    page_->addChild(menu, 2);
    pageMenu_ = menu.get();
    for (int i = 0; i < kTabs; ++i)
        Light(tabs_[i].item, i == tab);
    switch (tab) {
    case tab_sound:
        buildSound(page_);
        break;
    case tab_match_keys:
        buildKeys(page_, BindGroup::Match);
        break;
    case tab_menu_keys:
        buildKeys(page_, BindGroup::Menu);
        break;
    case tab_display:
        buildDisplay(page_);
        break;
    }
    // Replaces the message in either case, so a caller that wants its own line shown has to call
    // say after showTab.
    if (tab == tab_match_keys || tab == tab_menu_keys)
        say(menu_ui::Text("LS_320"));
    else
        say("");
}

// ---- sound -----------------------------------------------------------------------------------------

void SettingsLayer::buildSound(Node* page) {
    for (int i = 0; i < 2; ++i) {
        const bool music = i == 0;
        const float y = music ? 400 : 280;
        Volume& v = volumes_[i];
        RefPtr<Label> name = TextLabel(menu_ui::Text(music ? "LS_305" : "LS_306"), 26);
        name->setAnchorPoint({0, 0.5f});
        name->setPosition({80, y});
        page->addChild(name);
        RefPtr<NineSliceSprite> track = NineSliceSprite::create("ui/settings/track.png", {12, 4, 376, 16});
        RefPtr<NineSliceSprite> fill = NineSliceSprite::create("ui/settings/fill.png", {8, 4, 8, 8});
        RefPtr<Sprite> knob = Sprite::create("ui/settings/knob.png");
        // A missing picture leaves the row with its name only. Because v.track is set only after
        // this test, a track that is not null means that the fill, knob and value label exist as
        // well.
        if (!track || !fill || !knob)
            continue;
        track->setPreferredSize({kTrackWidth, 24});
        track->setAnchorPoint({0, 0.5f});
        track->setPosition({kTrackX, y});
        page->addChild(track);
        fill->setAnchorPoint({0, 0.5f});
        // The fill and knob are children of the track and use its coordinates: 12 is the middle of
        // its height of 24, and the fill starts 4 in from the left end.
        fill->setPosition({4, 12});
        track->addChild(fill);
        knob->setPosition({0, 12});
        track->addChild(knob, 2);
        v.track = track.get(), v.fill = fill.get(), v.knob = knob.get();
        RefPtr<Label> value = TextLabel("", 24);
        value->setPosition({kTrackX + kTrackWidth + 130, y});
        page->addChild(value);
        v.value = value.get();
        RefPtr<MenuItemSprite> minus =
            menu_ui::Button("ui/settings/minus.png", "ui/settings/minus_hl.png", [this, music](Node*) {
                // Goes down to the next multiple of ten: 45 gives 44 / 10 * 10 = 40, and 40 gives
                // 39 / 10 * 10 = 30. At 0 the division of -1 rounds towards zero, so it stays 0.
                setVolume(music, (shownVolume(music) - 1) / kVolumeStep * kVolumeStep);
            });
        RefPtr<MenuItemSprite> plus =
            menu_ui::Button("ui/settings/plus.png", "ui/settings/plus_hl.png", [this, music](Node*) {
                // Goes up to the next multiple of ten: both 40 and 45 give 50. From 100 it asks
                // for 110, which setVolume cuts back to 100.
                setVolume(music, (shownVolume(music) / kVolumeStep + 1) * kVolumeStep);
            });
        for (MenuItemSprite* b : {minus.get(), plus.get()})
            if (b) {
                b->setPosition({b == minus.get() ? kTrackX - 45 : kTrackX + kTrackWidth + 45, y});
                pageMenu_->addItem(b);
                pageItems_.push_back(b);
            }
        v.minus = minus.get(), v.plus = plus.get();
    }
    refreshVolumes();
}

// Reads the levels back from the sound manager instead of taking them from the caller; shown is
// the level the step buttons and volumeAt compare with next.
void SettingsLayer::refreshVolumes() {
    SoundManager& sound = SoundManager::shared();
    for (int i = 0; i < 2; ++i) {
        Volume& v = volumes_[i];
        if (!v.track)
            continue;
        const int level = i == 0 ? sound.heardMusicVolume() : sound.heardEffectsVolume();
        v.shown = level;
        // Level 45 puts the knob at 180 and makes the fill 172 wide. The knob keeps 12 from either
        // end, so it stays on the track at 0 and 100, and the fill is at least 16 wide, or hidden
        // at 0, where a word replaces the number.
        const float x = kTrackWidth * float(level) / 100.0f;
        v.knob->setPosition({std::clamp(x, 12.0f, kTrackWidth - 12), 12});
        v.fill->setVisible(level > 0);
        static_cast<NineSliceSprite*>(v.fill)->setPreferredSize({std::max(16.0f, x - 8), 16});
        v.value->setString(level > 0 ? std::to_string(level) : menu_ui::Text("LS_325"));
    }
}

// The path of the plus and minus buttons. Dragging goes through volumeAt, which makes no click
// because it runs on every move.
void SettingsLayer::setVolume(bool music, int volume) {
    volume = std::clamp(volume, 0, 100);
    SoundManager& sound = SoundManager::shared();
    if (music) {
        sound.setMusicVolume(volume);
    } else {
        sound.setEffectsVolume(volume);
        // The click is heard at the new level.
        menu_ui::Click();
    }
    refreshVolumes();
}

void SettingsLayer::volumeAt(bool music, const Vector2& world) {
    Node* track = volumeTrack(music);
    if (!track)
        return;
    // In the track's own coordinates, so the frame's scale does not matter. Each percent is 4
    // wide: x 180 gives 45, and a finger beyond either end gives 0 or 100.
    const float x = track->convertToNodeSpace(world).x;
    const int v = int(std::lround(std::clamp(x / kTrackWidth, 0.0f, 1.0f) * 100.0f));
    // A finger that moves within the same percent changes nothing, so the sound manager is left
    // alone.
    if (v == shownVolume(music))
        return;
    SoundManager& sound = SoundManager::shared();
    if (music)
        sound.setMusicVolume(v);
    else
        sound.setEffectsVolume(v);
    refreshVolumes();
}

MenuItem* SettingsLayer::volumeButton(bool music, bool up) const {
    const Volume& v = volumes_[music ? 0 : 1];
    return up ? v.plus : v.minus;
}

// ---- keys ------------------------------------------------------------------------------------------

void SettingsLayer::buildKeys(Node* page, BindGroup group) {
    const char* headers[KeyBindings::kSlots] = {"LS_326", "LS_327", "LS_328"};
    for (int s = 0; s < KeyBindings::kSlots; ++s) {
        RefPtr<Label> h = TextLabel(menu_ui::Text(headers[s]), 19, kDim);
        h->setPosition({kCellX[s], kHeaderY});
        page->addChild(h);
    }
    // Only match keys offer the choice of player. refreshCells and bind pass player_ on the menu
    // keys tab as well, with whatever value the match tab left in it.
    if (group == BindGroup::Match) {
        playerButton_ = textButton(pageMenu_, pageItems_, menu_ui::Text(player_ == 0 ? "LS_321" : "LS_322"),
                                   {kActionX + 90, kHeaderY}, {180, 32}, [this] {
                                       menu_ui::Click();
                                       player_ = 1 - player_;
                                       showTab(tab_match_keys);
                                   });
    } else {
        RefPtr<Label> h = TextLabel(menu_ui::Text("LS_329"), 19, kDim);
        h->setAnchorPoint({0, 0.5f});
        h->setPosition({kActionX, kHeaderY});
        page->addChild(h);
    }
    // Counts the rows drawn, not the actions passed over, so the actions of the other group leave
    // no gaps.
    int row = 0;
    for (int i = 0; i < KeyBindings::kActions; ++i) {
        const BindAction a = BindAction(i);
        if (KeyBindings::GroupOf(a) != group)
            continue;
        const float y = kFirstRowY - float(row++) * kRowStep;
        RefPtr<Label> name = TextLabel(ActionText(a), 19);
        name->setAnchorPoint({0, 0.5f});
        name->setPosition({kActionX, y});
        page->addChild(name);
        // Relies on the enum's order: every action up to MoveRight counts as movement and gets a
        // fixed word in the pad column. A new action placed before MoveRight would get no pad
        // cell.
        const bool stick = a <= BindAction::MoveRight;
        for (int s = 0; s < KeyBindings::kSlots; ++s) {
            if (s == KeyBindings::kPadSlot && stick) {
                // The left stick moves; it is no button.
                RefPtr<Label> l = TextLabel(menu_ui::Text("LS_323"), 17, kDim);
                l->setPosition({kCellX[s], y});
                page->addChild(l);
                continue;
            }
            Label* label = nullptr;
            // The press carries the action and slot, not an index into cells_. The text starts
            // empty and is filled by refreshCells once all rows exist.
            MenuItem* item = textButton(
                pageMenu_, pageItems_, "", {kCellX[s], y}, kCellSize, [this, a, s] { cellPressed(a, s); }, &label,
                "ui/settings/cell.png", "ui/settings/cell_hl.png");
            if (item)
                cells_.push_back({a, s, item, label, nullptr});
        }
    }
    reset_ = textButton(pageMenu_, pageItems_, menu_ui::Text("LS_311"), {120, 46}, {190, 40}, [this] {
        menu_ui::Click();
        // Ended before the redraw, or the waiting cell would go on showing dots after the reset.
        waiting_.reset();
        KeyBindings::active().reset();
        save();
        refreshCells();
        say(menu_ui::Text("LS_319"));
    });
    refreshCells();
}

// Null also for the pad slot of a movement action, which has a label but no cell.
MenuItem* SettingsLayer::keyCell(BindAction a, int slot) const {
    for (const Cell& c : cells_)
        if (c.action == a && c.slot == slot)
            return c.item;
    return nullptr;
}

std::string SettingsLayer::cellText(BindAction a, int slot) const {
    for (const Cell& c : cells_)
        if (c.action == a && c.slot == slot)
            return c.label ? c.label->getString() : std::string();
    return {};
}

// Redraws every cell, since one binding can change two: the cell that was pressed and that of the
// action which lost or swapped its key.
void SettingsLayer::refreshCells() {
    const KeyBindings& table = KeyBindings::active();
    for (Cell& c : cells_) {
        const bool waiting = waiting_ && waiting_->action == c.action && waiting_->slot == c.slot;
        const std::string name = KeyBindings::KeyName(table.get(player_, c.action, c.slot));
        if (c.label) {
            // The wait comes first, then an empty name, shown as a dim dash, then the key itself.
            c.label->setString(waiting ? "..." : name.empty() ? "-" : name);
            c.label->setFontFillColor(waiting ? kGold : name.empty() ? kDim : kInk);
        }
        Light(c.item, waiting);
    }
}

void SettingsLayer::cellPressed(BindAction a, int slot) {
    menu_ui::Click();
    // Overwrites any earlier wait, so pressing a second cell moves the wait there and the redraw
    // clears the first.
    waiting_ = Waiting{a, slot};
    KbLog("settings: %s slot %d waits for a %s", KeyBindings::IdOf(a), slot,
          slot == KeyBindings::kPadSlot ? "pad button" : "key");
    refreshCells();
    say(Replace(menu_ui::Text(slot == KeyBindings::kPadSlot ? "LS_313" : "LS_312"), "{action}", ActionText(a)));
}

void SettingsLayer::bind(Key k) {
    if (!waiting_)
        return;
    // A copy, because waiting_ is reset before the action and slot are last used.
    const Waiting w = *waiting_;
    // Tested before the kind of key, so that Esc cancels the wait in a pad cell too and is not
    // turned down as a keyboard key.
    if (KeyBindings::IsReserved(k)) {
        // Esc and F11 cancel the wait (F11 has switched full screen on its way here).
        waiting_.reset();
        refreshCells();
        say(menu_ui::Text("LS_316"));
        return;
    }
    const bool padSlot = w.slot == KeyBindings::kPadSlot;
    // True when slot and key are of different kinds: a keyboard key for the pad slot, or a pad
    // button for a key slot. The wait goes on, so the player can try again at once.
    if (padSlot != IsPadKey(k)) {
        say(menu_ui::Text(padSlot ? "LS_317" : "LS_318")); // still waiting
        return;
    }
    const KeyBindings::Outcome o = KeyBindings::active().rebind(player_, w.action, w.slot, k);
    waiting_.reset();
    const std::string key = KeyBindings::KeyName(k);
    std::string text;
    // A swap names the other action and the key it was given; a taken key names only the action
    // that lost it. The key and action placeholders are common to all three texts and are filled
    // in after the switch.
    switch (o.kind) {
    case KeyBindings::Outcome::swapped:
        text = menu_ui::Text("LS_314");
        text = Replace(text, "{other}", ActionText(o.other));
        text = Replace(text, "{old}", KeyBindings::KeyName(o.given));
        break;
    case KeyBindings::Outcome::taken:
        text = Replace(menu_ui::Text("LS_315"), "{other}", ActionText(o.other));
        break;
    default:
        text = menu_ui::Text("LS_353");
        break;
    }
    text = Replace(Replace(text, "{key}", key), "{action}", ActionText(w.action));
    if (o.versusShared)
        text += menu_ui::Text("LS_354");
    KbLog("settings: %s %s slot %d = %s (%s)", player_ == 0 ? "p1" : "p2", KeyBindings::IdOf(w.action), w.slot,
          key.c_str(),
          o.kind == KeyBindings::Outcome::swapped ? "swapped"
          : o.kind == KeyBindings::Outcome::taken ? "taken"
                                                  : "bound");
    save();
    refreshCells();
    say(text);
}

void SettingsLayer::save() {
    desktop_settings::SaveKeyBindings(Settings());
}

// ---- display ---------------------------------------------------------------------------------------

void SettingsLayer::buildDisplay(Node* page) {
    const auto name = [&](const char* id, float y) {
        RefPtr<Label> l = TextLabel(menu_ui::Text(id), 26);
        l->setAnchorPoint({0, 0.5f});
        l->setPosition({80, y});
        page->addChild(l);
    };
    name("LS_307", 440);
    fullscreen_ = textButton(
        pageMenu_, pageItems_, "", {520, 440}, {320, 48}, [this] { toggleFullscreen(); }, &fullscreenLabel_);
    name("LS_309", 350);
    sizePrev_ = textButton(pageMenu_, pageItems_, "<", {390, 350}, {64, 48}, [this] { stepSize(-1); });
    RefPtr<Label> size = TextLabel("", 26);
    size->setPosition({520, 350});
    page->addChild(size);
    sizeLabel_ = size.get();
    sizeNext_ = textButton(pageMenu_, pageItems_, ">", {650, 350}, {64, 48}, [this] { stepSize(1); });
    name("LS_310", 250);
    // The buttons stand at x 400, 605 and 810, in the order of kLanguages.
    for (int i = 0; i < 3; ++i)
        languages_[i] = textButton(
            pageMenu_, pageItems_, kLanguages[i].name, {400 + float(i) * 205, 250}, {190, 48},
            [this, i] { chooseLanguage(kLanguages[i].language); }, nullptr, "ui/settings/button.png",
            "ui/settings/tab_on.png");
    // Comes last, as it writes to the labels and buttons made above, which start without their
    // text or mark.
    refreshDisplay();
}

std::string SettingsLayer::sizeText() const {
    return sizeLabel_ ? sizeLabel_->getString() : std::string();
}

MenuItem* SettingsLayer::languageButton(GameLangType l) const {
    for (int i = 0; i < 3; ++i)
        if (kLanguages[i].language == l)
            return languages_[i];
    return nullptr;
}

void SettingsLayer::refreshDisplay() {
    const desktop_settings::WindowChoice stored = desktop_settings::StoredWindow(Settings());
    const Backend* backend = WindowBackend();
    // The window's real state goes before the stored one, because F11 switches full screen without
    // passing through toggleFullscreen.
    const bool full = backend ? backend->isFullscreen() : stored.fullscreen;
    if (fullscreenLabel_)
        fullscreenLabel_->setString(menu_ui::Text("LS_308") + ": " + menu_ui::Text(full ? "LS_324" : "LS_325"));
    if (sizeLabel_)
        sizeLabel_->setString(desktop_settings::WindowSizeText(stored.size));
    const GameLangType now = LanguageUtil::getInstance()->getLanguage();
    for (int i = 0; i < 3; ++i)
        Light(languages_[i], kLanguages[i].language == now);
}

void SettingsLayer::toggleFullscreen() {
    menu_ui::Click();
    desktop_settings::WindowChoice c = desktop_settings::StoredWindow(Settings());
    Backend* backend = WindowBackend();
    // Turns round what the window is now, not what was last stored; the stored size goes back
    // unchanged.
    c.fullscreen = !(backend ? backend->isFullscreen() : c.fullscreen);
    if (backend)
        backend->setFullscreen(c.fullscreen);
    desktop_settings::StoreWindow(Settings(), c);
    KbLog("settings: full screen %s", c.fullscreen ? "on" : "off");
    refreshDisplay();
}

// Compares sizes by area and needs a list that is not empty and runs from small to large. With
// areas 10, 20 and 30 and a window of 25, up finds 20 and goes on to 30, while down finds 30 and
// goes back to 20.
void SettingsLayer::stepSize(int by) {
    menu_ui::Click();
    desktop_settings::WindowChoice c = desktop_settings::StoredWindow(Settings());
    const std::vector<Vector2>& sizes = desktop_settings::WindowSizes();
    // The next size up or down from the one there is, whether or not it is one of the list's.
    const float area = c.size.x * c.size.y;
    // Starts outside the list, for a window beyond its range: going up from below the smallest
    // gives -1 + 1 = 0, the first size, and going down from above the largest gives the last.
    int at = by > 0 ? -1 : int(sizes.size());
    for (int i = 0; i < int(sizes.size()); ++i) {
        const float a = sizes[std::size_t(i)].x * sizes[std::size_t(i)].y;
        if (by > 0 && a <= area)
            at = i;
        if (by < 0 && a >= area && at == int(sizes.size()))
            at = i;
    }
    // Keeps a step past either end on the list's first or last size.
    const int next = std::clamp(at + by, 0, int(sizes.size()) - 1);
    c.size = sizes[std::size_t(next)];
    // A size applies to a window, so choosing one also leaves full screen, and does so before the
    // new size is set.
    c.fullscreen = false;
    if (Backend* backend = WindowBackend()) {
        backend->setFullscreen(false);
        backend->setWindowSize(c.size);
    }
    desktop_settings::StoreWindow(Settings(), c);
    KbLog("settings: window %s", desktop_settings::WindowSizeText(c.size).c_str());
    refreshDisplay();
}

void SettingsLayer::chooseLanguage(GameLangType l) {
    menu_ui::Click();
    if (l == LanguageUtil::getInstance()->getLanguage())
        return;
    // Set before relabel and build, as build reads its texts in the current language.
    LanguageUtil::getInstance()->setLanguage(l);
    desktop_settings::StoreLanguage(Settings(), l);
    if (GameDataMgr* career = GameDataMgr::getInstance())
        career->relabel();
    KbLog("settings: language %s", desktop_settings::LanguageCode(l));
    // Removes the page with the button just pressed and opens the same tab again. The callback
    // runs after it, when this layer already shows the new language.
    build();
    if (onLanguageChanged)
        onLanguageChanged(l);
}

// ---- the rest --------------------------------------------------------------------------------------

void SettingsLayer::say(const std::string& text) {
    // Kept beside the label so that message() can answer without it and build can give the text to
    // a new label.
    message_ = text;
    if (messageLabel_)
        messageLabel_->setString(text);
}

void SettingsLayer::closePressed() {
    menu_ui::Click();
    waiting_.reset();
    // Done before the exit animation starts. onClosed is not called here but in onExit, so it also
    // runs when the layer goes together with its scene.
    Settings().saveIfDirty();
    animateToExit();
}

void SettingsLayer::onExit() {
    // Moved into a local so that the callable stays alive while it runs, even if the code it calls
    // sets onClosed anew.
    if (std::function<void()> closed = std::move(onClosed))
        closed();
    NoTouchLayer::onExit();
}

bool SettingsLayer::onTouchBegan(Touch& t) {
    const bool taken = NoTouchLayer::onTouchBegan(t);
    // No drag starts while the layer moves in or out, though the base class has still handled the
    // touch.
    if (isAnimating() || isExiting())
        return taken;
    for (int i = 0; i < 2; ++i)
        if (menu_ui::Contains(volumes_[i].track, t)) {
            dragging_ = i;
            volumeAt(i == 0, t.location);
        }
    return taken;
}

void SettingsLayer::onTouchMoved(Touch& t) {
    NoTouchLayer::onTouchMoved(t);
    // The drag goes on when the finger leaves the track, and volumeAt limits the level to the
    // ends.
    if (dragging_ >= 0 && !isExiting())
        volumeAt(dragging_ == 0, t.location);
}

void SettingsLayer::onTouchEnded(Touch& t) {
    if (dragging_ >= 0 && !isExiting()) {
        // Sets the level at the point of release before the click, so the click is heard at the
        // final level.
        volumeAt(dragging_ == 0, t.location);
        if (dragging_ == 1)
            menu_ui::Click(); // the new effects level, heard
    }
    dragging_ = -1;
    NoTouchLayer::onTouchEnded(t);
}

void SettingsLayer::onTouchCancelled(Touch& t) {
    // The level keeps its last dragged value; only the hold on the track ends.
    dragging_ = -1;
    NoTouchLayer::onTouchCancelled(t);
}

// Focus order is tabs, page buttons, close. Nothing is offered during the enter and exit
// animations, and missing buttons are left out here or were not put on the list.
void SettingsLayer::collectFocusTargets(std::vector<Node*>& out) {
    if (isAnimating() || isExiting())
        return;
    for (const TabButton& t : tabs_)
        if (t.item)
            out.push_back(t.item);
    for (MenuItem* i : pageItems_)
        out.push_back(i);
    if (close_)
        out.push_back(close_);
}

Node* SettingsLayer::focusDefaultTarget() {
    return tabs_[tab_].item;
}

Node* SettingsLayer::focusKeyTarget(const KeyEvent& e) {
    // A waiting cell must get the key itself, even one that would otherwise turn the page.
    if (waiting_)
        return nullptr;
    // Wraps round at both ends: from tab 0 back gives (0 + 3) % 4 = 3, and from tab 3 forward
    // gives 0.
    if (KeyDoes(BindAction::PagePrevious, e))
        return tabs_[(tab_ + kTabs - 1) % kTabs].item;
    if (KeyDoes(BindAction::PageNext, e))
        return tabs_[(tab_ + 1) % kTabs].item;
    return nullptr;
}

// Returning true keeps the key from doing anything else during a wait. Repeats are swallowed
// without binding, or a key held down to press the cell could bind itself.
bool SettingsLayer::handleFocusKey(const KeyEvent& e) {
    if (!waiting_)
        return false;
    // While a cell waits, every key is the one it waits for; their releases and repeats are nobody's.
    if (e.down && !e.repeat)
        bind(e.key);
    return true;
}
