/*
 * Checks the match's picture of the pitch: the mapping between pitch and view coordinates, the
 * camera, the sprites and their drawing order, and the search for a tapped footballer. The mapping
 * is tested on its own; the other tests run a mission match and need at least one frame before
 * they look at the view. World objects are then moved, added or removed, and the view is asked
 * what it shows. Three coordinate systems meet here: pitch points go through the mapping into the
 * view, and the view's scale and position take them to the 1280 x 720 window.
 */
#include <cmath>

#include "SceneFixture.h"
#include "match_view/PitchItemSprites.h"
#include "match_view/PitchMapping.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/SoccerBallSprite.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/PitchParam.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

using engine::Node;

namespace {

PitchMapping MatchMapping() {
    GameParam game; // the match's pitch: 3420 x 870
    return PitchMapping(game.pitch);
}

} // namespace

TEST(PitchMapping, RoundTripsOnBothSidesOfTheNearLineAndScalesWithDepth) {
    const PitchMapping m = MatchMapping();
    EXPECT_FLOAT_EQ(m.Height(), 870.0f);
    // The heights reach in front of the near line and beyond the far edge at 870, and -0.5 and 0.5
    // sit just either side of the near line, where a jump between two formulas would show.
    for (float y : {-300.0f, -40.0f, -0.5f, 0.0f, 0.5f, 120.0f, 435.0f, 869.0f, 870.0f, 1100.0f})
        for (float x : {0.0f, 400.0f, 1710.0f, 2900.0f, 3420.0f}) {
            const Vector2 view = m.ToView({x, y});
            const Vector2 back = m.ToPitch(view);
            EXPECT_NEAR(back.x, x, 0.01f) << x << "," << y;
            EXPECT_NEAR(back.y, y, 0.001f) << x << "," << y;
            // The other direction, from view to pitch and back, must also land on the same x, so
            // neither conversion may lose information.
            const Vector2 again = m.ToView(m.ToPitch(view));
            EXPECT_NEAR(again.x, view.x, 0.01f);
        }
    // The near line keeps its x, the far edge is narrower, the centre line stays put.
    EXPECT_FLOAT_EQ(m.ToView({0, 0}).x, 90.0f);
    // The margin is 90 on the left and 150 below, so pitch (1000, 300) has view y 450, and the
    // centre line at 1710 has x 1800 at any depth. The far edge's half width is 1710 divided by 2
    // - FarRatio, measured from that centre line.
    EXPECT_NEAR(m.ToView({0, 870}).x, 90.0f + 1710.0f - 1710.0f / (2.0f - m.FarRatio()), 0.01f);
    EXPECT_FLOAT_EQ(m.ToView({1710, 600}).x, 1800.0f);
    EXPECT_FLOAT_EQ(m.ToView({1000, 300}).y, 450.0f);

    // The argument is a height in the view, not on the pitch, and is clamped to 0 at one end and
    // 870 at the other. Between them the scale falls linearly to 2984 / 3420, about 0.8725, so
    // height 150 gives 1 - 0.1275 * 150 / 870, about 0.978.
    EXPECT_FLOAT_EQ(m.DepthScale(0), 1.0f);
    EXPECT_FLOAT_EQ(m.DepthScale(-50), 1.0f);
    EXPECT_NEAR(m.DepthScale(870), 2984.0f / 3420.0f, 1e-6f);
    EXPECT_NEAR(m.DepthScale(5000), 2984.0f / 3420.0f, 1e-6f);
    // A footballer on the near line (view y 150) is drawn at about 0.978 of his size.
    EXPECT_NEAR(m.DepthScale(m.ToView({500, 0}).y), 0.978f, 0.001f);
}

class PitchViewTest : public SceneTest {
  public:
    // Asks the scene on each call, since the view exists only once a match has been run.
    SoccerPitchSprite* view() { return scene->pitchView(); }
    void start(int stageId = 102) {
        // The extra frame gives the scene one update, so the camera and sprites are in place
        // before a test reads them.
        ASSERT_TRUE(run(missionSetup(stageId, 5, false)));
        frames(1);
    }
};

TEST_F(PitchViewTest, TheCameraLimitsComeFromTheWindowAndTheArt) {
    start();
    SoccerPitchSprite* v = view();
    // The smallest scale makes the 1300-high art fill the 720-high window, about 0.554. The zoom
    // rate is 0.3 of the span from there to 0.8, about 0.074 a second.
    EXPECT_NEAR(v->getMinScale(), 720.0f / 1300.0f, 1e-5f);
    EXPECT_NEAR(v->getMaxScaleSpeed(), (0.8f - 720.0f / 1300.0f) * 0.3f, 1e-5f);
    EXPECT_EQ(v->getArtSize(), Vector2(3600, 1300));

    // Two targets 1200 apart frame at 880 / 1200; the zoom changes by at most the rate a second.
    Node* a = v->getBallSprite();
    // The second target is a bare node added to the view, so its position is in the same
    // coordinates as the ball sprite's.
    engine::RefPtr<Node> b = Node::create();
    b->setPosition(a->getPosition() + Vector2(1200, 0));
    v->addChild(b);
    v->setFollowingTargets(a, b, -1, true);
    // The 880 is the window's 1280 less 200 on each side, giving 0.733 here. The last argument
    // applies the result at once instead of easing towards it.
    EXPECT_NEAR(v->getScale(), 880.0f / 1200.0f, 1e-4f);
    b->setPosition(a->getPosition() + Vector2(3000, 0));
    v->setFollowingTargets(a, b, -1, true);
    // For 3000 points the same rule would give 0.293, so the lower limit of about 0.554 takes
    // over.
    EXPECT_NEAR(v->getScale(), v->getMinScale(), 1e-6f) << "never further out than the art allows";
    b->setPosition(a->getPosition() + Vector2(100, 0));
    const float before = v->getScale();
    // Targets 100 apart ask for far more zoom than one second allows, so the rate limit alone
    // decides the change. These 60 ticks make up that second.
    for (int i = 0; i < 60; ++i)
        v->updateFollowing(kTickSeconds);
    EXPECT_NEAR(v->getScale() - before, v->getMaxScaleSpeed(), 0.002f) << "a second of zooming in";
    // The first target stays within 200 points of the window's side.
    b->setPosition(a->getPosition() + Vector2(3000, 0));
    // At the smallest scale 3000 points span about 1660 in a 1280-wide window, so both targets
    // cannot fit and the first one has priority.
    v->setFollowingTargets(a, b, -1, true);
    const Vector2 onScreen = v->viewToWindow(a->getPosition());
    EXPECT_GE(onScreen.x, 200.0f - 0.5f);
    EXPECT_LE(onScreen.x, 1280.0f - 200.0f + 0.5f);
}

// Whatever the zoom and wherever the focus, the art covers the window: no gap at any edge.
TEST_F(PitchViewTest, TheCameraNeverShowsAGap) {
    start();
    SoccerPitchSprite* v = view();
    const Vector2 art = v->getArtSize();
    // The small addition to the bound allows for rounding in the summed float steps. The focus
    // runs beyond the art on every side, so the clamping is tested and not just the centring.
    for (float scale = v->getMinScale(); scale <= 0.8f + 1e-6f; scale += 0.0123f)
        for (float fx = -500; fx <= art.x + 500; fx += 173)
            for (float fy = -300; fy <= art.y + 300; fy += 97) {
                v->setScale(scale);
                v->updateScreenFollowing({fx, fy});
                const Vector2 p = v->getPosition();
                // The position is the art's lower left corner in the window: it may not be right
                // of or above the window's own, and the opposite corner may not fall short of 1280
                // x 720. At the smallest scale the height fits exactly, hence the tolerance.
                ASSERT_LE(p.x, 0.0f) << scale << " " << fx << "," << fy;
                ASSERT_LE(p.y, 0.0f);
                ASSERT_GE(p.x + art.x * scale, 1280.0f - 1e-3f);
                ASSERT_GE(p.y + art.y * scale, 720.0f - 1e-3f);
            }
}

// Art smaller than the window on an axis (full screen) is centred on it.
TEST_F(PitchViewTest, FullScreenCentresTheArtThatIsTooSmall) {
    start();
    SoccerPitchSprite* v = view();
    v->setFollowing(SoccerPitchSprite::follow_full_screen, -1, true);
    // Fitting the width gives a scale of about 0.356, below the usual minimum. The art is then
    // about 462 high, which leaves 129 above and below.
    EXPECT_FLOAT_EQ(v->getScale(), 1280.0f / 3600.0f);
    EXPECT_FLOAT_EQ(v->getPositionX(), 0.0f);
    EXPECT_NEAR(v->getPositionY(), (720.0f - 1300.0f * 1280.0f / 3600.0f) / 2, 1e-3f);
    EXPECT_EQ(v->getFollowTarget(), nullptr);
    // A new focus must not move the picture on an axis where the art is smaller than the window;
    // the centring wins.
    v->updateScreenFollowing({1800, 650});
    EXPECT_NEAR(v->getPositionY(), (720.0f - 1300.0f * 1280.0f / 3600.0f) / 2, 1e-3f);
}

// A scene number without art draws nothing, and the camera still frames the pitch's art size.
TEST_F(PitchViewTest, AnUnknownSceneHasNoArtAndACentredFullScreen) {
    SceneMatchSetup setup = missionSetup(102, 5, false);
    setup.game.pitch.scene_id = 9;
    ASSERT_TRUE(run(std::move(setup)));
    frames(1);
    SoccerPitchSprite* v = view();
    EXPECT_TRUE(logged("scene 9 has no art"));
    // The node itself has no size without a texture, so the camera has to work from getArtSize.
    EXPECT_EQ(v->getContentSize(), Vector2(0, 0));
    EXPECT_EQ(v->getArtSize(), Vector2(3600, 1300));
    v->setFullScreen();
    // Dividing by the empty content size would give an infinite scale, which this check would
    // catch.
    EXPECT_TRUE(std::isfinite(v->getScale()));
    EXPECT_NEAR(v->getPositionY(), (720.0f - 1300.0f * 1280.0f / 3600.0f) / 2, 1e-3f);
}

TEST_F(PitchViewTest, EveryFootballerTheBallAndThePickUpsHaveTheirSprites) {
    SceneMatchSetup setup = missionSetup(102, 5, false);
    setup.game.pitch.item_fly_shoes = true;
    setup.game.pitch.item_shield = true;
    ASSERT_TRUE(run(std::move(setup)));
    frames(1);
    SoccerPitchSprite* v = view();
    // Three field players and one keeper a side make six and two; with the ball that gives the
    // nine depth-sorted nodes checked below.
    ASSERT_EQ(v->getFieldPlayerSprites().size(), 6u);
    ASSERT_EQ(v->getKeeperSprites().size(), 2u);
    // Field players in the order added: red first.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(v->getFieldPlayerSprites()[i]->getPlayer()->Team(), scene->pitch().RedTeam());
    EXPECT_EQ(v->getDepthNodes().size(), 9u) << "eight footballers and the ball";
    EXPECT_EQ(v->getPropsItemSprites().size(), scene->pitch().PropsItems().size());
    // The world reports through these delegates, so the view must be registered with the pitch and
    // the ball sprite with the ball.
    EXPECT_EQ(scene->pitch().Delegate(), v);
    EXPECT_EQ(scene->pitch().Ball()->Delegate(), v->getBallSprite());
    for (PlayerBase* p : scene->pitch().RedTeam()->Members())
        EXPECT_EQ(v->getSpriteFor(p)->getPlayer(), p);
    // The sprites stand where the mapping puts their footballers.
    PlayerBase* p = scene->pitch().RedTeam()->Members().back();
    // Exact equality holds because both sides come from the same mapping of the same position,
    // without smoothing in between.
    EXPECT_EQ(v->getSpriteFor(p)->getPosition(), v->Mapping().ToView(p->Pos()));
    EXPECT_EQ(v->getBallSprite()->getPosition(), v->Mapping().ToView(scene->pitch().Ball()->Pos()));
}

// Depth order: nearer the bottom of the picture draws later, ties keep their order from frame to
// frame, and a cinematic lifts the ball above itself.
TEST_F(PitchViewTest, TheDepthOrderIsByHeightAndStable) {
    start();
    SoccerPitchSprite* v = view();
    frames(30);
    const auto& nodes = v->getDepthNodes();
    for (size_t i = 1; i < nodes.size(); ++i) {
        // Equal heights are allowed, but the drawing orders must still differ, so two footballers
        // side by side cannot flicker over each other. The orders start at 10, which leaves lower
        // numbers for things on the ground.
        EXPECT_GE(nodes[i - 1]->getPositionY(), nodes[i]->getPositionY());
        EXPECT_LT(nodes[i - 1]->getLocalZOrder(), nodes[i]->getLocalZOrder());
    }
    EXPECT_EQ(nodes.front()->getLocalZOrder(), 10);

    // The list is held by reference and is reordered in place, so the old order has to be copied
    // out before sorting again.
    std::vector<Node*> before;
    for (auto& n : nodes)
        before.push_back(n.get());
    v->sortInFieldNodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i].get(), before[i]) << "sorting again changes nothing";

    engine::RefPtr<Node> cinematic = Node::create();
    // The sort finds the cinematic by its tag and puts the ball one above its order, so 220 gives
    // 221.
    v->addChild(cinematic, 220, SoccerPitchSprite::kCinematicTag);
    v->sortInFieldNodes();
    EXPECT_EQ(v->getBallSprite()->getLocalZOrder(), 221);
    cinematic->removeFromParent();
}

TEST_F(PitchViewTest, ARemovedFootballerIsForgottenAndTheCameraFallsBackToTheBall) {
    start();
    SoccerPitchSprite* v = view();
    SoccerTeam* red = scene->pitch().RedTeam();
    PlayerBase* gone = red->Members().back();
    // The camera follows the controlled footballer, so making the one about to be removed the
    // controlled one puts the camera on the sprite that will disappear.
    scene->pitch().SetControlledPlayer(gone);
    v->setFollowing(SoccerPitchSprite::follow_player, -1, true);
    ASSERT_EQ(v->getFollowTarget(), v->getSpriteFor(gone));
    const size_t fieldBefore = v->getFieldPlayerSprites().size();

    red->removeTutorialPlayer(gone);
    EXPECT_EQ(v->getSpriteFor(gone), nullptr);
    // The sprite has to be gone from the lookup, the field list, the camera and the depth list as
    // soon as the call returns, before another frame runs.
    EXPECT_EQ(v->getFieldPlayerSprites().size(), fieldBefore - 1);
    EXPECT_EQ(v->getFollowTarget(), v->getBallSprite());
    for (auto& n : v->getDepthNodes())
        EXPECT_NE(dynamic_cast<PlayerBaseSprite*>(n.get()) ? static_cast<PlayerBaseSprite*>(n.get())->getPlayer()
                                                           : nullptr,
                  gone);
    frames(10); // the camera and the sort run on without it
    EXPECT_EQ(v->getFollowTarget(), v->getBallSprite());
}

TEST_F(PitchViewTest, PickUpIconsFollowTheirItemsAndUnknownKindsAreSkipped) {
    start();
    SoccerPitchSprite* v = view();
    const size_t depth = v->getDepthNodes().size();
    // An unknown kind returns null and logs, and the depth list stays as it was, so callers have
    // to be ready for a null icon.
    EXPECT_EQ(v->AddPitchItem(99, {100, 100}), nullptr);
    EXPECT_TRUE(logged("no picture for item kind 99"));
    EXPECT_EQ(v->getDepthNodes().size(), depth);

    Node* icon = v->AddPitchItem(item_effect_shield, {500, 400});
    ASSERT_TRUE(icon);
    EXPECT_EQ(v->getDepthNodes().size(), depth + 1);
    // Removal has two stages: the icon leaves the depth list at once, but stays in the view until
    // its vanishing has played.
    v->RemovePitchItem(static_cast<PitchItemSprite*>(icon), false);
    EXPECT_EQ(v->getDepthNodes().size(), depth);
    EXPECT_TRUE(icon->getParent()) << "the vanishing plays first";
    // Holds a reference so the icon can still be asked for its parent after the view has let go of
    // it.
    engine::RefPtr<Node> keep(icon);
    frames(Frames(0.5));
    EXPECT_FALSE(icon->getParent());

    Node* dot = v->AddPitchItem(item_effect_tutorial, {500, 400});
    ASSERT_TRUE(dot);
    // Order 2 is below the 10 at which depth sorting starts, so the marker is drawn under the
    // footballers.
    EXPECT_EQ(dot->getLocalZOrder(), 2);
    EXPECT_EQ(v->getDepthNodes().size(), depth) << "the tutorial marker is not depth-sorted";
}

// The touch box: 100 x 120 over the feet, field players only, the first added wins.
TEST_F(PitchViewTest, ATapFindsTheFieldPlayerWhoseBoxHoldsIt) {
    start();
    SoccerPitchSprite* v = view();
    // With following off, the frame run later cannot change the scale and focus set here, on which
    // the window distances below depend.
    v->setFollowing(SoccerPitchSprite::follow_none, -1, true);
    v->setScale(0.8f);
    v->updateScreenFollowing({1000, 500});
    SoccerTeam* red = scene->pitch().RedTeam();
    SoccerTeam* blue = scene->pitch().BlueTeam();
    PlayerBase* r = nullptr;
    for (PlayerBase* p : red->Members())
        if (!p->IsGoalKeeper())
            r = p;
    PlayerBase* b = nullptr;
    for (PlayerBase* p : blue->Members())
        if (!p->IsGoalKeeper())
            b = p;
    // Stays null if red's first member is not a keeper, and the keeper check at the end is then
    // skipped.
    PlayerBase* keeper = red->Members().front()->IsGoalKeeper() ? red->Members().front() : nullptr;
    // Both stand on the same point, so their boxes coincide and only the order of adding can
    // decide who is hit.
    r->SetPos({1000, 400});
    b->SetPos({1000, 400});
    frames(1);
    const Vector2 feet = v->viewToWindow(v->getSpriteFor(r)->getPlayerArmature()->getPosition());
    EXPECT_EQ(v->getTouchedPlayer(feet + Vector2(0, 10)), r) << "red was added first";
    // At scale 0.8 the box is 80 wide and 96 high in the window. The offsets test just inside and
    // outside it: 95.2 against 96.8 upwards, and 39.2 against 40.8 sideways.
    EXPECT_EQ(v->getTouchedPlayer(feet + Vector2(0, 119 * 0.8f)), r);
    EXPECT_EQ(v->getTouchedPlayer(feet + Vector2(49 * 0.8f, 5)), r);
    EXPECT_EQ(v->getTouchedPlayer(feet + Vector2(0, 121 * 0.8f)), nullptr);
    EXPECT_EQ(v->getTouchedPlayer(feet + Vector2(51 * 0.8f, 5)), nullptr);
    EXPECT_EQ(v->getTouchedPlayer(feet - Vector2(0, 2)), nullptr);
    if (keeper) {
        const Vector2 k = v->viewToWindow(v->getSpriteFor(keeper)->getPlayerArmature()->getPosition());
        // Compared with the keeper rather than with null, because a field player's box may hold
        // the same point.
        EXPECT_NE(v->getTouchedPlayer(k + Vector2(0, 20)), keeper) << "keepers are never hit";
    }
}
