#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Vector2.h"
#include "engine/core/AssetFiles.h"

namespace engine {

// Skeletal armature data as docs/formats.md ("kb-armature") describes it.

struct ArmatureDisplayData {
    std::string frame;
    Vector2 pivot{0.5f, 0.5f}; // the point of the frame (fractions) that sits on the bone's origin
};

struct ArmatureBoneData {
    std::string name;
    int parent = -1; // index of an earlier bone, -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    int z = 0;
    std::vector<ArmatureDisplayData> displays;
    int display = -1; // shown in the setup pose; -1 none
};

struct ArmatureKeyframe {
    static constexpr int kKeepDisplay = -2;
    int frame = 0;
    float x = 0, y = 0, rotation = 0; // added to the setup
    float scaleX = 1, scaleY = 1;     // multiply the setup
    int display = kKeepDisplay;       // -1 hides the bone; kKeepDisplay leaves it as it is
};

struct ArmatureFrameEvent {
    int frame = 0;
    std::string name;
};

struct ArmatureMovementData {
    std::string name;
    int frames = 1;
    float fps = 24;
    bool loop = false;
    std::vector<std::vector<ArmatureKeyframe>> boneKeys; // by bone index, sorted by frame
    std::vector<ArmatureFrameEvent> events;              // sorted by frame
    float duration() const { return float(frames) / fps; }
};

struct ArmatureData {
    std::string name;
    std::vector<ArmatureBoneData> bones; // parents before children
    std::vector<ArmatureMovementData> movements;

    int boneIndex(const std::string& bone) const;
    const ArmatureMovementData* movement(const std::string& name) const;
};

using ArmatureDataPtr = std::shared_ptr<const ArmatureData>;

// Parses one armature document; null (one log line) when it is not a valid one. Keyframes and events
// that name a missing bone or lie outside the movement are logged and left out.
ArmatureDataPtr ParseArmatureData(const std::string& text, const std::string& sourceName);

// Armatures by name. Every body file defines "player_animation", and bodies of both sides live at
// once: an armature is created from the latest registration of its name that is still registered,
// while armatures already created keep the data they were made from.
class ArmatureDataStore {
  public:
    explicit ArmatureDataStore(const AssetFiles& files) : files_(files) {}

    // Registers the armature a file defines (again, if the file was registered before: it becomes
    // the latest). False when the file is missing or invalid.
    bool addArmatureFile(const std::string& file);
    void removeArmatureFile(const std::string& file);
    void addArmatureData(ArmatureDataPtr data, const std::string& source);
    ArmatureDataPtr getArmatureData(const std::string& name) const;
    void clear();

  private:
    struct Registration {
        std::string source;
        ArmatureDataPtr data;
    };
    const AssetFiles& files_;
    std::unordered_map<std::string, std::vector<Registration>> byName_;
};

} // namespace engine
