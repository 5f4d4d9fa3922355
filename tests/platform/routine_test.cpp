/*
 * Steps the engine frame by frame and checks when coroutine routines run, resume and stop. A test
 * puts a Runner on a new object, starts one of its routines and advances time with Frames(n); the
 * routine leaves its trace in steps, in resumedFrame or in a counter, which the test then
 * compares. StartRoutine itself runs the body up to its first wait, so some output exists before
 * any frame has passed. Pointers handed to a routine refer to the test's locals, which must
 * outlive its last resume.
 */
#include "platform/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;

struct Runner : Component {
    std::vector<std::string> steps;
    // Stays -1 until WaitZero resumes, so a test can tell "not yet" from a real frame number.
    int64_t resumedFrame = -1;

    Routine WaitZero() {
        steps.push_back("before");
        co_await Wait(0);
        resumedFrame = Time::frameCount();
        steps.push_back("after");
    }
    Routine WaitSeconds(float s) {
        co_await Wait(s);
        steps.push_back("waited");
    }
    Routine Child() {
        steps.push_back("child-start");
        co_await NextFrame();
        steps.push_back("child-end");
    }
    Routine Parent() {
        steps.push_back("parent-start");
        co_await Child();
        steps.push_back("parent-end");
    }
    // After the start and n frames the counter holds n + 1, so a stopped routine shows as a
    // counter that stands still.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame();
        }
    }
    Routine AtEndOfFrame(std::vector<std::string>* order) {
        for (int i = 0; i < 2; ++i) {
            co_await EndOfFrame();
            order->push_back("eof");
        }
    }
    Routine UntilFlag(bool* flag) {
        // The lambda copies the pointer, not the flag, so a change the test makes between frames
        // is seen at the next check.
        co_await Until([flag] { return *flag; });
        steps.push_back("flag");
    }
};

class RoutineTest : public EngineTest {
protected:
    Runner* MakeRunner() { return Object::Create("runner")->AddComponent<Runner>(); }
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWait) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->WaitZero());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, WaitZeroResumesOnTheNextFrameNotTheSameOne) {
    Runner* r = MakeRunner();
    Frames(3);
    int64_t startFrame = Time::frameCount();
    r->StartRoutine(r->WaitZero());
    EXPECT_EQ(r->resumedFrame, -1);
    Frames(1);
    EXPECT_EQ(r->resumedFrame, startFrame + 1);
}

TEST_F(RoutineTest, WaitStartedInsideAFrameDoesNotResumeInThatFrame) {
    struct StartsInUpdate : Runner {
        bool started = false;
        void Update() override {
            // Without this guard each further Update would start another routine on the same
            // component.
            if (!started) {
                started = true;
                StartRoutine(WaitZero());
            }
        }
    };
    auto* r = Object::Create("x")->AddComponent<StartsInUpdate>();
    Frames(1);
    // Update started the routine during this frame, so the zero wait may end in frame first + 1 at
    // the earliest.
    int64_t first = Time::frameCount();
    EXPECT_EQ(r->resumedFrame, -1);
    Frames(1);
    EXPECT_EQ(r->resumedFrame, first + 1);
}

TEST_F(RoutineTest, WaitSecondsIsGameTime) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->WaitSeconds(0.3f));
    // Seventeen frames are about 0.283 s of game time, just short of the 0.3 s asked for.
    Frames(17);
    EXPECT_TRUE(r->steps.empty());
    Frames(1);  // 18 frames at 60 fps = 0.3 s
    EXPECT_EQ(r->steps, (std::vector<std::string>{"waited"}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealtime) {
    struct Both : Runner {
        Routine Real() {
            co_await WaitRealtime(0.1f);
            steps.push_back("real");
        }
    };
    auto* r = Object::Create("x")->AddComponent<Both>();
    r->StartRoutine(r->WaitSeconds(0.1f));
    r->StartRoutine(r->Real());
    // Ten frames are about 0.167 s, enough for both 0.1 s waits at normal scale, so only the
    // frozen game time can hold "waited" back.
    Time::SetTimeScale(0);
    Frames(10);
    Time::SetTimeScale(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"real"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToItsEndFirst) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->Parent());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"parent-start", "child-start"}));
    Frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, EndOfFrameWaitsRunAfterDrawing) {
    std::vector<std::string> order;
    engine->draw = [&] { order.push_back("draw"); };
    Runner* r = MakeRunner();
    r->StartRoutine(r->AtEndOfFrame(&order));
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"draw", "eof", "draw", "eof"}));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    Runner* a = MakeRunner();
    Runner* b = MakeRunner();
    int countA = 0, countB = 0;
    // Each counter goes to 1 here at the start and to 3 after two frames.
    RoutineHandle ha = a->StartRoutine(a->Forever(&countA));
    b->StartRoutine(b->Forever(&countB));
    Frames(2);
    EXPECT_EQ(countA, 3);
    a->GetObject()->SetActive(false);
    EXPECT_FALSE(ha.Running());
    Object::Destroy(b->GetObject());
    Frames(3);
    EXPECT_EQ(countA, 3);
    EXPECT_EQ(countB, 4);  // ran in the frame of its destroy, never after
    a->GetObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(countA, 3);  // a deactivated routine does not come back
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingAParentStopsItsChildrensRoutines) {
    Object* root = Object::Create("root");
    auto* r = Object::Create("child", root)->AddComponent<Runner>();
    int count = 0;
    r->StartRoutine(r->Forever(&count));
    // Only the root is switched off; the child's routine must stop because its object is no longer
    // active in the tree. The count of 1 comes from the start alone.
    root->SetActive(false);
    Frames(2);
    EXPECT_EQ(count, 1);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    Runner* r = MakeRunner();
    r->GetObject()->SetActive(false);
    int count = 0;
    // The coroutine is created before StartRoutine can refuse it, so the zero count also shows
    // that creating one runs none of its body.
    RoutineHandle h = r->StartRoutine(r->Forever(&count));
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(count, 0);
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    Runner* r = MakeRunner();
    int a = 0, b = 0;
    RoutineHandle ha = r->StartRoutine(r->Forever(&a));
    r->StartRoutine(r->Forever(&b));
    r->StopRoutine(ha);
    Frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, UntilIsCheckedEachFrame) {
    Runner* r = MakeRunner();
    bool flag = false;
    r->StartRoutine(r->UntilFlag(&flag));
    Frames(3);
    EXPECT_TRUE(r->steps.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"flag"}));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
    struct SelfStop : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame();
            // The stop arrives while this coroutine is itself executing, so it has to last until
            // the next co_await suspends it. It is never resumed from there, and after stays 0.
            GetObject()->SetActive(false);
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = Object::Create("s")->AddComponent<SelfStop>();
    s->StartRoutine(s->Run());
    Frames(4);
    EXPECT_EQ(s->after, 0);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

}  // namespace
}  // namespace tessera
