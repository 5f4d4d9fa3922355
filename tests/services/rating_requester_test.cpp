// The review request: when it is asked for (games or days), what is recorded, what is logged.
#include "services/rating_requester.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "platform/services/browser.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "services/review_prompt.h"
#include "support/analytics_recorder.h"
#include "support/game_flow_watch.h"
#include "support/url_opener_stand_in.h"

namespace tessera {
namespace {

// Both steps answer inside the call itself, so a request has run its whole course when the game
// over returns. By default the flow is ready and launches without an error; an empty error string
// stands for success.
struct ScriptedReviewFlow : IReviewFlow {
    bool ready = true;
    std::string launchError;
    int requests = 0;
    void RequestReviewFlow(std::function<void(bool)> done) override {
        // Counted before the answer, so a request to a flow that is not ready counts as well.
        ++requests;
        done(ready);
    }
    void LaunchReviewFlow(std::function<void(const std::string&)> done) override { done(launchError); }
};

class RatingRequesterTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // With these three values gone, each test begins like a fresh install. They must be
        // deleted before the requester starts, because it stores the install time then.
        for (const char* key : {RatingRequester::kInstallTimeKey, RatingRequester::kLastRequestGamesKey,
                                RatingRequester::kLastRequestTimeKey}) {
            Prefs::DeleteKey(key);
        }
        flow = std::make_shared<ScriptedReviewFlow>();
        Object* o = Object::Create("RatingRequester");
        // The object stays inactive while the flow and the clock are put in place, so the
        // requester starts with them already set. Activated first, it could take the install time
        // from the real clock.
        o->SetActive(false);
        requester = o->AddComponent<RatingRequester>();
        requester->reviewFlow = flow;
        // Reads the member at each call, so moving clock forward is enough to let days pass for
        // the requester.
        requester->now = [this] { return clock; };
        o->SetActive(true);
        Frames(1);
    }
    // One game: into play, then over.
    void PlayOneGame() {
        StartPlaying();
        testing::EndTheGame(*gm);
    }
    // A fixed start 20000 whole days after the clock's epoch keeps the day counts independent of
    // when the test runs.
    std::chrono::system_clock::time_point clock{std::chrono::hours(24 * 20000)};
    std::shared_ptr<ScriptedReviewFlow> flow;
    RatingRequester* requester = nullptr;
    std::vector<std::string> logged;
    // Keeps the events whose names begin with playstore, written as the name, a space and the
    // first parameter's value, such as "playstore_rating 2".
    testing::AnalyticsRecorder recorder{[this](const std::string& e, const testing::LoggedParams& p) {
        if (e.rfind("playstore", 0) == 0) logged.push_back(e + " " + (p.empty() ? "" : p[0].second));
    }};
};

TEST_F(RatingRequesterTest, AFreshInstallIsFirstAskedAtTheGameOverAfterTheSecondEntryIntoPlay) {
    EXPECT_FALSE(Prefs::GetString(RatingRequester::kInstallTimeKey).empty()) << "the install time is stored at start";
    PlayOneGame();
    EXPECT_EQ(flow->requests, 0);
    PlayOneGame();
    EXPECT_EQ(RatingRequester::GetGamesPlayed(), 2);
    EXPECT_EQ(flow->requests, 1);
    EXPECT_EQ(logged, (std::vector<std::string>{"playstore_rating 2"}));
    // The fallback -9999 cannot be a real count of games, so it tells "nothing stored" from a
    // stored number.
    EXPECT_EQ(Prefs::GetInt(RatingRequester::kLastRequestGamesKey, -9999), 2);
    // Ten more games until the next request.
    for (int i = 0; i < 9; ++i) PlayOneGame();
    EXPECT_EQ(flow->requests, 1);
    PlayOneGame();
    EXPECT_EQ(flow->requests, 2);
}

TEST_F(RatingRequesterTest, AFailedLaunchIsLoggedAndNotRecordedAnUnavailableFlowIsSilent) {
    flow->launchError = "PLAY_STORE_NOT_FOUND";
    PlayOneGame();
    PlayOneGame();
    EXPECT_EQ(logged, (std::vector<std::string>{"playstore_rating_error PLAY_STORE_NOT_FOUND"}));
    // As the failed launch leaves no record, the ten-game gap does not begin and the third game
    // asks again.
    EXPECT_EQ(Prefs::GetInt(RatingRequester::kLastRequestGamesKey, -9999), -9999);
    flow->launchError.clear();
    flow->ready = false;
    PlayOneGame();
    EXPECT_EQ(flow->requests, 2) << "the next game over asks again";
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(RatingRequesterTest, TimeBasedAsksAfterTheDaysSinceInstallAndSinceTheLastRequest) {
    requester->requestMode = RequestMode::TimeBased;
    PlayOneGame();
    EXPECT_EQ(flow->requests, 0);
    // The install time equals the starting clock. One minute short of 14 days counts as 13 whole
    // days; the two minutes added below make it 14 days and a minute, which is enough.
    clock += std::chrono::hours(24 * 14) - std::chrono::minutes(1);
    PlayOneGame();
    EXPECT_EQ(flow->requests, 0) << "13 whole days";
    clock += std::chrono::minutes(2);
    PlayOneGame();
    EXPECT_EQ(flow->requests, 1);
    EXPECT_FALSE(Prefs::GetString(RatingRequester::kLastRequestTimeKey).empty());
    // The clock has not moved since the request, so the wait now runs from that request and no
    // longer from the install.
    PlayOneGame();
    EXPECT_EQ(flow->requests, 1);
    clock += std::chrono::hours(24 * 14);
    PlayOneGame();
    EXPECT_EQ(flow->requests, 2);
}

// The desktop's own review card: shown at the request, "Rate" opens the store page, "Not now"
// completes; a page that cannot be opened is the launch's error; no address, no request.
TEST_F(RatingRequesterTest, TheReviewCardRatesThroughTheBrowserOrIsPutOff) {
    auto opener = testing::UrlOpenerStandIn::Install();
    std::vector<std::string>& opened = opener->opened;
    bool& opens = opener->opens;
    auto prompt = std::make_shared<ReviewPrompt>("https://store.example/tessera");
    requester->reviewFlow = prompt;
    // Looks the button up afresh at each click, since every request brings a new card. A failed
    // check leaves only this lambda, not the test.
    auto click = [&](const char* name) {
        Object* o = prompt->Current() ? prompt->Current()->FindDeep(name) : nullptr;
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<UIButton>()->onClick.Raise();
        Frames(1);
    };
    struct Case {
        const char* button;
        bool opens;
        std::string logged;
        size_t opened;
    };
    for (const Case& c : {Case{"ReviewRateButton", true, "playstore_rating 2", 1},
                          Case{"ReviewNotNowButton", true, "playstore_rating 2", 0},
                          Case{"ReviewRateButton", false, "playstore_rating_error STORE_PAGE_NOT_OPENED", 1}}) {
        SCOPED_TRACE(std::string(c.button) + (c.opens ? "" : " (page not opened)"));
        // Both counters go back to nothing, so two games again reach the first request and the
        // logged value is 2 in each row.
        Prefs::DeleteKey(GameManager::kGamesPlayedKey);
        Prefs::DeleteKey(RatingRequester::kLastRequestGamesKey);
        logged.clear();
        opened.clear();
        opens = c.opens;
        PlayOneGame();
        PlayOneGame();
        ASSERT_NE(prompt->Current(), nullptr);
        EXPECT_NE(prompt->Current()->FindDeep("Title")->GetComponent<UILabel>()->text.find("Enjoying Tessera?"), std::string::npos);
        // Choosing stars does not close the card; the button after it ends the request, whichever
        // of the two it is.
        click("Star4");
        EXPECT_EQ(prompt->Stars(), 4);
        click(c.button);
        EXPECT_EQ(prompt->Current(), nullptr);
        EXPECT_EQ(logged, (std::vector<std::string>{c.logged}));
        EXPECT_EQ(opened.size(), c.opened);
        if (!opened.empty()) EXPECT_EQ(opened[0], "https://store.example/tessera");
    }
    Services::SetUrlOpener(nullptr);

    requester->reviewFlow = std::make_shared<ReviewPrompt>("");
    // The same two games led to a request in the rows above, so the silence here is due to the
    // prompt and not to the game count.
    Prefs::DeleteKey(GameManager::kGamesPlayedKey);
    Prefs::DeleteKey(RatingRequester::kLastRequestGamesKey);
    logged.clear();
    PlayOneGame();
    PlayOneGame();
    EXPECT_TRUE(logged.empty()) << "no store page: nothing to ask for";
}

}  // namespace
}  // namespace tessera
