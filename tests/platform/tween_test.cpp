/*
 * Drives the tween engine through a test fixture and checks what targets, callbacks and waiting
 * coroutines see. Most tests start a tween on a fresh object, step time with Frames at 60 frames
 * per second, then compare the object's transform and a callback counter with values worked out
 * from the elapsed frames. Sequences and id-based control are covered the same way. The later
 * tests co_await tweens from routines owned by a component, checking both the timing across steps
 * and the bool that the wait returns. Callbacks and routines write to the test's local variables,
 * so these must outlive the frames being run.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;
using TweenTest = EngineTest;

TEST_F(TweenTest, MoveReachesTargetAndCallsBackOnceAtTheEnd) {
    Object* o = Object::Create("o");
    int completed = 0;
    Tweens::Move(o, {6, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(o->Position().x, 0);
    Frames(15);  // 0.25 s in
    EXPECT_NEAR(o->Position().x, 3, 1e-3);
    EXPECT_EQ(completed, 0);
    Frames(15);
    EXPECT_FLOAT_EQ(o->Position().x, 6);
    EXPECT_EQ(completed, 1);
    // Running on past the end shows that completion does not repeat and that the finished tween
    // has left the active set.
    Frames(30);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayAndLoopsWithYoyo) {
    Object* o = Object::Create("o");
    int completed = 0;
    Tweens::Scale(o, 2.0f, 0.25f).SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completed; });
    Frames(29);  // still in the delay
    EXPECT_FLOAT_EQ(o->LocalScale().x, 1);
    // Brings the total to frame 38: 30 frames of delay plus 8 of the 15 that a 0.25 s loop takes,
    // so the scale is 1 + 8/15, about 1.533.
    Frames(30 + 8 - 29);  // 8 frames into the first loop
    EXPECT_NEAR(o->LocalScale().x, 1 + 8.0f / 15.0f, 1e-3);
    // Frame 53 is 8 frames into the return, about 1.467. This holds only if the delay is spent
    // once, not again before the second loop.
    Frames(15);  // 8 frames into the way back
    EXPECT_NEAR(o->LocalScale().x, 2 - 8.0f / 15.0f, 1e-3);
    EXPECT_EQ(completed, 0);
    // The return has 7 frames left, so 10 finish it. Yoyo with two loops ends at the starting
    // scale, and completion fires once for the whole run, not per loop.
    Frames(10);
    EXPECT_FLOAT_EQ(o->LocalScale().x, 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SequenceRunsItsStepsInOrder) {
    Object* o = Object::Create("o");
    std::vector<std::string> order;
    TweenSequence& seq = Tweens::Sequence();
    seq.Append(Tweens::MoveLocal(o, {1, 0, 0}, 0.1f).OnComplete([&] { order.push_back("move"); }))
        .Join(Tweens::Scale(o, 2.0f, 0.1f).OnComplete([&] { order.push_back("scale"); }))
        .AppendInterval(0.2f)
        .AppendCallback([&] { order.push_back("callback"); })
        .Append(Tweens::Rotate(o, 90, 0.1f).OnComplete([&] { order.push_back("rotate"); }));
    seq.OnComplete([&] { order.push_back("done"); });
    // The joined scale runs alongside the move and adds no length: 0.1 + 0.2 + 0.1 = 0.4.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.4f);
    Frames(3);  // 0.05 s
    EXPECT_TRUE(order.empty());
    Frames(6);  // 0.15 s
    EXPECT_EQ(order, (std::vector<std::string>{"move", "scale"}));
    // The callback is due at 0.3 s, after the interval, while the rotation runs until 0.4 s and so
    // has not reported yet.
    Frames(12);  // 0.35 s
    EXPECT_EQ(order, (std::vector<std::string>{"move", "scale", "callback"}));
    Frames(9);  // 0.5 s
    EXPECT_EQ(order, (std::vector<std::string>{"move", "scale", "callback", "rotate", "done"}));
    EXPECT_FLOAT_EQ(o->LocalRotation(), 90);
    EXPECT_FLOAT_EQ(o->LocalPosition().x, 1);
}

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutCallingBack) {
    Object* o = Object::Create("o");
    int completed = 0;
    Tweens::Move(o, {5, 5, 0}, 0.2f).OnComplete([&] { ++completed; });
    Frames(2);
    Object::Destroy(o);
    Frames(30);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, NamedTweenCanBePausedRewoundAndRestartedById) {
    Object* line = Object::Create("line");
    int completed = 0;
    Tweens::MoveLocal(line, {0, 4, 0}, 0.2f)
        .SetEase(Ease::Linear)
        .SetId("GridLineEffect")
        .SetAutoKill(false)
        .OnComplete([&] { ++completed; })
        .Pause();
    Frames(20);
    EXPECT_FLOAT_EQ(line->LocalPosition().y, 0);  // paused from the start
    // Play returns how many tweens matched the id; the unknown id at the end gives 0.
    EXPECT_EQ(Tweens::Play("GridLineEffect"), 1);
    Frames(6);
    EXPECT_NEAR(line->LocalPosition().y, 2, 1e-3);
    Tweens::Pause("GridLineEffect");
    Frames(10);
    EXPECT_NEAR(line->LocalPosition().y, 2, 1e-3);
    Tweens::Play("GridLineEffect");
    Frames(6);
    EXPECT_FLOAT_EQ(line->LocalPosition().y, 4);
    EXPECT_EQ(completed, 1);
    // Rewind takes effect at once: the position is checked without running a frame.
    Tweens::Rewind("GridLineEffect");
    EXPECT_FLOAT_EQ(line->LocalPosition().y, 0);
    Tweens::Restart("GridLineEffect");
    Frames(12);
    EXPECT_FLOAT_EQ(line->LocalPosition().y, 4);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(Tweens::Play("NoSuchTween"), 0);
}

TEST_F(TweenTest, ShakeReturnsToWhereItStarted) {
    Object* cam = Object::Create("cam");
    cam->SetLocalPosition({0, 0, -10});
    bool moved = false;
    // Movement has to be sampled during the shake, because the end position equals the start and
    // would look the same had nothing happened.
    Tweens::ShakePosition(cam, 0.3f, {0.5f, 0.5f, 0}, 12).OnUpdate([&] {
        if (cam->LocalPosition().x != 0) moved = true;
    });
    Frames(40);
    EXPECT_TRUE(moved);
    EXPECT_EQ(cam->LocalPosition(), (Vec3{0, 0, -10}));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    Object* o = Object::Create("o");
    int completed = 0;
    Tween& t = Tweens::Move(o, {3, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    Frames(3);
    // Only 3 of 60 frames have run. Kill(true) moves the target to its end value and calls back
    // within the call itself; the later frames check that it is not called a second time.
    t.Kill(true);
    EXPECT_FLOAT_EQ(o->Position().x, 3);
    EXPECT_EQ(completed, 1);
    Frames(2);
    EXPECT_EQ(completed, 1);
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    // Relies on the Ease values being contiguous from Linear to InOutBack; a curve declared
    // outside that range is not tested.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBack); ++e) {
        EXPECT_NEAR(ApplyEase(static_cast<Ease>(e), 0), 0, 1e-4) << e;
        EXPECT_NEAR(ApplyEase(static_cast<Ease>(e), 1), 1, 1e-4) << e;
    }
}

// ---- routines that wait for tweens ---------------------------------------------------------

class Holder : public Component {};

// The durations are deliberately not whole frames: 0.31 s is 18.6 frames and 0.455 s is 27.3. Time
// left over when one step ends must carry into the next, or the routine would fall behind the
// equivalent sequence.
Routine MoveChain(Object* o, std::vector<bool>* results) {
    results->push_back(co_await Tweens::Move(o, {3, 0, 0}, 0.31f).SetEase(Ease::Linear));
    results->push_back(co_await Tweens::Move(o, {3, 5, 0}, 0.455f).SetEase(Ease::InOutSine));
    TweenSequence& tail = Tweens::Sequence(o);
    tail.Append(Tweens::Scale(o, 2.0f, 0.2f).SetEase(Ease::Linear));
    results->push_back(co_await tail);
}

TEST_F(TweenTest, AnAwaitedChainKeepsTheTimingOfTheSameSequence) {
    Object* bySequence = Object::Create("bySequence");
    Tweens::Sequence(bySequence)
        .Append(Tweens::Move(bySequence, {3, 0, 0}, 0.31f).SetEase(Ease::Linear))
        .Append(Tweens::Move(bySequence, {3, 5, 0}, 0.455f).SetEase(Ease::InOutSine))
        .Append(Tweens::Scale(bySequence, 2.0f, 0.2f).SetEase(Ease::Linear));
    Object* byRoutine = Object::Create("byRoutine");
    std::vector<bool> results;
    Routines::Start(MoveChain(byRoutine, &results), byRoutine->AddComponent<Holder>());
    // The steps total 0.965 s, about 58 frames, so 70 cover the whole chain. Comparing on every
    // frame catches drift at the joins that the final values would hide.
    for (int frame = 0; frame < 70; ++frame) {
        Frames(1);
        SCOPED_TRACE(frame);
        ASSERT_LT(Vec3::Distance(byRoutine->Position(), bySequence->Position()), 1e-4f);
        ASSERT_NEAR(byRoutine->LocalScale().x, bySequence->LocalScale().x, 1e-4f);
    }
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    EXPECT_FLOAT_EQ(byRoutine->LocalScale().x, 2.0f);
}

// Leaves both outputs at the caller's initial values if it is never resumed, which is how the
// owner-destroyed case is recognised.
Routine AwaitOne(Tween* t, int* resumed, bool* completed) {
    *completed = co_await *t;
    ++*resumed;
}

// However the tween ends, the routine goes on once and learns whether it completed; a routine
// whose owner went meanwhile never resumes.
TEST_F(TweenTest, AnAwaitingRoutineLearnsHowTheTweenEnded) {
    enum class End { Completes, Killed, CompletedByKill, TargetDestroyed, EndedBefore, OwnerDestroyed };
    struct Case {
        const char* name;
        End end;
        int resumed;
        bool completed;
    };
    for (Case c : {Case{"completes", End::Completes, 1, true}, Case{"killed", End::Killed, 1, false},
                   Case{"completed by kill", End::CompletedByKill, 1, true},
                   Case{"target destroyed", End::TargetDestroyed, 1, false},
                   Case{"ended before the wait", End::EndedBefore, 1, true},
                   Case{"owner destroyed", End::OwnerDestroyed, 0, false}}) {
        SCOPED_TRACE(c.name);
        // gtest calls SetUp once per test, not per loop pass, so each case resets the world and
        // sets the fixture up again itself.
        Engine::ResetWorld();
        SetUp();
        Object* target = Object::Create("target");
        Object* owner = Object::Create("owner");
        // Auto-kill is off only for the case that ends the tween first, since t must still be
        // there to be awaited afterwards.
        Tween& t = Tweens::Move(target, {1, 0, 0}, 0.5f).SetAutoKill(c.end != End::EndedBefore);
        if (c.end == End::EndedBefore) t.Complete();
        int resumed = 0;
        bool completed = false;
        Routines::Start(AwaitOne(&t, &resumed, &completed), owner->AddComponent<Holder>());
        // Three of the tween's 30 frames, so the switch below acts on a tween still in progress,
        // except where it was completed beforehand.
        Frames(3);
        switch (c.end) {
            case End::Killed: t.Kill(); break;
            case End::CompletedByKill: t.Kill(true); break;
            case End::TargetDestroyed: Object::Destroy(target); break;
            // Owner and target are separate objects, so this removes the waiting routine's owner
            // while the tween's target lives on.
            case End::OwnerDestroyed: Object::Destroy(owner); break;
            default: break;
        }
        // One second outlasts the 0.5 s tween, giving an undisturbed one time to complete and any
        // unwanted second resume time to show.
        Frames(60);
        EXPECT_EQ(resumed, c.resumed);
        EXPECT_EQ(completed, c.completed);
    }
}

}  // namespace
}  // namespace tessera
