#include "config/game_tuning.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "support/error_log.h"

namespace tessera {
namespace {

using testing::ErrorLog;

// The scene's values away from the defaults, so a kept value and a default tell apart.
GameTuning SceneValues() {
    GameTuning t;
    t.spacing = 2.5f;
    t.dragSpeed = 20;
    t.touchOrDragThresHold = 0.2f;
    t.refillDelayTime = 0.5f;
    t.callTimeOutOnClearing = 10;
    t.targetFrameRate = 60;
    t.MaxReviveCount = 9;  // not the configuration's: it is replaced
    return t;
}

TEST(GameTuningTest, TheSceneValuesStandAndTheConfigurationGivesTheRevives) {
    RemoteConfig remote;
    remote.MaxReviveCount = 4;
    ErrorLog log;
    const GameTuning t = ReadGameTuning(SceneValues(), remote);
    GameTuning expected = SceneValues();
    expected.MaxReviveCount = 4;
    EXPECT_EQ(t, expected);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(UnsoundTuningValues(GameTuning{}).empty()) << "the defaults themselves are sound";
}

TEST(GameTuningTest, AValueThatCannotBeRightIsLoggedAndItsDefaultKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* member;
        std::function<void(GameTuning&, RemoteConfig&)> spoil;
        std::function<bool(const GameTuning&)> isDefault;
    };
    const GameTuning d;
    const Case cases[] = {
        {"spacing", [](GameTuning& t, RemoteConfig&) { t.spacing = 0; }, [&](const GameTuning& t) { return t.spacing == d.spacing; }},
        {"spacing", [&](GameTuning& t, RemoteConfig&) { t.spacing = nan; }, [&](const GameTuning& t) { return t.spacing == d.spacing; }},
        {"dragSpeed", [](GameTuning& t, RemoteConfig&) { t.dragSpeed = -1; }, [&](const GameTuning& t) { return t.dragSpeed == d.dragSpeed; }},
        {"polyominoHolderDefaultScale", [](GameTuning& t, RemoteConfig&) { t.polyominoHolderDefaultScale = {0.7f, 0, 0.7f}; },
         [&](const GameTuning& t) { return t.polyominoHolderDefaultScale == d.polyominoHolderDefaultScale; }},
        {"movingOffset", [&](GameTuning& t, RemoteConfig&) { t.movingOffset = {0, inf, 0}; },
         [&](const GameTuning& t) { return t.movingOffset == d.movingOffset; }},
        {"refillDelayTime", [](GameTuning& t, RemoteConfig&) { t.refillDelayTime = -0.1f; },
         [&](const GameTuning& t) { return t.refillDelayTime == d.refillDelayTime; }},
        {"timeoutDuration", [](GameTuning& t, RemoteConfig&) { t.timeoutDuration = 0; },
         [&](const GameTuning& t) { return t.timeoutDuration == d.timeoutDuration; }},
        {"targetFrameRate", [](GameTuning& t, RemoteConfig&) { t.targetFrameRate = 0; },
         [&](const GameTuning& t) { return t.targetFrameRate == d.targetFrameRate; }},
        {"BombTileMaxCount", [](GameTuning& t, RemoteConfig&) { t.BombTileMaxCount = -1; },
         [&](const GameTuning& t) { return t.BombTileMaxCount == d.BombTileMaxCount; }},
        {"numberOfpolyominoUnitStandNextToEachOthers", [](GameTuning& t, RemoteConfig&) { t.numberOfpolyominoUnitStandNextToEachOthers = 0; },
         [&](const GameTuning& t) { return t.numberOfpolyominoUnitStandNextToEachOthers == d.numberOfpolyominoUnitStandNextToEachOthers; }},
        {"MaxReviveCount", [](GameTuning&, RemoteConfig& r) { r.MaxReviveCount = -1; },
         [&](const GameTuning& t) { return t.MaxReviveCount == d.MaxReviveCount; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        GameTuning scene = SceneValues();
        RemoteConfig remote;
        remote.MaxReviveCount = 4;
        c.spoil(scene, remote);
        ErrorLog log;
        const GameTuning t = ReadGameTuning(scene, remote);
        EXPECT_TRUE(c.isDefault(t));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Last().find(std::string(c.member) + " cannot be right"), std::string::npos) << log.Last();
        // The other values are the scene's (and the configuration's) still.
        if (std::string(c.member) != "MaxReviveCount") EXPECT_EQ(t.MaxReviveCount, 4);
        if (std::string(c.member) != "dragSpeed") EXPECT_EQ(t.dragSpeed, 20);
        if (std::string(c.member) != "targetFrameRate") EXPECT_EQ(t.targetFrameRate, 60);
        EXPECT_EQ(UnsoundTuningValues(t), std::vector<std::string>{});
    }
}

TEST(GameTuningTest, EdgeValuesThatStillWorkAreKept) {
    GameTuning scene;
    scene.touchOrDragThresHold = 0;   // every movement is a drag
    scene.refillDelayTime = 0;        // the bar refills at once
    scene.colorIncreasementStep = 0;  // the colours never grow
    scene.callTimeOutOnClearing = 0;  // time bombs from the first clear
    scene.BombTileMaxCount = 0;       // no time bombs
    RemoteConfig remote;
    remote.MaxReviveCount = 0;        // no revive
    ErrorLog log;
    GameTuning expected = scene;
    expected.MaxReviveCount = 0;
    EXPECT_EQ(ReadGameTuning(scene, remote), expected);
    EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
}  // namespace tessera
