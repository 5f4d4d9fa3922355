/*
 * Checks who gets called when listeners come and go, including in the middle of a raise.
 * Subscribe() returns a Subscription that keeps the listener attached until it is unsubscribed or
 * destroyed, so each test controls listeners through the lifetime of these objects. Either side
 * may go first: the event may die before its subscription.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessera {
namespace {

TEST(EventTest, ListenersRunInSubscriptionOrderAndStopWhenSubscriptionDies) {
    Event<int> e;
    std::vector<int> seen;
    // Each entry is the raised value times ten plus the listener's number: raising 1 gives 11 and
    // 12, and raising 2 gives only 21 once b is gone.
    Subscription a = e.Subscribe([&](int v) { seen.push_back(v * 10 + 1); });
    {
        Subscription b = e.Subscribe([&](int v) { seen.push_back(v * 10 + 2); });
        e.Raise(1);
    }
    e.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{11, 12, 21}));
}

TEST(EventTest, UnsubscribingDuringRaiseDoesNotBreakTheRaise) {
    Event<> e;
    std::vector<int> seen;
    // Declared before the lambdas so that the first listener can capture its own subscription and
    // the third one by reference.
    Subscription first, second, third;
    first = e.Subscribe([&] {
        seen.push_back(1);
        first.Unsubscribe();   // itself
        third.Unsubscribe();   // a later one: must not be called in this raise
    });
    second = e.Subscribe([&] { seen.push_back(2); });
    third = e.Subscribe([&] { seen.push_back(3); });
    e.Raise();
    e.Raise();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST(EventTest, ListenerAddedDuringRaiseRunsFromTheNextRaise) {
    Event<> e;
    int late = 0;
    std::vector<Subscription> subs;
    subs.push_back(e.Subscribe([&] {
        // The size check lets only the first raise add a listener; otherwise every raise would add
        // one more.
        if (subs.size() < 2) subs.push_back(e.Subscribe([&] { ++late; }));
    }));
    e.Raise();
    EXPECT_EQ(late, 0);
    e.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventTest, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        auto e = std::make_unique<Event<int>>();
        s = e->Subscribe([](int) {});
        EXPECT_TRUE(s.Active());
    }
    EXPECT_FALSE(s.Active());
    s.Unsubscribe();
}

TEST(EventTest, RaisingAnEmptyEventDoesNothing) {
    Event<int, float> e;
    e.Raise(1, 2.0f);
    EXPECT_EQ(e.ListenerCount(), 0u);
}

}  // namespace
}  // namespace tessera
