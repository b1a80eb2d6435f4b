#pragma once

#include <string>
#include <string_view>

namespace engine {

// The one place that knows how a sound's game name maps to its file: the game says
// "sound/shoot.mp3", the generated asset is "sound/shoot.wav" (docs/formats.md, Sounds).
std::string AudioFileFor(std::string_view gameName);

} // namespace engine
