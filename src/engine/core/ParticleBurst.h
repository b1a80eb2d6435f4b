#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {

// A one-shot particle emitter (docs/formats.md, "kb-particles"): `count` particles over `duration`
// seconds, each living its own life, then it removes itself. Particles move in the emitter's own
// space. Random draws come from the director's presentation generator.
class ParticleBurst : public Node {
  public:
    struct Spec {
        TexturePtr texture;
        int count = 0;
        float duration = 0;
        Vector2 life{1, 1}, speed{0, 0}, angle{90, 0}, gravity{0, 0};
        Vector2 startSize{8, 8}, endSize{8, 8}, spin{0, 0};
        Color4B startColor{255, 255, 255, 255}, endColor{255, 255, 255, 0};
        BlendMode blend = BlendMode::Alpha;
    };

    // Null (one log line) when the file or its texture cannot be loaded.
    static RefPtr<ParticleBurst> create(const std::string& file);
    static RefPtr<ParticleBurst> create(const Spec& spec);

    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    // Still emitting, or particles alive.
    bool isActive() const { return emitted_ < spec_.count || !live_.empty(); }
    std::size_t getParticleCount() const { return live_.size(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& world) override;

  private:
    struct Particle {
        Vector2 pos, vel;
        float age = 0, life = 1, size0 = 0, size1 = 0, spin = 0, rotation = 0;
    };
    void emit();

    Spec spec_;
    std::vector<Particle> live_;
    int emitted_ = 0;
    float time_ = 0;
    bool autoRemove_ = true;
};

} // namespace engine
