#pragma once

#include <functional>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Sprite.h"

namespace engine {
struct Touch;
}

// Small pieces every screen builds with.
namespace menu_ui {

// The text of an "LS_" id in the current language.
std::string Text(const char* id);
// The button click (sound 20).
void Click();

// A row of digits cut from a strip of `cells` equal cells, digit d from cell d + `firstCell`, laid
// left to right from x = 0 with `overlap` points less than each digit's width between them. The
// node is sized to the row (anchor as given) and cascades its opacity. Empty (size 0) when the
// strip cannot be loaded.
engine::RefPtr<engine::Node> DigitRow(const std::string& strip, int cells, int firstCell, long long value,
                                      const Vector2& anchor = {0, 0.5f}, float overlap = 0);
// The same for a text of digits and the strip's extra cells: `cellOf` maps a character to its cell
// (-1: skipped).
engine::RefPtr<engine::Node> StripText(const std::string& strip, int cells, const std::string& text,
                                       const std::function<int(char)>& cellOf, const Vector2& anchor = {0, 0.5f},
                                       float overlap = 0);
// Lays children left to right from x = 0 with `gap` between them, sized to them, vertically centred.
engine::RefPtr<engine::Node> Row(std::initializer_list<engine::Node*> parts, float gap,
                                 const Vector2& anchor = {0.5f, 0.5f});

// The words of a title ribbon (the art leaves them to the game): text `id` in the player's language
// where the ribbon leaves room for them (RibbonCaption). Returns the label.
engine::Label* RibbonTitle(engine::Sprite& ribbon, const char* id, const engine::Color3B& rim = {43, 27, 14});
// A cup round's name (1..7: four rounds, the quarter-final, the semi-final, the final), in the
// player's language: white, the final yellow, at most 150 wide.
engine::RefPtr<engine::Label> CupRoundName(int round);
// A word on a plate (text `id` in the player's language), centred on it, at most `width` wide.
engine::Label* PlateWord(engine::Node& plate, const char* id, float size, const engine::Color3B& ink,
                         const engine::Color3B& rim, float width);

// A button of two pictures; null when the normal one cannot be loaded.
engine::RefPtr<engine::MenuItemSprite> Button(const std::string& normal, const std::string& pressed,
                                              engine::MenuItem::Callback cb);
// A menu at the origin holding the given items.
engine::RefPtr<engine::Menu> MenuOf(std::initializer_list<engine::MenuItem*> items);

// The screens' framed panel: the team frame stretched to `size`, centred on `layer` and added to it,
// fading with what it holds. Null when the frame cannot be loaded.
engine::NineSliceSprite* CentredFrame(engine::Node& layer, const Vector2& size);

// The badge picture of a chapter act or a reward-panel code; null for one without a badge.
const char* ActBadge(int type);

// Whether the touch falls on the node's content rectangle.
bool Contains(const engine::Node* node, const engine::Touch& t);
// Runs `fn` once after `seconds` as an action of `owner`, so it dies with it.
void After(engine::Node* owner, float seconds, std::function<void()> fn, int tag = -1);

} // namespace menu_ui
