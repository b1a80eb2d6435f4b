#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

// A word set on a picture that leaves room for it (a title ribbon, a plate, a button): the art
// carries no words, so every language sets its own. The game's bold face, filled `ink` inside a
// `rim` outline and over a soft shadow, as the art drew its words; centred on its position and
// shrunk, never stretched, to fit `width` (0: any width).
engine::RefPtr<engine::Label> Caption(const std::string& text, float size, const engine::Color3B& ink,
                                      const engine::Color3B& rim, float width);

// A caption's new words, shrunk again (never stretched) to fit `width`.
void SetCaption(engine::Label& caption, const std::string& text, float width);

// The words of one of the art's title ribbons, where its plate leaves room for them: centred
// 2 + 0.39 h below its top, 0.46 h tall and at most 0.68 w wide, white in a `rim` outline. Added to
// the ribbon; returned.
engine::Label* RibbonCaption(engine::Sprite& ribbon, const std::string& text,
                             const engine::Color3B& rim = {43, 27, 14});
