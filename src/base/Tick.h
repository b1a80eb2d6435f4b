#pragma once

// The one tick length of the game: the world advances exactly this much per frame it is given,
// headless or in a window. Whoever runs frames owns pacing; nothing else defines its own step.
constexpr float kTickSeconds = 1.0f / 60.0f;
