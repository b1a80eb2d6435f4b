// The cost of one headless frame of a busy scene: 500 sprites in a few layers, each with actions
// running (a spin, a back-and-forth move with easing, a fade loop), drawn into the frame's DrawList.
// Prints "scene_frame_us: <mean of the best of three runs> us".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/headless/HeadlessEngine.h"

using namespace engine;

namespace {

constexpr int kSprites = 500;
constexpr int kFrames = 600;

double RunOnce() {
    HeadlessEngine e({1280, 720});
    Director& d = e.director();
    auto texture = std::make_shared<Texture2D>("bench", TextureInfo{1, 64, 64}, d.backendLink());
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> layers[4];
    for (int l = 0; l < 4; ++l) {
        layers[l] = Node::create();
        layers[l]->setCascadeOpacityEnabled(true);
        scene->addChild(layers[l], l);
    }
    for (int i = 0; i < kSprites; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(texture);
        s->setTextureRect({float(i % 4) * 16, 0, 16, 16});
        s->setPosition({float(i * 37 % 1280), float(i * 53 % 720)});
        layers[i % 4]->addChild(s, i % 7);
        s->runAction(RepeatForever::create(RotateBy::create(1.0f + float(i % 5) * 0.25f, 360)));
        s->runAction(RepeatForever::create(Sequence::create(EaseSineInOut(MoveBy::create(0.8f, {40, 10})),
                                                            DelayTime::create(0.1f),
                                                            EaseSineInOut(MoveBy::create(0.8f, {-40, -10})))));
        s->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 128), FadeTo::create(0.5f, 255))));
    }
    d.runWithScene(scene);
    e.runFrames(60); // warm up
    const auto start = std::chrono::steady_clock::now();
    e.runFrames(kFrames);
    const auto end = std::chrono::steady_clock::now();
    if (e.backend().lastQuadCount() != kSprites || d.actionManager().numberOfRunningActions() != 3 * kSprites) {
        std::fprintf(stderr, "scene bench: the scene is not what it should be\n");
        return -1;
    }
    return std::chrono::duration<double, std::micro>(end - start).count() / kFrames;
}

} // namespace

int main() {
    double best = RunOnce();
    for (int i = 0; i < 2 && best >= 0; ++i)
        best = std::min(best, RunOnce());
    if (best < 0)
        return 1;
    std::printf("scene_frame_us: %.1f us\n", best);
    return 0;
}
