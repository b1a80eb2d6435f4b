/*
 * Checks the node tree: drawing order, life-cycle hooks, transforms, cascading opacity and colour,
 * and visibility. Geometry is tested directly on nodes, often without a scene, while tests of
 * drawing and actions attach their nodes and run frames. Probe nodes share one log, so the order
 * of calls across several nodes can be compared as a single list.
 */
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Renderer.h"
#include "engine/core/Sprite.h"

using namespace engine;
using engine_test::EngineTest;

namespace {

// Records when it is drawn and its life-cycle hooks.
class Probe : public Node {
  public:
    // The name and the shared log are all a probe needs; several probes given the same log
    // interleave their lines in it.
    Probe(std::string name, std::shared_ptr<std::vector<std::string>> log) : name_(std::move(name)), log_(log) {}
    void draw(Renderer&, const Affine&) override { log_->push_back("draw " + name_); }
    void onEnter() override {
        // Logged before the base call, because Node::onEnter is what enters the children. The
        // other way round, the child's line would come first.
        log_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("entered " + name_);
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        // The base call takes the children out first, so the probe's own line follows theirs.
        Node::onExit();
        log_->push_back("exit " + name_);
    }

  private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_; // the probes may outlive the test's body
};

using Log = std::shared_ptr<std::vector<std::string>>;

RefPtr<Probe> MakeProbe(const char* name, const Log& log) {
    return RefPtr<Probe>(new Probe(name, log));
}

// Compares with a small tolerance, as rotation and scaling leave rounding errors in the floats.
void ExpectRect(const Rect2& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

} // namespace

class NodeTest : public EngineTest {
  protected:
    // The sheet is loaded before each test body, since sprites such as body.png are made from its
    // frames by name.
    NodeTest() { loadSheet(); }
};

TEST_F(NodeTest, ChildrenDrawByZThenArrivalWithNegativeZBehindTheParent) {
    Log log = std::make_shared<std::vector<std::string>>();
    auto parent = MakeProbe("parent", log);
    parent->addChild(MakeProbe("front-a", log), 254);
    parent->addChild(MakeProbe("back", log), -254);
    parent->addChild(MakeProbe("mid-1", log), 10);
    parent->addChild(MakeProbe("mid-2", log), 10);
    parent->addChild(MakeProbe("front-b", log), 254);
    scene->addChild(parent);
    // Adding the parent to the running scene has logged the enter hooks. They are dropped so that
    // only draw lines are compared.
    log->clear();
    frames(1);
    // Children with a negative z come before the parent's own drawing, the others after it. Equal
    // z keeps the order of adding: mid-1 before mid-2.
    EXPECT_EQ(*log, (std::vector<std::string>{"draw back", "draw parent", "draw mid-1", "draw mid-2", "draw front-a",
                                              "draw front-b"}));
    // Re-assigning the same z sends a child to the end of its z (the depth sort's re-numbering).
    parent->reorderChild(parent->getChildren()[1].get(), 10);
    log->clear();
    frames(1);
    EXPECT_EQ((*log)[2], "draw mid-2");
    EXPECT_EQ((*log)[3], "draw mid-1");
}

TEST_F(NodeTest, HooksRunParentFirstOnTheWayInAndChildrenFirstOnTheWayOut) {
    Log log = std::make_shared<std::vector<std::string>>();
    auto parent = MakeProbe("parent", log);
    parent->addChild(MakeProbe("child", log));
    scene->addChild(parent);
    parent->removeFromParent();
    // The child is added before the parent enters, so both enter together. Each stage finishes for
    // the whole subtree before the next begins: "entered parent" waits for "enter child".
    EXPECT_EQ(*log, (std::vector<std::string>{"enter parent", "enter child", "entered parent", "entered child",
                                              "exit child", "exit parent"}));
}

TEST_F(NodeTest, TagsFindAndRemoveChildren) {
    RefPtr<Node> n = Node::create();
    n->addChild(Node::create(), 0, 200);
    n->addChild(Node::create(), 0, 2014);
    ASSERT_NE(n->getChildByTag(200), nullptr);
    n->removeChildByTag(200);
    EXPECT_EQ(n->getChildByTag(200), nullptr);
    EXPECT_NE(n->getChildByTag(2014), nullptr);
    EXPECT_EQ(n->getChildByTag(7), nullptr);
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleRotationAndMirror) {
    RefPtr<Sprite> s = Sprite::create("body.png"); // 20 x 16
    ASSERT_TRUE(s);
    s->setAnchorPoint({0.25f, 0});
    s->setPosition({100, 50});
    // The anchor is 0.25 x 20 = 5 points in from the left edge, so the box starts at 100 - 5 = 95.
    ExpectRect(s->getBoundingBox(), 95, 50, 20, 16);
    // Mirroring flips about the anchor.
    s->setMirrored(true);
    // Mirrored, the 15 points right of the anchor lie to its left: 100 - 15 = 85.
    ExpectRect(s->getBoundingBox(), 85, 50, 20, 16);
    s->setMirrored(false);
    s->setScaleX(2);
    s->setScaleY(0.5f);
    // Scaling also works from the anchor: 5 x 2 = 10 points to the left gives 90, and the size
    // becomes 40 x 8.
    ExpectRect(s->getBoundingBox(), 90, 50, 40, 8);
    s->setScale(1);
    s->setRotation(90); // clockwise about the anchor: up becomes right, right becomes down
    // The 16 points of height now run right from x = 100. The 15 points right of the anchor run
    // down from y = 50 to 35 and the other 5 up to 55, so the box is 16 x 20.
    ExpectRect(s->getBoundingBox(), 100, 35, 16, 20);
}

TEST_F(NodeTest, MirrorFlipsChildrenToo) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition({200, 100});
    RefPtr<Node> child = Node::create();
    child->setPosition({30, 10});
    parent->addChild(child);
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vector2(230, 110));
    parent->setMirrored(true);
    // The child's offset of 30 changes sign: 200 - 30 = 170. Its y is untouched.
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vector2(170, 110));
}

TEST_F(NodeTest, SpaceConversionsRoundTripThroughNestedTransforms) {
    // The two nodes combine rotation, uneven and negative scale, skew and mirroring, so the way
    // back has to undo them all in the right order.
    RefPtr<Node> a = Node::create();
    a->setPosition({300, 200});
    a->setRotation(30);
    a->setScale(1.5f);
    RefPtr<Node> b = Node::create();
    b->setContentSize({40, 20});
    b->setAnchorPoint({0.5f, 0.5f});
    b->setPosition({-20, 45});
    b->setSkewX(20);
    b->setScaleY(-0.75f);
    b->setMirrored(true);
    a->addChild(b);
    // The last point lies outside the content, which the conversion must handle like any other.
    for (Vector2 p : {Vector2(0, 0), Vector2(40, 20), Vector2(-7.5f, 13)}) {
        const Vector2 w = b->convertToWorldSpace(p);
        const Vector2 back = b->convertToNodeSpace(w);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // Anchor-relative: the anchor is (0, 0).
    const Vector2 anchorWorld = b->convertToWorldSpaceAR({0, 0});
    // Half of 40 x 20 is (20, 10), the same point as the anchor at (0.5, 0.5), so both calls must
    // agree.
    const Vector2 centre = b->convertToWorldSpace({20, 10});
    EXPECT_NEAR(anchorWorld.x, centre.x, 1e-3f);
    EXPECT_NEAR(anchorWorld.y, centre.y, 1e-3f);
}

TEST_F(NodeTest, LayersPlaceTheirCornerAtTheirPosition) {
    RefPtr<LayerColor> l = LayerColor::create({0, 0, 0, 128}, 200, 100);
    l->setPosition({10, 20});
    // Position names the lower left corner, whatever the anchor is. A layer made without a size
    // takes the design size.
    ExpectRect(l->getBoundingBox(), 10, 20, 200, 100);
    EXPECT_EQ(LayerColor::create({0, 0, 0, 0})->getContentSize(), Vector2(1280, 720));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereSwitchedOn) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(200);
    grandchild->setOpacity(255);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200); // the parent does not cascade yet
    parent->setCascadeOpacityEnabled(true);
    // In whole numbers 128 x 200 / 255 is 100. The product is rounded down, so the test repeats
    // the integer sum instead of using a float.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 200 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    // The grandchild multiplies by the child's displayed value, not by the one set on it, so the
    // parent's 128 reaches it through two levels.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128 * 200 / 255);
    parent->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    parent->setCascadeOpacityEnabled(false);
    // Switching off the top cascade refreshes the whole subtree at once. The child is back to 200
    // and still passes that on.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 200);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 128, 0});
    child->setColor({128, 255, 255});
    // Each channel is multiplied on its own: 255 x 128 / 255 = 128 for red and for green, and 0
    // for blue.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    // A child added later picks the cascade up.
    RefPtr<Node> late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedColor(), (Color3B{255, 128, 0}));
}

namespace {

// Reports the position of its body (a child) and moves the body, not itself: the ball and player
// sprites work this way.
class BodyProxy : public Node {
  public:
    BodyProxy() {
        body_ = Node::create();
        addChild(body_);
    }
    // Setter and getter are both redirected, so code that reads a position, adds to it and writes
    // it back stays consistent.
    void setPosition(const Vector2& p) override { body_->setPosition(p); }
    Vector2 getPosition() const override { return body_->getPosition(); }
    Node* body() const { return body_.get(); }

  private:
    RefPtr<Node> body_;
};

} // namespace

TEST_F(NodeTest, ActionsMoveNodesThroughTheVirtualPosition) {
    RefPtr<BodyProxy> p(new BodyProxy());
    scene->addChild(p);
    p->setPosition({50, 0});
    // The move is relative and starts from what getPosition returns, the body's (50, 0). It ends
    // at (150, 40) after 0.5 s, which is 30 frames.
    p->runAction(MoveBy::create(0.5f, {100, 40}));
    frames(30);
    EXPECT_EQ(p->body()->getPosition(), Vector2(150, 40));
    // The proxy itself stays at the origin where it is drawn.
    EXPECT_EQ(p->nodeToParentTransform().apply({0, 0}), Vector2(0, 0));
}

TEST_F(NodeTest, InvisibleAncestorsHideTheirSubtree) {
    RefPtr<Node> box = Node::create();
    RefPtr<Sprite> s = Sprite::create("a.png");
    box->addChild(s);
    scene->addChild(box);
    frames(1);
    EXPECT_EQ(engine.backend().lastQuadCount(), 1u);
    box->setVisible(false);
    // isVisible is the node's own flag and stays true, while isVisibleInTree also asks the
    // ancestors. Drawing follows the second.
    EXPECT_FALSE(s->isVisibleInTree());
    EXPECT_TRUE(s->isVisible());
    frames(1);
    EXPECT_EQ(engine.backend().lastQuadCount(), 0u);
}
