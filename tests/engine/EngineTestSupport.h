#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Tick.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteFrame.h"
#include "engine/headless/HeadlessEngine.h"

namespace engine_test {

// Lines the engine logs while a test runs.
inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline bool Logged(const std::string& part) {
    for (const auto& l : LogLines())
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

inline int LoggedCount(const std::string& part) {
    int n = 0;
    for (const auto& l : LogLines())
        n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// A headless engine over the committed fixtures (tests/fixtures/engine/phone-en) with a running scene.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : engine(Vector2(1280, 720), KB_FIXTURES_DIR "/engine", {"phone-en"}) {
        LogLines().clear();
        SetLogSink([](const char* line) { LogLines().emplace_back(line); });
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    ~EngineTest() override { SetLogSink(nullptr); }

    engine::Director& director() { return engine.director(); }
    // The fixture sheet: frames a.png, b.png, fx_01..03.png, body.png, man01-tou-a.png, arm.png.
    void loadSheet() { ASSERT_TRUE(director().spriteFrameCache().addSpriteFramesWithFile("sheet.plist")); }
    void frames(int n) { engine.runFrames(n); }

    engine::HeadlessEngine engine;
    engine::RefPtr<engine::Scene> scene;
};

// Frames needed for `seconds` at the fixed tick.
inline int FramesFor(double seconds) {
    return static_cast<int>(seconds / double(kTickSeconds) + 0.5);
}

} // namespace engine_test
