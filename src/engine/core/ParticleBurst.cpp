/*
 * Builds a particle emitter from a parsed asset document or a ready Spec, then steps and draws its
 * particles. The document path only fills a Spec and passes it to the other create. Entering the
 * scene schedules update, which emits what is due, moves and ages the live particles and drops the
 * expired ones. draw changes no state: it derives size and colour from each particle's age.
 */
#include "engine/core/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "engine/core/AssetDocument.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

// All or nothing: an array of three channels yields the whole fallback, while a channel of 300 in
// a full array becomes 255.
Color4B ReadColor(const Json::Value& v, const Color4B& fallback) {
    if (!v.isArray() || v.size() != 4)
        return fallback;
    auto ch = [&](int i) { return static_cast<uint8_t>(std::clamp(v[i].asInt(), 0, 255)); };
    return {ch(0), ch(1), ch(2), ch(3)};
}

// Linear pick between range.x and range.y: for {2, 6}, a random value of 0.25 gives 3.
float Draw(Random48& rng, const Vector2& range) {
    return range.x + (range.y - range.x) * float(rng.RandFloat());
}

// Rounds instead of truncating: from 255 to 0 at t = 0.5 is 127.5, stored as 128.
uint8_t Mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::clamp(std::round(float(a) + (float(b) - float(a)) * t), 0.0f, 255.0f));
}

} // namespace

RefPtr<ParticleBurst> ParticleBurst::create(const std::string& file) {
    Director* d = Director::current();
    if (!d)
        return nullptr;
    auto doc = LoadAssetDocument(d->assetFiles(), file, "kb-particles");
    if (!doc)
        return nullptr;
    const Json::Value& j = *doc;
    Spec s;
    s.texture = d->textureCache().addImage(j["texture"].asString());
    if (!s.texture) {
        KbLog("particles: \"%s\" has no texture", file.c_str());
        return nullptr;
    }
    s.count = std::max(0, j["count"].asInt());
    s.duration = std::max(0.0f, j["duration"].asFloat());
    s.life = ReadPair(j["life"], s.life);
    s.speed = ReadPair(j["speed"], s.speed);
    s.angle = ReadPair(j["angle"], s.angle);
    s.gravity = ReadPair(j["gravity"], s.gravity);
    s.startSize = ReadPair(j["startSize"], s.startSize);
    s.endSize = ReadPair(j["endSize"], s.endSize);
    s.spin = ReadPair(j["spin"], s.spin);
    s.startColor = ReadColor(j["startColor"], s.startColor);
    s.endColor = ReadColor(j["endColor"], s.endColor);
    // Any value but "add" selects alpha blending.
    s.blend = j["blend"].asString() == "add" ? BlendMode::Additive : BlendMode::Alpha;
    return create(s);
}

RefPtr<ParticleBurst> ParticleBurst::create(const Spec& spec) {
    RefPtr<ParticleBurst> p(new ParticleBurst());
    p->spec_ = spec;
    p->live_.reserve(std::size_t(spec.count));
    return p;
}

void ParticleBurst::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleBurst::emit() {
    Director* d = Director::current();
    if (!d)
        return;
    Random48& rng = d->random();
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    Particle p;
    // The lower bound keeps the age / life division in draw away from zero.
    p.life = std::max(0.001f, Draw(rng, spec_.life));
    const float speed = Draw(rng, spec_.speed);
    // Unlike the other pairs, angle is a centre and a spread: {90, 20} with a random value of 0.75
    // gives 90 + 20 * 0.5 = 100 degrees.
    const float angle = (spec_.angle.x + spec_.angle.y * (2.0f * float(rng.RandFloat()) - 1.0f)) * kDegToRad;
    p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.size0 = Draw(rng, spec_.startSize);
    p.size1 = Draw(rng, spec_.endSize);
    p.spin = Draw(rng, spec_.spin);
    live_.push_back(p);
    ++emitted_;
}

void ParticleBurst::update(float dt) {
    time_ += dt;
    // A running total, so fractions carry over between frames: 10 particles over 2 seconds are 2
    // due at 0.5 s and 5 at 1 s. A duration of zero makes the full count due in the first update.
    const int due = spec_.duration > 0
                        ? std::min(spec_.count, int(std::floor(float(spec_.count) * time_ / spec_.duration)))
                        : spec_.count;
    while (emitted_ < due)
        emit();
    for (auto& p : live_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already affects this step's
        // move.
        p.vel += spec_.gravity * dt;
        p.pos += p.vel * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(live_, [](const Particle& p) { return p.age >= p.life; });
    // Tested after the erase, so the burst leaves in the same update in which its last particle
    // expires.
    if (!isActive() && autoRemove_)
        removeFromParent();
}

void ParticleBurst::draw(Renderer& r, const Affine& world) {
    if (!spec_.texture)
        return;
    const TextureHandle tex = spec_.texture->handle();
    const uint8_t opacity = getDisplayedOpacity();
    for (const auto& p : live_) {
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float size = p.size0 + (p.size1 - p.size0) * t;
        Color4B c{Mix(spec_.startColor.r, spec_.endColor.r, t), Mix(spec_.startColor.g, spec_.endColor.g, t),
                  Mix(spec_.startColor.b, spec_.endColor.b, t), Mix(spec_.startColor.a, spec_.endColor.a, t)};
        c.a = CascadeChannel(opacity, c.a);
        const float rad = p.rotation * 3.14159265358979323846f / 180.0f;
        // The rectangle drawn below spans -1 to 1, hence half the size: 8 scales by 4 and covers
        // -4 to 4.
        const float cs = std::cos(rad) * size / 2, sn = std::sin(rad) * size / 2;
        const Affine m = world * Affine{cs, -sn, sn, cs, p.pos.x, p.pos.y};
        r.addRect(tex, {-1, -1, 2, 2}, m, 0, 0, 1, 1, c, spec_.blend);
    }
}

} // namespace engine
