/*
 * Turns a refused game-state move into a failure of the running test, unless an
 * ExpectRefusedTransitions is alive to collect it.
 */
#include "support/game_flow_watch.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/enum_util.h"
#include "platform/event.h"

namespace tessera::testing {
namespace {

// Head of a chain linked through outer_, so nested expectations must end in reverse order of
// creation.
ExpectRefusedTransitions* current = nullptr;

}  // namespace

ExpectRefusedTransitions::ExpectRefusedTransitions() : outer_(current) { current = this; }
ExpectRefusedTransitions::~ExpectRefusedTransitions() { current = outer_; }
ExpectRefusedTransitions* ExpectRefusedTransitions::Current() { return current; }

// Listens for the whole run (subscribed when the tests begin, not during static start-up).
class RefusedTransitionWatch : public ::testing::Environment {
public:
    void SetUp() override {
        subscription_ = GameFlow::OnTransitionRefused.Subscribe([](const TransitionRefused& r) {
            if (ExpectRefusedTransitions* expected = ExpectRefusedTransitions::Current()) {
                // Only the innermost expectation records the refusal; outer ones never see it.
                expected->refused_.push_back(r);
                return;
            }
            // Non-fatal: the test runs on, and a second refusal adds a second failure.
            ADD_FAILURE() << "the game refused " << EnumName(r.step) << " from " << EnumName(r.from) << " to "
                          << EnumName(r.to) << ": no row of the game's table of moves takes it";
        });
    }
    void TearDown() override { subscription_.Unsubscribe(); }

private:
    Subscription subscription_;
};

namespace {
// GoogleTest owns the registered environment and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const kWatch = ::testing::AddGlobalTestEnvironment(new RefusedTransitionWatch);
}  // namespace

}  // namespace tessera::testing
