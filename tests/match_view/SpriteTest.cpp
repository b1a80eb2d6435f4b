#include <algorithm>
#include <cmath>

#include "SceneFixture.h"
#include "match_view/PlayerActions.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/PlayerFigure.h"
#include "match_view/SoccerBallSprite.h"
#include "players/PlayerBase.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

using engine::Node;

// The footballers' and the ball's sprites on the real match, the generated figures and effects.
class SpriteTest : public SceneTest {
  public:
    void SetUp() override {
        ASSERT_TRUE(run(missionSetup(102, 8, false)));
        ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(3.5)));
        frames(2);
        for (PlayerBase* r : scene->pitch().RedTeam()->Members())
            (r->IsGoalKeeper() ? keeper : field) = r;
    }
    PlayerBaseSprite* sprite(PlayerBase* p) { return scene->pitchView()->getSpriteFor(p); }
    // Shows `action` on a still world for a frame; the movement the figure plays.
    std::string shown(PlayerBase* p, int action) {
        scene->pitch().SetPaused(true);
        p->StartAction(static_cast<PlayerBase::player_action>(action), 10.0f);
        frames(1);
        return sprite(p)->getPlayerArmature()->getAnimation().getCurrentMovementID();
    }
    PlayerBase* field = nullptr;
    PlayerBase* keeper = nullptr;
};

// Every world action shows as its movement, for a field player and for a keeper.
TEST_F(SpriteTest, EveryActionShowsItsMovement) {
    const char* fieldMoves[] = {"man-d",   "man-d",   "man-d",   "man-d", "man-p",  "man-gr",  "man-ch",
                                "man-p",   "man-dt",  "man-s",   "man-t", "man-d",  "man-sw1", "man-sw1",
                                "man-sw2", "man-sw3", "man-sw3", "man-d", "man-sw1"};
    const char* keeperMoves[] = {"man-sm-d", "man-sm-d", "man-sm-s2", "man-sm-s2", "man-sm-d", "man-sm-d", "man-sm-d",
                                 "man-sm-d", "man-sm-d", "man-sm-d",  "man-sm-d",  "man-sm-d", "man-sm-d", "man-sm-d",
                                 "man-sm-d", "man-sm-d", "man-sm-d",  "man-sm-d",  "man-sm-d"};
    for (int a = 0; a <= PlayerBase::action_blown_away; ++a) {
        shown(field, PlayerBase::action_stand);
        EXPECT_EQ(shown(field, a), fieldMoves[a]) << "field player, action " << a;
        shown(keeper, PlayerBase::action_stand);
        EXPECT_EQ(shown(keeper, a), keeperMoves[a]) << "keeper, action " << a;
    }
    // Values past the table change nothing.
    EXPECT_EQ(player_actions::ForFieldPlayer(19, player_actions::Stand()), nullptr);
    EXPECT_EQ(player_actions::ForKeeper(40), nullptr);
    // Blown away after frozen stays frozen; from a stand it is knocked down.
    shown(field, PlayerBase::action_frozen);
    shown(field, PlayerBase::action_blown_away);
    EXPECT_EQ(sprite(field)->actions().Current(), player_actions::UnderIceBombAttack());
    shown(field, PlayerBase::action_stand);
    shown(field, PlayerBase::action_blown_away);
    EXPECT_EQ(sprite(field)->actions().Current(), player_actions::UnderAttack01());
    // Keepers look at the other goal: mirrored on the blue side only.
    PlayerBase* blueKeeper = scene->pitch().BlueTeam()->Members().front();
    ASSERT_TRUE(blueKeeper->IsGoalKeeper());
    EXPECT_FALSE(sprite(keeper)->getPlayerArmature()->isMirrored());
    EXPECT_TRUE(sprite(blueKeeper)->getPlayerArmature()->isMirrored());
}

// The hurts' stars go with the hurt, whatever comes next; lightning hides the body 1.3 s.
TEST_F(SpriteTest, HurtsCarryTheirStarsAndLightningHidesTheBody) {
    for (int hurt : {13, 14, 15, 16, 17}) {
        shown(field, hurt);
        EXPECT_TRUE(sprite(field)->getPlayerArmature()->getChildByTag(PlayerBaseSprite::kActionEffectTag)) << hurt;
        shown(field, PlayerBase::action_run);
        EXPECT_FALSE(sprite(field)->getPlayerArmature()->getChildByTag(PlayerBaseSprite::kActionEffectTag)) << hurt;
    }
    shown(field, PlayerBase::action_stand);
    shown(field, PlayerBase::action_struck_by_lightning);
    EXPECT_FALSE(sprite(field)->getPlayerArmature()->isVisible());
    frames(Frames(1.2));
    EXPECT_FALSE(sprite(field)->getPlayerArmature()->isVisible());
    frames(Frames(0.15));
    EXPECT_TRUE(sprite(field)->getPlayerArmature()->isVisible());
    // A change of action before the 1.3 s shows it at once.
    shown(field, PlayerBase::action_struck_by_lightning);
    shown(field, PlayerBase::action_stand);
    EXPECT_TRUE(sprite(field)->getPlayerArmature()->isVisible());
}

// The buffs' overlays: a shield bursts once when it runs out, not when renewed; the freeze is heard
// through the sound manager and leaves in shards; the combo ball orbits; the sprint leaves a trail.
TEST_F(SpriteTest, BuffOverlaysComeAndGoWithTheirBuffs) {
    PlayerBaseSprite* s = sprite(field);
    field->SetBuffer(PlayerBase::buff_shield, 0.5f);
    frames(1);
    ASSERT_TRUE(s->getShieldFront());
    frames(Frames(0.3));
    field->SetBuffer(PlayerBase::buff_shield, 0.5f);
    frames(Frames(0.3));
    EXPECT_TRUE(s->getShieldFront()) << "renewed";
    EXPECT_EQ(s->getShieldBursts(), 0);
    frames(Frames(0.4));
    EXPECT_FALSE(s->getShieldFront());
    frames(Frames(0.5));
    EXPECT_EQ(s->getShieldBursts(), 1);

    engine.audio().clearCalls();
    field->SetBuffer(PlayerBase::buff_frozen, 0.5f);
    frames(1);
    EXPECT_TRUE(s->getIceBlock());
    EXPECT_EQ(effects("sound/icebomb.mp3"), 1) << "through the sound manager, by its id";
    frames(Frames(0.6));
    EXPECT_FALSE(s->getIceBlock());
    EXPECT_EQ(effects("sound/icebomb.mp3"), 1);

    field->SetBuffer(PlayerBase::buff_lianqiu, 1.0f);
    frames(1);
    ASSERT_TRUE(s->getComboBall());
    const int z = s->getComboBall()->getLocalZOrder();
    frames(Frames(0.45));
    ASSERT_TRUE(s->getComboBall());
    EXPECT_EQ(s->getComboBall()->getLocalZOrder(), -z) << "half a turn behind";

    EXPECT_FALSE(s->getTrail()->isVisible());
    field->SetBuffer(PlayerBase::buff_run_fast, 1.0f);
    frames(1);
    EXPECT_TRUE(s->getTrail()->isVisible());
    frames(Frames(1.1));
    EXPECT_FALSE(s->getTrail()->isVisible());
}

// The ball's picture by its height: lifted, grown, its shadow shrinking to 60 % at 200 and beyond.
TEST_F(SpriteTest, TheBallsPictureFollowsItsHeight) {
    SoccerBallSprite* b = scene->pitchView()->getBallSprite();
    SoccerBall* ball = scene->pitch().Ball();
    scene->pitch().SetPaused(true);
    const Vector2 at(1700, 400);
    struct Case {
        float h, shadow, lift, picture;
    };
    const float base = SoccerBallSprite::kBaseScale;
    const Case cases[] = {
        {0, 1.0f, 35.5f, 1.0f}, {100, 0.8f, 135.5f, 1.15f}, {200, 0.6f, 235.5f, 1.3f}, {300, 0.6f, 335.5f, 1.45f}};
    const Vector2 view = scene->pitchView()->Mapping().ToView(at);
    const float s = scene->pitchView()->Mapping().DepthScale(view.y);
    for (const Case& c : cases) {
        ball->SetHeight(c.h);
        b->setPitchPosition(at);
        EXPECT_NEAR(b->getShadow()->getScale(), s * 45.0f / 71.0f * 0.8f * c.shadow, 1e-5f) << c.h;
        EXPECT_NEAR(b->getBallImage()->getPositionY(), view.y + c.lift * s * base, 1e-3f) << c.h;
        EXPECT_NEAR(b->getBallImage()->getScale(), s * base * c.picture, 1e-5f) << c.h;
        EXPECT_EQ(b->getPosition(), view) << "the sprite reports the ball on the ground";
    }
    ball->SetHeight(0);
}

// The fire points against the ball's flight: −90° for a ball flying right, about −180° flying up.
TEST_F(SpriteTest, TheFireTurnsWithTheFlight) {
    SoccerBallSprite* b = scene->pitchView()->getBallSprite();
    SoccerBall* ball = scene->pitch().Ball();
    scene->pitch().SetPaused(true);
    ball->SetDribblingPlayer(nullptr);
    struct Case {
        Vector2 v;
        float degrees;
    };
    const Case cases[] = {{{5, 0}, -90.0f},
                          {{0, 5}, static_cast<float>(-90.0 - 90.0 * M_PI / 3.1415)},
                          {{-5, 0}, static_cast<float>(-90.0 - 180.0 * M_PI / 3.1415)},
                          {{0, 0}, 0.0f}};
    for (const Case& c : cases) {
        ball->GroundBody()->SetLinearVelocity(b2Vec2(c.v.x, c.v.y));
        b->setPitchPosition(ball->Pos());
        EXPECT_NEAR(b->getFireFront()->getRotation(), c.degrees, 1e-3f) << c.v.x << "," << c.v.y;
    }
    b->showFire(true);
    EXPECT_TRUE(b->isFireShown());
    b->showFire(false);
    EXPECT_FALSE(b->isFireShown());
}

// A dribbled ball bounces 20 to 60 units ahead of the feet; a dribbler who cannot move keeps it
// still, and nothing that is not a number reaches the camera or the depth order.
TEST_F(SpriteTest, TheDribbleBounceAndADribblerWithoutSpeed) {
    SoccerBallSprite* b = scene->pitchView()->getBallSprite();
    SoccerBall* ball = scene->pitch().Ball();
    scene->pitch().SetPaused(true);
    field->SetPos({1500, 435});
    field->SetFaceTo(PlayerBase::face_right);
    ball->SetDribblingPlayer(field);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 120; ++i) {
        ball->SetPos(ball->Pos() + Vector2(0.01f, 0)); // the ball moved: the picture bounces
        b->update(kTickSeconds);
        const float ahead = b->getLastPitchPos().x - field->Pos().x;
        lo = std::min(lo, ahead);
        hi = std::max(hi, ahead);
    }
    EXPECT_GE(lo, 20.0f - 1e-3f);
    EXPECT_LE(hi, 60.0f + 1e-3f);
    EXPECT_GT(hi - lo, 30.0f);

    field->SetMaxSpeed(0);
    for (int i = 0; i < 10; ++i) {
        ball->SetPos(ball->Pos() + Vector2(0.01f, 0));
        b->update(kTickSeconds);
    }
    EXPECT_TRUE(std::isfinite(b->getPosition().x) && std::isfinite(b->getPosition().y));
    EXPECT_EQ(b->getLastPitchPos(), ball->Pos()) << "no bounce without speed";
    frames(2);
    EXPECT_TRUE(std::isfinite(scene->pitchView()->getPositionX()));
}

// The sheets a match loads (a re-dressed footballer's among them) leave with it, but a frame that
// something still shows stays: a sheet is unloaded only where nothing uses it.
TEST_F(SpriteTest, SheetsLeaveWithTheMatchExceptWhatIsStillShown) {
    sprite(field)->replacePlayerSprite("04", "04");
    const auto& sheets = scene->pitchView()->getLoadedSheets();
    EXPECT_NE(std::find(sheets.begin(), sheets.end(), "players/man_04_body.plist"), sheets.end());
    EXPECT_NE(std::find(sheets.begin(), sheets.end(), "players/man_04_head.plist"), sheets.end());
    EXPECT_EQ(sprite(field)->getBodyId(), "04");

    // A figure of body 04 that lives on after the match (a screen that shows it).
    engine::RefPtr<engine::Armature> kept = CreatePlayerFigure("04", "04");
    ASSERT_TRUE(kept);
    engine::SpriteFrameCache& frames = engine.director().spriteFrameCache();
    std::string shownFrame;
    for (auto& bone : kept->getBones())
        if (bone->getDisplayCount() > 0 && bone->getDisplayName(0).find("man04") == 0)
            shownFrame = bone->getDisplayName(0);
    ASSERT_FALSE(shownFrame.empty());
    ASSERT_TRUE(frames.getSpriteFrameByName("tip_ctr_circle1.png"));

    engine.director().replaceScene(engine::Scene::create());
    scene = nullptr;
    root = nullptr;
    this->frames(3);
    EXPECT_TRUE(frames.getSpriteFrameByName(shownFrame)) << "still shown by the kept figure";
    EXPECT_FALSE(frames.getSpriteFrameByName("tip_ctr_circle1.png")) << "nothing shows the match's markers";
}
