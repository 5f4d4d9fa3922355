/*
 * Checks the order of work within a frame, the clock, posted work, the seeded random numbers and
 * the log file's rollover. The frame tests step the engine by hand through the fixture's Frames().
 * For the order test, a component, two routines, a tween and the engine's hooks append words to
 * one shared list, which is then compared with the expected sequence. The random and log tests
 * need no engine, but they change settings shared by the whole process.
 */
#include "platform/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;
using FrameLoopTest = EngineTest;

// A global because AddComponent<Phases>() passes no arguments. It must point at a live list
// whenever a Phases object can run.
std::vector<std::string>* gOrder = nullptr;

struct Phases : Component {
    bool first = true;
    void Start() override { gOrder->push_back("start"); }
    void Update() override {
        gOrder->push_back("update");
        // The routines and the tween start once, in the first Update(). Each routine waits before
        // its first entry, so the order is judged on the second frame, when all of them are under
        // way.
        if (first) {
            first = false;
            StartRoutine(Timed());
            StartRoutine(Eof());
            Tweens::Value(0, 1, 10, [](float) { gOrder->push_back("tween"); }, GetObject());
        }
    }
    void LateUpdate() override { gOrder->push_back("late"); }
    void OnDestroy() override { gOrder->push_back("destroy"); }
    Routine Timed() {
        for (;;) {
            co_await NextFrame();
            gOrder->push_back("routine");
        }
    }
    Routine Eof() {
        for (;;) {
            co_await EndOfFrame();
            gOrder->push_back("eof");
        }
    }
};

TEST_F(FrameLoopTest, PhasesRunInTheDocumentedOrder) {
    std::vector<std::string> order;
    gOrder = &order;
    engine->pollInput = [&] { order.push_back("input"); };
    engine->draw = [&] { order.push_back("draw"); };
    MainThread::Post([&] { order.push_back("posted"); });
    Object* o = Object::Create("o");
    o->AddComponent<Phases>();
    Frames(1);
    // Drops the first frame's entries, among them "start" and "posted", which occur once and so
    // are missing from the expected list.
    order.clear();
    // Destruction is deferred: the object still goes through every phase of the next frame, and
    // "destroy" comes last, after "eof".
    Object::Destroy(o);
    Frames(1);
    gOrder = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"input", "update", "routine", "tween", "late", "draw", "eof",
                                               "destroy"}));
}

TEST_F(FrameLoopTest, TimeCountsFramesAndGameSeconds) {
    Frames(120);
    EXPECT_EQ(Time::frameCount(), 120);
    EXPECT_NEAR(Time::time(), 2.0, 1e-9);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60.0, 1e-6);
    // 120 frames of 1/60 s make 2 s here as well, so even the real-time clock is driven by the
    // frames in this fixture and not by the wall clock.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
}

TEST_F(FrameLoopTest, PostedWorkRunsOnTheNextFrame) {
    int ran = 0;
    MainThread::Post([&] {
        ++ran;
        MainThread::Post([&] { ++ran; });  // posted while running: the frame after
    });
    Frames(1);
    EXPECT_EQ(ran, 1);
    Frames(1);
    EXPECT_EQ(ran, 2);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 22));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 22), a[i]);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is excluded, so this yields -3 to 3. An empty range such as (5, 5)
        // returns its lower bound.
        int v = Random::Range(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
        float f = Random::Value();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

TEST(LogFileTest, AppendsAndMovesAnOversizedFileAside) {
    std::string dir = ::testing::TempDir() + "/tessera-log-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = dir + "/tessera.log";
    {
        // The inner block closes the stream, so all 5 MiB (5242880 bytes) are in the file before
        // SetFile() looks at its size.
        std::ofstream big(path);
        big << std::string(5u * 1024u * 1024u, 'x');
    }
    Log::SetConsole(false);
    Log::SetFile(path);
    Log::Info("fresh line");
    Log::SetFile("");
    Log::SetConsole(true);
    EXPECT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_LT(std::filesystem::file_size(path), 1024u);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("fresh line"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessera
