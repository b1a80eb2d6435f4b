#pragma once

// The groups of assets, each drawn by one module. Every group writes its own files and needs
// nothing from another, so the generator runs them side by side.

#include <filesystem>
#include <optional>
#include <string>

namespace assetgen {

class Output;

struct Job {
    Output& out;
    // When set, preview pictures for people (contact sheets, pose strips) go here.
    std::optional<std::filesystem::path> previews;
};

void drawPitchScenes(const Job& job);     // scenes/NNN: background halves and foreground pieces
void drawFootballers(const Job& job);     // players/: bodies, heads, armatures; portraits and cards in ui/
void drawCelebration(const Job& job);     // GoalCelebrate/: dancers, digits, particles
void drawMatchHud(const Job& job);        // scenes/sceneui, ball and shadows, skill buttons, fonts, tutorial sheets
void drawEffects(const Job& job);         // players/action_effect, skills/skill_common, pitchitem/ sheets
void drawSkillCinematics(const Job& job); // skills/<name>/ sheets and cards
void drawMenus(const Job& job);           // ui/ pictures of the menus, overlays and dialogs
void makeSounds(const Job& job);          // sound/: effects and the two tunes
// The desktop's application icon at 48..512 px: `DIR/NxN/apps/<name>.png` (the hicolor theme's tree).
void drawDesktopIcons(Output& out, const std::string& name);

} // namespace assetgen
