#include "SceneFixture.h"
#include "match_view/HazardSprites.h"
#include "world/items/PitchItemGunmu.h"
#include "world/items/PitchItemSandian.h"
#include "world/items/PitchItemShuriken.h"
#include "world/items/PitchItemYanjiang.h"

using engine::Node;

// The four roaming hazards on the real match with every hazard switched on: each shows where its
// item is, follows it, and goes when the world says so; a notice about a part that is not there
// changes nothing.
class HazardSpriteTest : public SceneTest {
  public:
    void SetUp() override {
        SceneMatchSetup setup = missionSetup(102, 4, false);
        setup.game.pitch.item_gunmu = setup.game.pitch.item_sandian = setup.game.pitch.item_shuriken =
            setup.game.pitch.item_yanjiang = true;
        ASSERT_TRUE(run(std::move(setup)));
        ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(3.5)));
        frames(1);
        view = scene->pitchView();
        ASSERT_TRUE(view->getGunmuSprite() && view->getSandianSprite() && view->getShurikenSprite() &&
                    view->getYanjiangSprite());
    }
    // Where a pitch point shows in the view.
    Vector2 shown(const Vector2& pitch) const { return view->Mapping().ToView(pitch); }
    static bool Near(const Vector2& a, const Vector2& b) { return (a - b).Length() < 0.01f; }
    // Whether `n` is drawn as part of the view.
    bool inView(const Node* n) const {
        for (const Node* p = n; p; p = p->getParent())
            if (p == view)
                return n->isVisibleInTree();
        return false;
    }

    SoccerPitchSprite* view = nullptr;
};

TEST_F(HazardSpriteTest, EachHazardShowsWhereItsItemIsFollowsItAndGoes) {
    SoccerPitch& p = scene->pitch();

    // The logs: the first rolls in at once, at its item's place, and rolls on with it.
    PitchItemGunmuSprite* logs = view->getGunmuSprite();
    p.Gunmu()->Spawn();
    frames(1);
    ASSERT_TRUE(logs->getLog(0) && inView(logs->getLog(0)));
    EXPECT_TRUE(Near(logs->getLog(0)->getPosition(), shown(p.Gunmu()->LogPosition(0))));
    const Vector2 before = logs->getLog(0)->getPosition();
    frames(30);
    EXPECT_FALSE(Near(logs->getLog(0)->getPosition(), before)) << "it rolls";
    EXPECT_TRUE(Near(logs->getLog(0)->getPosition(), shown(p.Gunmu()->LogPosition(0))));
    logs->onMove(7);
    logs->onDestroy(-1);

    // The storm cloud over its point; its strikes come and go with the hitting.
    PitchItemSandianSprite* storm = view->getSandianSprite();
    p.Sandian()->Spawn();
    frames(1);
    ASSERT_TRUE(storm->getCloud() && inView(storm->getCloud()));
    EXPECT_TRUE(Near(storm->getCloud()->getPosition(), shown(p.Sandian()->Position())));
    storm->onStartHitting();
    ASSERT_TRUE(storm->getStrike(0) && inView(storm->getStrike(0)));
    storm->onStopHitting();
    storm->onStopHitting();

    // The blade where the shuriken flies, gone when it is.
    PitchItemShurikenSprite* blade = view->getShurikenSprite();
    p.Shuriken()->Spawn();
    frames(1);
    ASSERT_TRUE(blade->getBlade() && inView(blade->getBlade()));
    EXPECT_TRUE(Near(blade->getBlade()->getPosition(), shown(p.Shuriken()->Position())));
    frames(10);
    EXPECT_TRUE(Near(blade->getBlade()->getPosition(), shown(p.Shuriken()->Position())));
    blade->onDestroy();
    EXPECT_EQ(blade->getBlade(), nullptr);
    blade->onDestroy();
    blade->onMove();

    // The lava pit at its place; an eruption only out of a pit that is there.
    PitchItemYanjiangSprite* lava = view->getYanjiangSprite();
    p.Yanjiang()->Spawn();
    frames(1);
    ASSERT_TRUE(lava->getPit() && inView(lava->getPit()));
    EXPECT_TRUE(Near(lava->getPit()->getPosition(), shown(p.Yanjiang()->Position())));
    engine::RefPtr<Node> pit(lava->getPit());
    lava->onDestroy();
    EXPECT_EQ(lava->getPit(), nullptr);
    const size_t children = view->getChildren().size();
    lava->onActived();
    EXPECT_EQ(view->getChildren().size(), children) << "no flame without a pit";
    lava->onDestroy();
    frames(Frames(0.3));
    EXPECT_FALSE(inView(pit.get())) << "the pit shrinks away";

    engine::RefPtr<Node> cloud(storm->getCloud());
    ASSERT_TRUE(cloud);
    storm->onDestroy();
    frames(Frames(0.3));
    EXPECT_FALSE(inView(cloud.get())) << "the cloud shrinks away";
}
