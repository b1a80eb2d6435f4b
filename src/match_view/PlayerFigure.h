#pragma once

#include <string>

#include "engine/core/Armature.h"

// A footballer's skeletal figure: the armature "player_animation" of a body's file
// ("players/man_" + body + ".json") with every head display swapped for the chosen head. The pitch's
// footballers, the cinematics, the team screen and the lesson cards dress theirs with it; callers
// scale it (by the footballer sprite scale on the pitch).

// Loads the body's and the head's sprite sheets ("players/man_" + id + "_body.plist" and
// "_head.plist", with their textures); false when one cannot be read.
bool LoadPlayerFigureSheets(const std::string& body, const std::string& head);

// The figure, its body's file registered as the latest armature data; null when the file or the
// armature is missing.
engine::RefPtr<engine::Armature> CreatePlayerFigure(const std::string& body, const std::string& head);
