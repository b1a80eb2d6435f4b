#include <gtest/gtest.h>

#include "platform/DesignSize.h"

TEST(DesignSize, TheFramesAspectAt720PointsHeldBetween1080And1280Wide) {
    struct Case {
        Vector2 frame, design;
    };
    const Case cases[] = {
        {{2560, 1440}, {1280, 720}}, // 16:9
        {{1280, 720}, {1280, 720}},  //
        {{2160, 1440}, {1080, 720}}, // 3:2
        {{2048, 1536}, {1080, 720}}, // 4:3: at the smallest width, with bars
        {{1184, 720}, {1184, 720}},  // in between: the aspect itself
        {{1920, 1200}, {1152, 720}}, // 16:10
        {{3440, 1440}, {1280, 720}}, // wider than 16:9: at the largest width, with bars
        {{0, 0}, {1280, 720}},       // no frame yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesignSizeFor(c.frame), c.design) << c.frame.x << " x " << c.frame.y;
    }
    // The width may be fractional.
    EXPECT_NEAR(DesignSizeFor({1000, 600}).x, 1200, 1e-3);
    EXPECT_NEAR(DesignSizeFor({1200, 768}).x, 1125, 1e-3);
}
