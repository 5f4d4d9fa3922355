// Frame-rate sampling: a slow clock lowers the quality step by step; each sample is logged.
#include "services/fps_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/screen_ids.h"
#include "support/analytics_recorder.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

// LowerQuality is static and works on the static QualitySettings, so the test needs no component,
// clock or frames. Each row sets both inputs first and so does not depend on the row before it.
TEST(FPSManagerRuleTest, ALowFrameRateLowersTheQualityByItsLevel) {
    struct Case {
        int level;
        bool post;
        int wantLevel;
        bool wantPost;
    };
    // Level 3 goes to 2 and turns post-processing on; 2 goes to 1 and turns it off. From 1, 0 and
    // 5 the result is level 0 without it, so 5 does not step down to 4.
    for (Case c : {Case{3, false, 2, true}, Case{2, true, 1, false}, Case{1, true, 0, false}, Case{0, true, 0, false},
                   Case{5, true, 0, false}}) {
        SCOPED_TRACE(c.level);
        QualitySettings::level = c.level;
        QualitySettings::postProcessing = c.post;
        FPSManager::LowerQuality();
        EXPECT_EQ(QualitySettings::level, c.wantLevel);
        EXPECT_EQ(QualitySettings::postProcessing, c.wantPost);
    }
    // The settings are static and outlast the test, so they are put back to level 3 without
    // post-processing.
    QualitySettings::level = 3;
    QualitySettings::postProcessing = false;
}

class FPSManagerTest : public testing::EngineTest {};

TEST_F(FPSManagerTest, ASlowClockDropsTheLevelOnEachScreenShownAndEverySampleIsLogged) {
    std::vector<std::string> logged;
    testing::AnalyticsRecorder recorder([&](const std::string& e, const testing::LoggedParams& p) {
        if (e == "fps_memory") logged.push_back(p.at(0).second);
    });
    double now = 0;
    double step = 1.0 / 29.0;  // 29 frames a second
    auto* fps = Object::Create("FPSManager")->AddComponent<FPSManager>();
    // The monitor reads the test's own time, so the measured rate depends on step and not on how
    // fast the machine runs.
    fps->monitor->clock = [&] { return now; };
    // Time moves on before each frame runs. At 1/29 s, 240 frames cover about 8.3 s; at 1/64 s
    // they cover 3.75 s.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            now += step;
            Frames(1);
        }
    };
    frames(240);  // past the 3 s start: level 2, post-processing on
    EXPECT_EQ(QualitySettings::level, 2);
    EXPECT_TRUE(QualitySettings::postProcessing);
    ScreenEvents::ShowScreenEvent.Raise(SCREENS::MAINMENU);
    EXPECT_EQ(QualitySettings::level, 1);
    EXPECT_FALSE(QualitySettings::postProcessing);
    ScreenEvents::ShowScreenEvent.Raise(SCREENS::INGAME);
    ScreenEvents::ShowScreenEvent.Raise(SCREENS::MAINMENU);
    EXPECT_EQ(QualitySettings::level, 0);
    step = 1.0 / 64.0;
    frames(240);
    // Level 0 has nothing left to lose, so the level is raised again to make an unwanted drop
    // visible.
    QualitySettings::level = 3;
    ScreenEvents::ShowScreenEvent.Raise(SCREENS::INGAME);
    EXPECT_EQ(QualitySettings::level, 3) << "a fast frame rate keeps the level";
    // Three screens were shown at 29 frames a second and one at 64, which gives as many entries.
    EXPECT_EQ(logged, (std::vector<std::string>{"29", "29", "29", "64"}));
    QualitySettings::postProcessing = false;
}

}  // namespace
}  // namespace tessera
