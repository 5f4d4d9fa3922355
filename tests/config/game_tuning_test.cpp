/*
 * Checks the two steps that produce the tuning record. ParseGameTuning, reached through
 * LoadGameTuning for the real asset, reads text over the shipped values member by member;
 * ReadGameTuning then takes such a record, sets its revive count from the remote configuration and
 * swaps unsound values for defaults. The fallbacks differ: the first step keeps the shipped value,
 * the second the one of a default-constructed GameTuning. In both, a refused value costs one error
 * line that names it and leaves the others alone.
 */
#include "config/game_tuning.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "platform/assets.h"
#include "support/error_log.h"
#include "config/config_test_support.h"

namespace tessera {
namespace {

using testing::ErrorLog;

// The asset's values away from the defaults, so a kept value and a default tell apart.
GameTuning AssetValues() {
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

TEST(GameTuningTest, TheAssetValuesStandAndTheRemoteConfigurationGivesTheRevives) {
    RemoteConfig remote;
    remote.MaxReviveCount = 4;
    ErrorLog log;
    // The local record says 9 revives and the remote configuration 4, so the expected 4 proves
    // that the remote value replaces the local one even when both are sound.
    const GameTuning t = ReadGameTuning(AssetValues(), remote);
    GameTuning expected = AssetValues();
    expected.MaxReviveCount = 4;
    EXPECT_EQ(t, expected);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(UnsoundTuningValues(GameTuning{}).empty()) << "the defaults themselves are sound";
}

// Each case spoils one value in a record that is otherwise sound, then checks three things: that
// value is back at its default, one line names it, and the others are untouched.
TEST(GameTuningTest, AValueThatCannotBeRightIsLoggedAndItsDefaultKept) {
    // NaN needs its own case because every ordered comparison with it is false: a test written as
    // "spacing <= 0" would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* member;
        // std::function rather than a function pointer, because some of the lambdas capture nan,
        // inf or the default record d. Those are captured by reference, so they must be declared
        // before the table and outlive it.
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
        GameTuning local = AssetValues();
        RemoteConfig remote;
        remote.MaxReviveCount = 4;
        // Most cases change the local record, but the MaxReviveCount one changes the remote
        // configuration, since the local count is overwritten anyway.
        c.spoil(local, remote);
        ErrorLog log;
        const GameTuning t = ReadGameTuning(local, remote);
        EXPECT_TRUE(c.isDefault(t));
        // Exactly one line: the sound values must not be reported along with the spoiled one. It
        // also makes sure that there is a last line to inspect.
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Last().find(std::string(c.member) + " cannot be right"), std::string::npos) << log.Last();
        // The other values are the asset's (and the remote configuration's) still.
        if (std::string(c.member) != "MaxReviveCount") EXPECT_EQ(t.MaxReviveCount, 4);
        // 20 is the asset's value, not the default, so this fails if one bad value made the reader
        // fall back to defaults throughout.
        if (std::string(c.member) != "dragSpeed") EXPECT_EQ(t.dragSpeed, 20);
        if (std::string(c.member) != "targetFrameRate") EXPECT_EQ(t.targetFrameRate, 60);
        // The repaired record must pass the same check that refused the value, so the replacements
        // are themselves sound.
        EXPECT_EQ(UnsoundTuningValues(t), std::vector<std::string>{});
    }
}

// Zero is a working setting for these members, in contrast to spacing, timeoutDuration and
// targetFrameRate, where the test above expects it to be refused. Tightening a limit from "not
// negative" to "positive" would break this test.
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

// The shipped asset holds exactly the values the game has always played with.
TEST(GameTuningTest, TheShippedAssetHoldsTheShippedValues) {
    ErrorLog log;
    // Loads through the default roots, so this covers the real file and the lookup as well as the
    // parser.
    EXPECT_EQ(LoadGameTuning(), ShippedGameTuning());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(UnsoundTuningValues(ShippedGameTuning()).empty());
    // These numbers are written out so that changing the asset and ShippedGameTuning together,
    // which would keep them equal, still shows up here.
    EXPECT_EQ(ShippedGameTuning().targetFrameRate, 60);
    EXPECT_EQ(ShippedGameTuning().touchOrDragThresHold, 0.2f);
    EXPECT_EQ(ShippedGameTuning().callTimeOutOnClearing, 10);
}

// Each member of the asset is read on its own: one that is malformed or cannot be right is
// logged by name and keeps its default, and the others still apply.
TEST(GameTuningTest, AnAssetValueThatIsMalformedOrUnsoundIsLoggedByNameAndKeepsItsDefault) {
    struct Case {
        const char* name;
        std::string text;
        // Applied to a copy of the shipped values to build the expected record, so a case lists
        // just the members that should change.
        std::function<void(GameTuning&)> applied;  // what reaches the record
        const char* logged;                        // the one error line names this; null: none
    };
    const auto none = [](GameTuning&) {};
    // Several cases pair a bad member with a good one: with spacing "wide" and dragSpeed 20, the
    // spacing stays as shipped and the speed still becomes 20. 3000000000 exceeds the signed
    // 32-bit maximum of 2147483647 and is refused rather than wrapped. Null counts as absent, and
    // an unknown member or a revive count is ignored without an error. Text that is not a JSON
    // object changes nothing and is reported once as a whole.
    const std::vector<Case> cases = {
        {"good values", R"({"spacing": 2.5, "dragSpeed": 20, "increaseNumberOfColorBaseOnPlayerScore": false,
                           "movingOffset": {"x": 1, "y": 2, "z": 0}, "targetFrameRate": 30, "BombTileMaxCount": 0})",
         [](GameTuning& t) {
             t.spacing = 2.5f;
             t.dragSpeed = 20;
             t.increaseNumberOfColorBaseOnPlayerScore = false;
             t.movingOffset = {1, 2, 0};
             t.targetFrameRate = 30;
             t.BombTileMaxCount = 0;
         },
         nullptr},
        {"absent and null members keep theirs", R"({"spacing": null})", none, nullptr},
        {"an axis left out keeps its own", R"({"movingOffset": {"y": 4}})", [](GameTuning& t) { t.movingOffset.y = 4; }, nullptr},
        {"unknown members are ignored", R"({"gravity": 9.8})", none, nullptr},
        {"the revives are the remote key's", R"({"MaxReviveCount": 5})", none, nullptr},
        {"text for a number", R"({"spacing": "wide", "dragSpeed": 20})", [](GameTuning& t) { t.dragSpeed = 20; }, "spacing"},
        {"a fraction for a count", R"({"targetFrameRate": 29.5, "rotateSpeed": 7})", [](GameTuning& t) { t.rotateSpeed = 7; },
         "targetFrameRate"},
        {"a number for a flag", R"({"increaseNumberOfColorBaseOnPlayerScore": 1})", none, "increaseNumberOfColorBaseOnPlayerScore"},
        {"a list for a vector", R"({"movingOffset": [0, 3, 0]})", none, "movingOffset"},
        {"text for an axis", R"({"polyominoHolderDefaultScale": {"x": "big"}})", none, "polyominoHolderDefaultScale"},
        {"a count beyond its range", R"({"colorIncreasementStep": 3000000000})", none, "colorIncreasementStep"},
        {"no spacing", R"({"spacing": 0, "dragSpeed": 20})", [](GameTuning& t) { t.dragSpeed = 20; }, "spacing"},
        {"a refill before the drop", R"({"refillDelayTime": -1})", none, "refillDelayTime"},
        {"a flat piece", R"({"polyominoHolderDefaultScale": {"x": 0.7, "y": 0, "z": 0.7}})", none, "polyominoHolderDefaultScale"},
        {"no frames", R"({"targetFrameRate": 0})", none, "targetFrameRate"},
        {"no group clears", R"({"numberOfpolyominoUnitStandNextToEachOthers": 0})", none,
         "numberOfpolyominoUnitStandNextToEachOthers"},
        {"a list instead of the record", "[1, 2]", none, "not a tuning record"},
        {"not JSON", "{spacing: 2", none, "not a tuning record"},
        {"empty", "", none, "not a tuning record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLog log;
        // The last argument is the name under which the text appears in error lines, which is
        // checked below so that a log reader can tell which source was bad.
        const GameTuning t = ParseGameTuning(c.text, ShippedGameTuning(), "test tuning");
        GameTuning expected = ShippedGameTuning();
        c.applied(expected);
        EXPECT_EQ(t, expected);
        if (c.logged) {
            // Must hold before Last() is read, and shows that one bad member is not reported by
            // both the type check and the soundness check.
            ASSERT_EQ(log.Count(), 1u);
            EXPECT_NE(log.Last().find(c.logged), std::string::npos) << log.Last();
            EXPECT_NE(log.Last().find("test tuning"), std::string::npos) << log.Last();
        } else {
            EXPECT_EQ(log.Count(), 0u) << log.Last();
        }
    }
}

// The asset the game finds: a missing one is logged once and the shipped values kept; one of the
// player's own build is read over them.
TEST(GameTuningTest, AMissingAssetKeepsTheShippedValuesAndAFoundOneIsReadOverThem) {
    testing_config::ScratchDir dir;
    // The scratch folder is the sole root, so the shipped asset cannot be found and the first load
    // really meets a missing file.
    Assets::SetRoots({dir.Path()});
    {
        // The block ends this log before the second one starts, so each load is counted from zero.
        ErrorLog log;
        EXPECT_EQ(LoadGameTuning(), ShippedGameTuning());
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Last().find("Configs/GameTuning"), std::string::npos) << log.Last();
        EXPECT_NE(log.Last().find("missing"), std::string::npos) << log.Last();
    }
    // Written after the failed load and without setting the roots again, so the second load must
    // look at the disk afresh. The delay of 0.5 should apply, while the timeout of -3 is refused
    // and keeps its shipped value.
    dir.Write("Configs/GameTuning.json", R"({"refillDelayTime": 0.5, "timeoutDuration": -3})");
    {
        ErrorLog log;
        GameTuning expected = ShippedGameTuning();
        expected.refillDelayTime = 0.5f;
        EXPECT_EQ(LoadGameTuning(), expected);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Last().find("timeoutDuration"), std::string::npos) << log.Last();
    }
    // The root list outlives this test but the scratch folder does not, and this test has no
    // fixture to restore the defaults.
    Assets::ResetRoots();
}

}  // namespace
}  // namespace tessera
