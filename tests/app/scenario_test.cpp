/*
 * Runs short scenario scripts against an empty scene and checks what the game side sees of them.
 * RunScript returns the dumps the script asked for, so a test reads its results either from those
 * or from components and buttons it made beforehand. The last test drives a ScenarioDriver itself
 * to read its error count.
 */
#include "app/scenario.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui/ui.h"
#include "support/app_harness.h"

namespace tessera {
namespace {

using testing::AppHarness;

// The driver on its own: an empty scene, so no game screen takes the pointer.
class ScenarioTest : public AppHarness {
protected:
    void SetUp() override {
        sceneName = "empty";
        AppHarness::SetUp();
    }
};

TEST(ScenarioSplitTest, QuotesGroupWordsAndHashStartsAComment) {
    EXPECT_EQ(SplitScenarioLine("console \"Add Coins\" 5  # more"), (ScenarioArgs{"console", "Add Coins", "5"}));
    EXPECT_EQ(SplitScenarioLine("   "), ScenarioArgs{});
    EXPECT_EQ(SplitScenarioLine("drag slot 1 to cell 4 5"), (ScenarioArgs{"drag", "slot", "1", "to", "cell", "4", "5"}));
}

TEST_F(ScenarioTest, WaitsAreGameTimeAndDumpsCarryFrameAndTime) {
    auto dumps = RunScript("dump\nwait 0.5\ndump\nframes 10\ndump\n");
    ASSERT_EQ(dumps.size(), 3u);
    // A wait ends on a frame, so the measured time may miss 0.5 s by up to one frame at 60 per
    // second, while a count of frames is exact.
    EXPECT_NEAR(dumps[1]["time"].get<double>() - dumps[0]["time"].get<double>(), 0.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(dumps[2]["frame"].get<int>() - dumps[1]["frame"].get<int>(), 10);
}

TEST_F(ScenarioTest, PointerCommandsReachTheGameAsRealInput) {
    struct Watcher : Component {
        int downs = 0, ups = 0;
        Vec2 lastDown;
        void Update() override {
            if (Input::GetFire1Down()) {
                ++downs;
                lastDown = Input::PointerPosition();
            }
            if (Input::GetFire1Up()) ++ups;
        }
    };
    auto* w = Object::Create("watcher")->AddComponent<Watcher>();
    RunScript("press 100 200\nmove 120 220\nrelease\nframes 2\n");
    EXPECT_EQ(w->downs, 1);
    EXPECT_EQ(w->ups, 1);
    // The position is the one at the press, (100, 200), not the later move to (120, 220).
    EXPECT_EQ(w->lastDown, (Vec2{100, 200}));
}

TEST_F(ScenarioTest, GameCommandsAndDumpFieldsPlugIn) {
    int seen = 0;
    // args leaves out the command's own name, so "poke a b c" adds 3. The co_await is what makes
    // the lambda a coroutine returning a Routine.
    ScenarioDriver::RegisterCommand("poke", [&seen](ScenarioDriver&, const ScenarioArgs& args) -> Routine {
        seen += static_cast<int>(args.size());
        co_await NextFrame();
    });
    ScenarioDriver::RegisterDumpField("pokes", [&seen] { return seen; });
    auto dumps = RunScript("poke a b c\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["pokes"].get<int>(), 3);
    // The field's function refers to the local seen, so it is replaced before seen goes out of
    // scope.
    ScenarioDriver::RegisterDumpField("pokes", nullptr);
}

TEST_F(ScenarioTest, AppBackgroundReachesComponents) {
    struct Life : Component {
        std::vector<bool> pauses;
        void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    };
    auto* life = Object::Create("life")->AddComponent<Life>();
    RunScript("app background\nframes 2\napp foreground\nframes 2\n");
    EXPECT_EQ(life->pauses, (std::vector<bool>{true, false}));
}

TEST_F(ScenarioTest, TapNameClicksTheTopMostButtonOfThatName) {
    Object* canvas = CreateUICanvas("TestCanvas")->GetObject();
    int below = 0, above = 0;
    // The buttons are 160 high with centres 300 apart, so they do not overlap: neither covers the
    // other, and the choice between two equal names alone decides which one gets the click.
    UIButton* under = CreateUIButton(canvas, "Close", "Under");
    under->rectTransform()->Place(UIAnchor::Center, {0, 0}, {400, 160});
    under->AddListener([&] { ++below; });
    UIButton* over = CreateUIButton(canvas, "Close", "Over");
    over->rectTransform()->Place(UIAnchor::Center, {0, 300}, {400, 160});
    over->AddListener([&] { ++above; });
    RunScript("frames 1\ntap Close\nframes 1\n");
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(ScenarioTest, TapOfAMissingNameIsAScriptError) {
    auto* driver = Object::Create("ScenarioDriver")->AddComponent<ScenarioDriver>();
    // The end of the script must not quit the app, as the test still reads the driver afterwards.
    driver->quitAtEnd = false;
    driver->LoadText("tap NoSuchButton\n");
    Frames(5);
    EXPECT_TRUE(driver->Finished());
    EXPECT_EQ(driver->Errors(), 1);
}

}  // namespace
}  // namespace tessera
