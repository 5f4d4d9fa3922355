// Every test fails where the board model and the cells and squares that show it come apart: the
// controller compares them after each drop and each clear, and says so through this event.
#include <gtest/gtest.h>

#include <string>

#include "game/game_manager.h"

namespace {

class BoardViewsAgree : public ::testing::Environment {
public:
    void SetUp() override {
        subscription_ = tessera::GameManager::OnBoardViewsDisagree.Subscribe(
            [](const std::string& why) { ADD_FAILURE() << "the board model and its views disagree after " << why; });
    }
    void TearDown() override { subscription_.Unsubscribe(); }

private:
    tessera::Subscription subscription_;
};

[[maybe_unused]] ::testing::Environment* const kBoardViews = ::testing::AddGlobalTestEnvironment(new BoardViewsAgree);

}  // namespace
