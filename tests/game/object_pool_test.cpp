/*
 * Drives ObjectPoolingManager and PoolObject in an engine world whose time moves on through
 * Frames, at 60 frames a second. MakePool puts a manager on a new root with the factories Blob and
 * Flash; the tests take objects with Get, hand them back and read the queues. PutBack queues an
 * object at once, while ReturnToPool acts on a later frame even for a zero delay, so a test must
 * run frames before it checks the outcome.
 */
#include "game/object_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;

Object* Blob(Object* parent) {
    Object* o = Object::Create("Blob", parent);
    o->SetActive(false);
    o->AddComponent<SpriteRenderer>("white");
    return o;
}

// Built inactive, so the return that PoolObject schedules on activation first starts when a test
// calls SetActive(true). The last two arguments are the delay in seconds and whether activation
// schedules the return.
Object* Flash(Object* parent) {
    Object* o = Object::Create("Flash", parent);
    o->SetActive(false);
    o->AddComponent<PoolObject>(ObjectPoolType::MINO_CLEAR_PARTICLE, 0.5f, true);
    return o;
}

class ObjectPoolTest : public EngineTest {
protected:
    // The counts are the objects made up front; with 0 the first Get has to build one. Other kinds
    // have no row, which is why Get gives null for COIN_ANIM_PREFAB below.
    ObjectPoolingManager* MakePool(int blobs, int flashes = 0) {
        root = Object::Create("Pool");
        return root->AddComponent<ObjectPoolingManager>(std::vector<ObjectToPool>{
            {ObjectPoolType::SCORE_GRATITUDE, &Blob, blobs, {}},
            {ObjectPoolType::MINO_CLEAR_PARTICLE, &Flash, flashes, {}},
        });
    }
    Object* root = nullptr;
};

TEST_F(ObjectPoolTest, CreatesInitialObjectsInactiveNumberedUnderThePool) {
    ObjectPoolingManager* pool = MakePool(3);
    EXPECT_EQ(ObjectPoolingManager::Instance(), pool);
    ASSERT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 3u);
    std::vector<std::string> names;
    for (const Ref<Object>& o : pool->objectPoolDic[ObjectPoolType::SCORE_GRATITUDE]) {
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_EQ(o->Parent(), root);
        names.push_back(o->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Blob0", "Blob1", "Blob2"}));
}

// A queue holds at most 100 objects. With 99 waiting, the returned one becomes the 100th and is
// kept inactive; with 100 waiting it is destroyed and the count stays at 100.
TEST_F(ObjectPoolTest, FullQueueDestroysTheNextReturnedObject) {
    struct Case {
        int waiting;
        bool kept;
    };
    for (Case c : {Case{99, true}, Case{100, false}}) {
        SCOPED_TRACE(c.waiting);
        // Drops the previous case's pool first, because a second manager removes itself while
        // another is in place.
        Engine::ResetWorld();
        ObjectPoolingManager* pool = MakePool(c.waiting);
        Ref<Object> extra = Blob(nullptr);
        extra->SetActive(true);
        pool->ReturnToPool(ObjectPoolType::SCORE_GRATITUDE, extra.get(), 0);
        Frames(1);
        EXPECT_EQ(static_cast<bool>(extra), c.kept);
        EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 100u);
        if (c.kept) {
            EXPECT_FALSE(extra->ActiveSelf());
        }
    }
}

TEST_F(ObjectPoolTest, ReturnsAfterTheDelayAndAZeroDelayWaitsForTheNextFrame) {
    ObjectPoolingManager* pool = MakePool(0);
    struct Case {
        float delay;
        int framesStillOut;  // frames after which it is still out
    };
    // 0.25 s is 15 frames: still out after 14, back after one more. A zero delay is out after 0
    // frames and back after 1.
    for (Case c : {Case{0.0f, 0}, Case{0.25f, 14}}) {
        SCOPED_TRACE(c.delay);
        Object* o = pool->Get(ObjectPoolType::SCORE_GRATITUDE);
        o->SetActive(true);
        pool->ReturnToPool(ObjectPoolType::SCORE_GRATITUDE, o, c.delay);
        EXPECT_TRUE(o->ActiveSelf()) << "never back in the same call";
        EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 0u);
        Frames(c.framesStillOut);
        EXPECT_TRUE(o->ActiveSelf());
        Frames(1);
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 1u);
        // Takes the object out again, so the next case also starts with an empty queue.
        EXPECT_EQ(pool->Get(ObjectPoolType::SCORE_GRATITUDE), o);
    }
}

// The queue still has an entry for an object destroyed from outside. Get discards the dead entry,
// finds nothing else waiting and builds a new object.
TEST_F(ObjectPoolTest, EmptyOrStaleQueueYieldsANewInactiveObject) {
    ObjectPoolingManager* pool = MakePool(1);
    Ref<Object> first = pool->objectPoolDic[ObjectPoolType::SCORE_GRATITUDE].front().get();
    Object::Destroy(first.get());
    Frames(1);
    Object* fresh = pool->Get(ObjectPoolType::SCORE_GRATITUDE);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first.get());
    EXPECT_FALSE(fresh->ActiveSelf());
    EXPECT_EQ(fresh->Name(), "Blob0");  // numbered with the queue's length, now 0
    Object* another = pool->Get(ObjectPoolType::SCORE_GRATITUDE);
    EXPECT_NE(another, fresh);
    EXPECT_EQ(pool->Get(ObjectPoolType::COIN_ANIM_PREFAB), nullptr) << "a kind without a row";
}

TEST_F(ObjectPoolTest, ReturningTwiceQueuesOnceAndMissingObjectsAreIgnored) {
    ObjectPoolingManager* pool = MakePool(0);
    Object* o = pool->Get(ObjectPoolType::SCORE_GRATITUDE);
    pool->ReturnToPool(ObjectPoolType::SCORE_GRATITUDE, o, 0);
    pool->ReturnToPool(ObjectPoolType::SCORE_GRATITUDE, o, 0);
    pool->ReturnToPool(ObjectPoolType::SCORE_GRATITUDE, nullptr, 0);
    Frames(2);
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 1u);
}

// Put back early and handed out again before a deferred return came due: the return was for the
// first use, and must not take the object from its new one.
TEST_F(ObjectPoolTest, ADeferredReturnLeavesAnObjectHandedOutAgainMeanwhile) {
    ObjectPoolingManager* pool = MakePool(0);
    Object* o = pool->Get(ObjectPoolType::SCORE_GRATITUDE);
    o->SetActive(true);
    pool->ReturnToPool(ObjectPoolType::SCORE_GRATITUDE, o, 0.2f);
    pool->PutBack(ObjectPoolType::SCORE_GRATITUDE, o);
    ASSERT_EQ(pool->Get(ObjectPoolType::SCORE_GRATITUDE), o);
    o->SetActive(true);
    // The first return was due after 12 frames (0.2 s), so 20 frames go well past it.
    Frames(20);
    EXPECT_TRUE(o->ActiveSelf()) << "still in its second use";
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 0u);
    // Its own later return still works.
    pool->ReturnToPool(ObjectPoolType::SCORE_GRATITUDE, o, 0.2f);
    Frames(20);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 1u);
}

// Destroying a parent takes its children with it, so a queued object left under holder would die
// too. Getting the same pointer back shows that the return moved it out from under holder.
TEST_F(ObjectPoolTest, ReturnedObjectGoesHomeSoItsLastHolderCannotTakeItDown) {
    ObjectPoolingManager* pool = MakePool(0);
    Object* o = pool->Get(ObjectPoolType::SCORE_GRATITUDE);
    Object* holder = Object::Create("Holder");
    o->SetParent(holder);
    pool->ReturnToPool(ObjectPoolType::SCORE_GRATITUDE, o, 0);
    Frames(1);
    Object::Destroy(holder);
    Frames(1);
    EXPECT_EQ(pool->Get(ObjectPoolType::SCORE_GRATITUDE), o);
}

// The later manager is gone after one frame and Instance still names the first, so a duplicate
// cannot take over.
TEST_F(ObjectPoolTest, SecondPoolRemovesItself) {
    ObjectPoolingManager* first = MakePool(0);
    Ref<ObjectPoolingManager> second = Object::Create("Pool2")->AddComponent<ObjectPoolingManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(ObjectPoolingManager::Instance(), first);
}

TEST_F(ObjectPoolTest, PoolObjectGoesBackByItselfAndAReuseIsNotCutShort) {
    ObjectPoolingManager* pool = MakePool(0, 1);
    // An effect the caller only activates goes back after its delay (0.5 s = 30 frames).
    Object* flash = pool->Get(ObjectPoolType::MINO_CLEAR_PARTICLE);
    flash->SetActive(true);
    Frames(29);
    EXPECT_TRUE(flash->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(flash->ActiveSelf());
    // Handed back early by someone else and reused at once: the first activation's schedule
    // (due 30 frames after it) must not cut the second use short.
    ASSERT_EQ(pool->Get(ObjectPoolType::MINO_CLEAR_PARTICLE), flash);
    flash->SetActive(true);
    // Counted from the activation above, the early return comes at frame 10 and the second use is
    // due back at frame 40. The check at frame 35 is past the first schedule's frame 30, and the
    // last one, at frame 41, is past the second's.
    Frames(10);
    pool->PutBack(ObjectPoolType::MINO_CLEAR_PARTICLE, flash);
    ASSERT_EQ(pool->Get(ObjectPoolType::MINO_CLEAR_PARTICLE), flash);
    flash->SetActive(true);
    Frames(25);
    EXPECT_TRUE(flash->ActiveSelf());
    Frames(6);
    EXPECT_FALSE(flash->ActiveSelf());

    // EnableAndSetActive on an object that does not return on activation.
    Object* blob = pool->Get(ObjectPoolType::SCORE_GRATITUDE);
    // With false, activation alone schedules nothing; EnableAndSetActive activates the object and
    // also starts its return, 12 frames on for 0.2 s.
    auto* po = blob->AddComponent<PoolObject>(ObjectPoolType::SCORE_GRATITUDE, 0.2f, false);
    po->EnableAndSetActive();
    EXPECT_TRUE(blob->ActiveSelf());
    Frames(14);
    EXPECT_FALSE(blob->ActiveSelf());
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 1u);
}

}  // namespace
}  // namespace tessera
