#include "SceneFixture.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/SkillButtonSprite.h"
#include "match_view/SkillCinematics.h"
#include "match_view/SoccerBallSprite.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/ParamLoader.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

using engine::Node;

class SkillTest : public SceneTest {
  public:
    // A match whose player owns every skill, kicked off, with red's first field player holding the
    // ball and controlled, and the blue side parked far away (x 3000).
    void start() {
        for (ShopSkill& s : career.shopSkills)
            s.bought = true;
        ASSERT_TRUE(run(missionSetup(102, 4, false)));
        ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(3.5)));
        frames(2);
        SoccerPitch& p = scene->pitch();
        for (PlayerBase* o : p.BlueTeam()->Members())
            o->SetPos({3000, 100});
        holder = nullptr;
        for (PlayerBase* r : p.RedTeam()->Members())
            if (!r->IsGoalKeeper() && !holder)
                holder = r;
        holder->SetPos({1200, 435});
        p.Ball()->SetDribblingPlayer(holder);
        frames(1);
        ASSERT_EQ(p.ControlledPlayer(), holder);
    }
    void ready(SoccerPitch::skill_type s) { scene->pitch().addCooldownSkills(s, 30, 0); }
    SkillLayerBase* cinematic() { return dynamic_cast<SkillLayerBase*>(scene->pitchView()->getCinematic()); }
    PlayerBase* blueFieldPlayer(int i) {
        int n = 0;
        for (PlayerBase* o : scene->pitch().BlueTeam()->Members())
            if (!o->IsGoalKeeper() && n++ == i)
                return o;
        return nullptr;
    }
    PlayerBase* holder = nullptr;
};

namespace {

struct SkillTimeline {
    SoccerPitch::skill_type skill;
    float strike;     // when the skill strikes the match
    float end;        // when the layer is gone
    bool pausedAfter; // the world still stands still between the strike and the end
};

} // namespace

// Each cinematic: the world paused from the cast; the strike at its moment; the layer gone at its
// length, the world running and the camera back on the ball. A second cast meanwhile is refused.
TEST_F(SkillTest, EachCinematicStrikesAndEndsOnItsFrame) {
    const SkillTimeline table[] = {
        {SoccerPitch::skill_gangtiexia, 2.2f, 2.8f, false},
        {SoccerPitch::skill_qiaoba, 3.3f, 3.3f, true},
        {SoccerPitch::skill_saber, 2.8f, 2.8f, false},
        {SoccerPitch::skill_mingren, 3.9f, 4.7f, true},
    };
    for (const SkillTimeline& t : table) {
        SCOPED_TRACE(static_cast<int>(t.skill));
        start();
        ready(t.skill);
        ready(SoccerPitch::skill_saber == t.skill ? SoccerPitch::skill_qiaoba : SoccerPitch::skill_saber);
        ASSERT_TRUE(scene->doCastSkill(t.skill));
        SkillLayerBase* layer = cinematic();
        ASSERT_TRUE(layer);
        EXPECT_TRUE(scene->pitch().IsPaused()) << "the world stands still from the cast";
        EXPECT_EQ(layer->getParent(), scene->pitchView());
        EXPECT_FALSE(scene->doCastSkill(SoccerPitch::skill_gangtiexia == t.skill ? SoccerPitch::skill_saber
                                                                                 : SoccerPitch::skill_qiaoba))
            << "one cinematic at a time";
        const uint64_t ticks = scene->pitch().TickCount();
        engine::RefPtr<Node> keep(layer);
        int struck = -1, gone = -1;
        for (int f = 1; f <= Frames(6) && gone < 0; ++f) {
            frames(1);
            if (struck < 0 && layer->hasStruck())
                struck = f;
            if (!layer->getParent())
                gone = f;
            if (struck < 0 || (gone < 0 && t.pausedAfter)) {
                ASSERT_TRUE(scene->pitch().IsPaused()) << f;
            }
        }
        EXPECT_NEAR(struck, Frames(t.strike), 1);
        EXPECT_NEAR(gone, Frames(t.end), 1);
        EXPECT_FALSE(scene->pitch().IsPaused());
        EXPECT_EQ(scene->pitchView()->getCinematic(), nullptr);
        EXPECT_EQ(scene->pitchView()->getFollowTarget(), static_cast<Node*>(scene->pitchView()->getBallSprite()));
        EXPECT_TRUE(scene->pitchView()->getSpriteFor(holder)->isVisible()) << "the caster shows again";
        if (t.pausedAfter) {
            EXPECT_LE(scene->pitch().TickCount(), ticks + 2) << "no ticks ran during the cinematic";
        }
    }
}

// The vikings' change of outfit (the second tutorial) strikes at 2.2 s and is gone at 3.1 s.
TEST_F(SkillTest, TheChangeOfOutfitDressesTheRedSide) {
    start();
    ASSERT_TRUE(scene->pitchView()->castSkillVikings(scene->pitchView()->GetControlledPlayer()));
    SkillLayerBase* layer = cinematic();
    ASSERT_TRUE(layer);
    engine::RefPtr<Node> keep(layer);
    EXPECT_FALSE(scene->pitchView()->isSortEnabled());
    int struck = -1, gone = -1;
    for (int f = 1; f <= Frames(5) && gone < 0; ++f) {
        frames(1);
        if (struck < 0 && layer->hasStruck())
            struck = f;
        if (!layer->getParent())
            gone = f;
    }
    EXPECT_NEAR(struck, Frames(2.2), 1);
    EXPECT_NEAR(gone, Frames(3.1), 1);
    EXPECT_TRUE(scene->pitchView()->isSortEnabled());
    for (PlayerBase* r : scene->pitch().RedTeam()->Members())
        EXPECT_EQ(scene->pitchView()->getSpriteFor(r)->getBodyId(), "04");
    for (PlayerBase* b : scene->pitch().BlueTeam()->Members())
        EXPECT_NE(scene->pitchView()->getSpriteFor(b)->getBodyId(), "04");
}

// A cast needs the skill ready, a running match, a controlled field player (and the ball for the
// power kick), no pause and no cinematic.
TEST_F(SkillTest, CastsAreRefusedUnlessTheSkillCanBeCastNow) {
    start();
    EXPECT_FALSE(scene->doCastSkill(SoccerPitch::skill_saber)) << "still cooling down";
    EXPECT_FALSE(scene->doCastSkill(SoccerPitch::skill_rush)) << "not a bought skill";
    ready(SoccerPitch::skill_gangtiexia);
    ready(SoccerPitch::skill_saber);
    scene->pitch().Ball()->SetDribblingPlayer(nullptr);
    EXPECT_FALSE(scene->doCastSkill(SoccerPitch::skill_gangtiexia)) << "the power kick needs the ball";
    scene->menuPauseCallback();
    EXPECT_FALSE(scene->doCastSkill(SoccerPitch::skill_saber)) << "paused";
    scene->onResumeGame();
    EXPECT_TRUE(scene->doCastSkill(SoccerPitch::skill_saber));
    EXPECT_EQ(scene->pitchView()->getChildByTag(SoccerPitchSprite::kCinematicTag), cinematic());
}

// The skill buttons: grey and lowered while cooling; raised once ready; a press on a raised button
// casts, restarts the cooldown and lowers it; a press on the grey one only logs.
TEST_F(SkillTest, TheButtonsCastThroughTheirOwnPress) {
    start();
    const auto& buttons = scene->getSkillButtons();
    ASSERT_EQ(buttons.size(), 4u);
    // A row centred on the window, 120 apart, the first owned skill on the right.
    EXPECT_EQ(buttons[0]->getActiveItem()->getPositionX(), 640 + 1.5f * 120);
    EXPECT_EQ(buttons[3]->getActiveItem()->getPositionX(), 640 - 1.5f * 120);
    SkillButtonSprite* saber = nullptr;
    for (auto& b : buttons)
        if (b->getSkill() == SoccerPitch::skill_saber)
            saber = b.get();
    ASSERT_TRUE(saber);
    frames(1);
    EXPECT_TRUE(saber->getDisabledItem()->isVisible());
    EXPECT_FALSE(saber->getActiveItem()->isVisible());
    const Vector2 at = saber->getDisabledItem()->convertToWorldSpaceAR({0, 0});
    engine.tap(at);
    EXPECT_TRUE(logged("buy skill cd"));
    EXPECT_EQ(cinematic(), nullptr);

    ready(SoccerPitch::skill_saber);
    frames(Frames(0.5));
    EXPECT_TRUE(saber->isPopped());
    EXPECT_TRUE(saber->isCastableShown());
    EXPECT_EQ(saber->getActiveSprite()->getOpacity(), 255);
    engine.tap(saber->getActiveItem()->convertToWorldSpaceAR({0, 0}));
    EXPECT_TRUE(logged("cast skill"));
    ASSERT_TRUE(cinematic());
    EXPECT_FALSE(saber->isPopped());
    EXPECT_FALSE(scene->pitch().isSkillCooldown(SoccerPitch::skill_saber));
    EXPECT_NEAR(scene->pitch().getCooldownSkillTime(SoccerPitch::skill_saber), 30.0f, 0.1f);
}

namespace {

struct Placed {
    Vector2 offset; // from the caster
    bool hit;
};

} // namespace

// The blast's square: 800 units along each axis, edges included; team-mates never.
TEST_F(SkillTest, TheBlastHitsOpponentsInItsSquareOnly) {
    start();
    const Placed table[] = {{{799, 0}, true}, {{0, 799}, false}, {{-800, -200}, true}, {{801, 0}, false}};
    // The pitch is 870 deep: the y offsets stay on it from y 435 only up to 435.
    const Vector2 c(1200, 435);
    std::vector<PlayerBase*> blue;
    for (int i = 0; i < 3; ++i)
        blue.push_back(blueFieldPlayer(i));
    PlayerBase* keeper = scene->pitch().BlueTeam()->Members().front();
    ASSERT_TRUE(keeper->IsGoalKeeper());
    holder->SetPos(c);
    blue[0]->SetPos(c + table[0].offset);
    blue[1]->SetPos(c + Vector2(0, 430));
    blue[2]->SetPos(c + table[2].offset);
    keeper->SetPos(c + table[3].offset);
    PlayerBase* mate = scene->pitch().RedTeam()->Members().back();
    mate->SetPos(c + Vector2(100, 0));
    ready(SoccerPitch::skill_qiaoba);
    ASSERT_TRUE(scene->doCastSkill(SoccerPitch::skill_qiaoba));
    frames(Frames(3.4));
    // A knock-down telegram fells them (the world picks the way each one falls).
    EXPECT_TRUE(blue[0]->IsInHitReaction());
    EXPECT_TRUE(blue[1]->IsInHitReaction()) << "430 up is inside";
    EXPECT_TRUE(blue[2]->IsInHitReaction());
    EXPECT_FALSE(keeper->IsInHitReaction()) << "801 along is outside";
    EXPECT_FALSE(mate->IsInHitReaction());
    EXPECT_FALSE(holder->IsInHitReaction());
}

// The slash reaches exactly the saber's range.
TEST_F(SkillTest, TheSlashReachesExactlyItsRange) {
    start();
    const float range = std::sqrt(Prm().saber_range_sq);
    ASSERT_FLOAT_EQ(range, 550.0f);
    const float reach[] = {549.9f, 550.0f, 550.1f};
    const Vector2 c(1500, 435);
    holder->SetPos(c);
    for (int i = 0; i < 3; ++i) {
        const float angle = 0.6f * static_cast<float>(i) - 0.6f;
        blueFieldPlayer(i)->SetPos(c + Vector2(std::cos(angle), std::sin(angle)) * reach[i]);
    }
    ready(SoccerPitch::skill_saber);
    ASSERT_TRUE(scene->doCastSkill(SoccerPitch::skill_saber));
    frames(Frames(2.9));
    EXPECT_TRUE(blueFieldPlayer(0)->IsInHitReaction());
    EXPECT_TRUE(blueFieldPlayer(1)->IsInHitReaction());
    EXPECT_FALSE(blueFieldPlayer(2)->IsInHitReaction());
}

// The dash ends 600 units along the aim, inside the inner area and 60 units clear of its ends.
TEST(MingrenDash, EndsInsideTheInnerArea) {
    GameParam game;
    const Rect2 inner = game.pitch.inner_area;
    struct Case {
        Vector2 from, aim, to;
    };
    const Case cases[] = {
        {{1000, 400}, {1, 0}, {1600, 400}},
        {{3200, 400}, {1, 0}, {inner.MaxX() - 60, 400}},
        {{200, 400}, {-1, 0}, {inner.MinX() + 60, 400}},
        {{1000, 700}, {0, 1}, {1000, inner.MaxY()}},
        {{1000, 100}, {0, -1}, {1000, inner.MinY()}},
        {{1000, 400}, {0, 0}, {1000, 400}},
        {{10, 10}, {0, 0}, {inner.MinX() + 60, inner.MinY()}},
    };
    for (const Case& c : cases) {
        const Vector2 t = SkillMingrenLayer::DashTarget(c.from, c.aim, inner);
        EXPECT_FLOAT_EQ(t.x, c.to.x) << c.from.x << "," << c.from.y;
        EXPECT_FLOAT_EQ(t.y, c.to.y) << c.from.x << "," << c.from.y;
    }
}

// The dash goes where the caster was running: 600 units along his run from (1200, 435), clamped into
// the inner area (x 83..3337, y 23..847 on this pitch). The ends are worked out by hand.
TEST_F(SkillTest, TheDashGoesWhereTheCasterWasRunning) {
    struct Case {
        const char* run;
        Vector2 toward; // the point he was sent to
        Vector2 end;
    };
    const Case cases[] = {
        {"right", {1500, 435}, {1800, 435}},
        {"left", {900, 435}, {600, 435}},
        {"up and right", {1390.5f, 666.5f}, {1581, 847}},
        {"up and left, steeply", {1100, 735}, {1010.3f, 847}},
        {"down", {1200, 200}, {1200, 23}},
        {"down and right", {1400, 235}, {1624.3f, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        start();
        ASSERT_TRUE(scene->syntheticMoveTo(c.toward, false));
        frames(1);
        ready(SoccerPitch::skill_mingren);
        ASSERT_TRUE(scene->doCastSkill(SoccerPitch::skill_mingren));
        frames(Frames(4.8));
        // One frame of running before the cast moves the start by a few units.
        EXPECT_NEAR(holder->Pos().x, c.end.x, 8.0f);
        EXPECT_NEAR(holder->Pos().y, c.end.y, 8.0f);
    }
}

// Each cinematic takes the caster's z among the view's children from its first frame (it asks
// before the view has added it); the blast, the slash and the power kick rise to 222 for their
// darkness (the dash darkens at the caster's z), and the change of outfit darkens over the ball
// (221) at once.
TEST_F(SkillTest, TheCinematicsTakeTheirZFromTheFirstFrame) {
    const SoccerPitch::skill_type skills[] = {SoccerPitch::skill_gangtiexia, SoccerPitch::skill_qiaoba,
                                              SoccerPitch::skill_saber, SoccerPitch::skill_mingren};
    for (SoccerPitch::skill_type k : skills) {
        SCOPED_TRACE(static_cast<int>(k));
        start();
        const int casterZ = scene->pitchView()->getSpriteFor(holder)->getLocalZOrder();
        ready(k);
        ASSERT_TRUE(scene->doCastSkill(k));
        engine::RefPtr<Node> layer(cinematic());
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getLocalZOrder(), casterZ) << "at the cast";
        frames(Frames(0.5));
        EXPECT_EQ(layer->getLocalZOrder(), casterZ) << "until the darkness";
        if (k != SoccerPitch::skill_mingren) {
            frames(Frames(0.5));
            EXPECT_EQ(layer->getLocalZOrder(), 222) << "in the darkness";
        }
        frames(Frames(5));
    }
    start();
    ASSERT_TRUE(scene->pitchView()->castSkillVikings(scene->pitchView()->GetControlledPlayer()));
    engine::RefPtr<Node> layer(cinematic());
    ASSERT_TRUE(layer);
    frames(1);
    EXPECT_EQ(layer->getLocalZOrder(), 222);
    EXPECT_LT(scene->pitchView()->getBallSprite()->getLocalZOrder(), layer->getLocalZOrder())
        << "the ball goes dark with the pitch";
    frames(Frames(4));
}

// Every banner starts across the window's upper third, (W / 2, 2H / 3), wherever the camera has
// the pitch: the layers make it before the view holds them, when no window point can be converted.
TEST_F(SkillTest, EveryBannerStartsAtTheWindowsUpperThird) {
    const auto bannerOf = [](Node* layer) -> Node* {
        for (const auto& c : layer->getChildren())
            for (const auto& g : c->getChildren())
                if (auto* card = dynamic_cast<engine::Sprite*>(g.get());
                    card && card->getTexture() && card->getTexture()->key().find("_card.jpg") != std::string::npos)
                    return c.get();
        return nullptr;
    };
    const Vector2 expected(engine.director().getWinSize().x / 2, engine.director().getWinSize().y * 2 / 3);
    for (int k : {int(SoccerPitch::skill_gangtiexia), int(SoccerPitch::skill_qiaoba), int(SoccerPitch::skill_saber),
                  int(SoccerPitch::skill_mingren), -1}) {
        SCOPED_TRACE(k);
        start();
        // Far from the pitch picture's origin, so a banner placed in the view's own points is off.
        holder->SetPos({2400, 300});
        frames(Frames(1));
        if (k < 0) {
            ASSERT_TRUE(scene->pitchView()->castSkillVikings(scene->pitchView()->GetControlledPlayer()));
        } else {
            ready(SoccerPitch::skill_type(k));
            ASSERT_TRUE(scene->doCastSkill(SoccerPitch::skill_type(k)));
        }
        engine::RefPtr<Node> layer(cinematic());
        ASSERT_TRUE(layer);
        Node* banner = nullptr;
        for (int f = 0; f < Frames(3) && !(banner = bannerOf(layer.get())); ++f)
            frames(1);
        ASSERT_TRUE(banner) << "a banner within 3 s";
        const Vector2 at = layer->convertToWorldSpace(banner->getPosition());
        EXPECT_NEAR(at.x, expected.x, 1);
        EXPECT_NEAR(at.y, expected.y, 1);
        frames(Frames(5));
    }
}

// The dash itself carries the caster and the ball to the target, and the power kick sends the
// ball at the goal centre.
TEST_F(SkillTest, TheDashAndThePowerKickMoveTheMatch) {
    start();
    holder->SetPos({1200, 435});
    ready(SoccerPitch::skill_mingren);
    ASSERT_TRUE(scene->doCastSkill(SoccerPitch::skill_mingren));
    engine::RefPtr<SkillMingrenLayer> dash(dynamic_cast<SkillMingrenLayer*>(cinematic()));
    ASSERT_TRUE(dash);
    frames(Frames(4.8));
    EXPECT_EQ(holder->Pos(), dash->getTarget());
    EXPECT_TRUE(holder->isDribblingPlayer());

    scene->pitch().Ball()->SetDribblingPlayer(holder);
    frames(1);
    ready(SoccerPitch::skill_gangtiexia);
    ASSERT_TRUE(scene->doCastSkill(SoccerPitch::skill_gangtiexia));
    EXPECT_TRUE(holder->FacesRight());
    EXPECT_EQ(scene->pitch().Ball()->Pos(), holder->Pos() + Vector2(30, -10)) << "the ball at his feet";
    frames(Frames(2.3));
    const Vector2 goal = holder->Team()->OpponentsGoal()->Center();
    const Vector2 v = scene->pitch().Ball()->Velocity();
    EXPECT_FALSE(holder->isDribblingPlayer());
    EXPECT_GT(v.Length(), 0.0f);
    const Vector2 toGoal = (goal - scene->pitch().Ball()->Pos()).Normalized();
    EXPECT_GT(v.Normalized().Dot(toGoal), 0.99f);
}

// A pause holds the cinematic with the match: it ends its 2.8 s of play after the cast, however
// long the pause.
TEST_F(SkillTest, APauseHoldsTheCinematic) {
    start();
    ready(SoccerPitch::skill_saber);
    ASSERT_TRUE(scene->doCastSkill(SoccerPitch::skill_saber));
    engine::RefPtr<Node> layer(cinematic());
    frames(Frames(1.0));
    scene->menuPauseCallback();
    frames(Frames(5.0));
    EXPECT_TRUE(layer->getParent());
    EXPECT_TRUE(scene->pitch().IsPaused());
    scene->onResumeGame();
    frames(Frames(1.7));
    EXPECT_TRUE(layer->getParent());
    frames(Frames(0.2));
    EXPECT_FALSE(layer->getParent());
    EXPECT_FALSE(scene->pitch().IsPaused());
}
