#include "world/HeightStep.h"

#include <box2d/box2d.h>

#include <cstring>

#include "world/PhysicsStep.h"

namespace {

template <typename T> void Put(unsigned char*& out, const T& value) {
    std::memcpy(out, &value, sizeof(T));
    out += sizeof(T);
}

// Finds the broad-phase proxy of a fixture's first child.
struct ProxyFinder {
    const b2BroadPhase* broadPhase;
    const b2Fixture* fixture;
    int found = -1;
    bool QueryCallback(int proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        if (proxy && proxy->fixture == fixture && proxy->childIndex == 0) {
            found = proxyId;
            return false;
        }
        return true;
    }
};

} // namespace

void AddThinEdge(b2Body* body, b2Vec2 a, b2Vec2 b) {
    b2EdgeShape edge;
    edge.SetTwoSided(a, b);
    edge.m_radius = 0.01f;
    b2FixtureDef fd;
    fd.shape = &edge;
    body->CreateFixture(&fd);
}

b2World* CreateBallHeightWorld(float r, float ceiling, b2Body** ball) {
    auto* world = new b2World(b2Vec2(0.0f, -9.8f));
    b2BodyDef sbd;
    b2Body* frame = world->CreateBody(&sbd);
    // A floor and a ceiling, no side walls: the ball only ever moves straight up and down (it is
    // placed at x = 2r with no sideways speed, the floor's normal is straight up and nothing has
    // friction), so walls r beside it were never touched, yet lay within reach of its box and cost
    // two time-of-impact tests every step.
    AddThinEdge(frame, b2Vec2(-1.0f, 0.0f), b2Vec2(4 * r + 1, 0.0f));
    AddThinEdge(frame, b2Vec2(-1.0f, ceiling), b2Vec2(4 * r + 1, ceiling));

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = b2Vec2(2 * r, r);
    bd.linearDamping = 0.0f;
    bd.angularDamping = 0.0f;
    b2Body* body = world->CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = r;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.friction = 0.0f;
    fd.restitution = 0.5f;
    fd.density = 1.8f;
    fd.filter.categoryBits = 1;
    fd.filter.maskBits = 0xFFFF;
    fd.filter.groupIndex = 0;
    body->CreateFixture(&fd);
    *ball = body;
    return world;
}

bool HeightStepper::Snapshot::operator==(const Snapshot& o) const {
    return complete && o.complete && size == o.size && std::memcmp(bytes.data(), o.bytes.data(), size) == 0;
}

HeightStepper::HeightStepper(b2World* world, b2Body* body)
    : world_(world), body_(body), fixture_(body->GetFixtureList()) {}

bool HeightStepper::FatBox(b2AABB& box) const {
    if (!fixture_ || fixture_->GetNext())
        return false;
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    int id = proxy_;
    const auto* proxy = id >= 0 ? static_cast<const b2FixtureProxy*>(bp.GetUserData(id)) : nullptr;
    if (!proxy || proxy->fixture != fixture_) {
        // Asked once: the proxy keeps its id for as long as the fixture lives in the broad phase.
        ProxyFinder finder{&bp, fixture_};
        bp.Query(&finder, fixture_->GetAABB(0));
        id = finder.found;
        if (id < 0)
            return false;
        proxy_ = id;
    }
    box = bp.GetFatAABB(id);
    return true;
}

HeightStepper::Snapshot HeightStepper::Take() const {
    Snapshot s;
    b2AABB box;
    if (!FatBox(box) || world_->GetContactCount() > 2 || world_->GetBodyCount() != 2)
        return s;
    unsigned char* out = s.bytes.data();
    Put(out, box);
    Put(out, world_->GetContactCount());
    for (const b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        Put(out, c->GetFixtureA());
        Put(out, c->GetFixtureB());
        Put(out, static_cast<unsigned char>(c->IsTouching()));
        Put(out, static_cast<unsigned char>(c->IsEnabled()));
        // Only what the last collision wrote: the rest of a manifold is stale.
        const b2Manifold* m = c->GetManifold();
        Put(out, m->pointCount);
        if (m->pointCount > 0) {
            Put(out, m->type);
            Put(out, m->localNormal);
            Put(out, m->localPoint);
        }
        for (int i = 0; i < m->pointCount && i < b2_maxManifoldPoints; ++i)
            Put(out, m->points[i]);
    }
    s.size = static_cast<std::size_t>(out - s.bytes.data());
    s.complete = true;
    return s;
}

void HeightStepper::Place(b2Vec2 position, float verticalSpeed) {
    // Owed, the body is still as the last placing left it: placed the same again, it would be
    // the same bytes (Box2D's own placing would only redo the same sums).
    if (owed_ && std::memcmp(&position, &placedAt_, sizeof position) == 0 &&
        std::memcmp(&verticalSpeed, &placedSpeed_, sizeof verticalSpeed) == 0) {
        owed_ = false;
        return;
    }
    // The owed step would change only what this placing overwrites.
    owed_ = false;
    b2AABB before{}, after{};
    const bool known = FatBox(before);
    body_->SetTransform(position, 0.0f);
    body_->SetLinearVelocity(b2Vec2(0.0f, verticalSpeed));
    body_->SetAngularVelocity(0.0f);
    body_->SetAwake(true);
    // A moved box is queued for the next step's pair search, which the snapshot cannot see.
    if (!known || !FatBox(after) || std::memcmp(&before, &after, sizeof(b2AABB)) != 0)
        boxMoved_ = true;
    placed_ = true;
    placedAt_ = position;
    placedSpeed_ = verticalSpeed;
}

bool HeightStepper::Repeatable(float dt) const {
    // The bytes of the placing and the time steps: -0 is not 0 to Box2D's arithmetic either.
    return placed_ && !boxMoved_ && steppedBefore_ && dt > 0.0f && std::memcmp(&lastDt_, &dt, sizeof dt) == 0;
}

void HeightStepper::StepForReal(float dt) {
    const bool repeatable = Repeatable(dt);
    Snapshot before;
    if (repeatable)
        before = Take();
    StepPhysics(*world_, dt);
    if (repeatable && before.complete && Take() == before) {
        repeat_.known = true;
        repeat_.at = placedAt_;
        repeat_.speed = placedSpeed_;
        repeat_.dt = dt;
        repeat_.before = before;
        repeat_.y = body_->GetPosition().y;
        repeat_.awake = body_->IsAwake();
    }
    // The step's own pair search emptied the broad phase's queue.
    placed_ = false;
    boxMoved_ = false;
    if (dt > 0.0f) {
        steppedBefore_ = true;
        lastDt_ = dt;
    }
}

void HeightStepper::Settle() {
    if (!owed_)
        return;
    owed_ = false;
    StepForReal(owedDt_);
}

void HeightStepper::Step(float dt) {
    Settle();
    if (repeat_.known && Repeatable(dt) && std::memcmp(&repeat_.dt, &dt, sizeof dt) == 0 &&
        std::memcmp(&repeat_.at, &placedAt_, sizeof placedAt_) == 0 &&
        std::memcmp(&repeat_.speed, &placedSpeed_, sizeof placedSpeed_) == 0 && Take() == repeat_.before) {
        ++reused_;
        owed_ = true;
        owedDt_ = dt;
        return;
    }
    StepForReal(dt);
}

float HeightStepper::Y() const {
    return owed_ ? repeat_.y : body_->GetPosition().y;
}

bool HeightStepper::Awake() const {
    return owed_ ? repeat_.awake : body_->IsAwake();
}

b2World& HeightStepper::World() {
    Settle();
    repeat_.known = false;
    placed_ = false;
    boxMoved_ = true;
    steppedBefore_ = false;
    return *world_;
}
