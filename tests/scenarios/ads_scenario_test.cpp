// Rewarded videos and the break before a game, end to end on the desktop ad network: real loads
// that take time, a video on show over the game, reports from the network's thread.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ad_events.h"
#include "platform/services/desktop_ad_network.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "services/ad_displayer.h"
#include "services/ads_break_dialog.h"
#include "shell/ingame/ingame_fixture.h"
#include "shell/rewarded_ads.h"
#include "game/tutorial_progress.h"
#include "support/analytics_recorder.h"

namespace tessera {
namespace {

// The desktop network, with the loads it was asked for counted by format.
class CountingAds final : public IAdClient {
public:
    // Takes the options by value and builds the real network from them. Every call is forwarded to
    // it, so ads load, show and close as they do without the counter.
    explicit CountingAds(DesktopAdNetwork::Options o) : inner_(std::make_shared<DesktopAdNetwork>(o)) {}
    void Initialize() override { inner_->Initialize(); }
    std::shared_ptr<IRewardedAd> LoadRewardedAd(AdFormat f, const std::string& unit, RewardedAdCallbacks c) override {
        // Counted before the request is passed on, so a load that ends without an ad counts as
        // well.
        ++loads[f];
        return inner_->LoadRewardedAd(f, unit, std::move(c));
    }
    void Pump(double now, bool wait) override { inner_->Pump(now, wait); }
    bool IsShowing() const override { return inner_->IsShowing(); }
    bool FinishShowing() override { return inner_->FinishShowing(); }
    bool CloseShowing() override { return inner_->CloseShowing(); }
    bool ShowingEnded() const override { return inner_->ShowingEnded(); }
    // Reading a format that was never requested through operator[] gives 0 and adds an entry for
    // it.
    std::map<AdFormat, int> loads;

private:
    std::shared_ptr<DesktopAdNetwork> inner_;
};

// A first game: through the loading screen (where the ads start loading) and the menu.
constexpr const char* kFirstGame = "mode Match3\nwait 2\n";

// Fixture that records what the ads do in two lists: events holds analytics lines, outcomes holds
// the started, complete and skipped reports in the order they arrive. Tests drive the app with
// scripts and compare both lists afterwards. After a restart, Watch() has to be called again to
// begin with empty lists.
class AdsScenarioTest : public testing::InGameTest {
protected:
    // Set in the constructor because gtest calls SetUp after it, so the fill is already chosen
    // when the base fixture's SetUp runs.
    AdsScenarioTest() { adNetwork.fill = AdFill::fill; }
    void SetUp() override {
        InGameTest::SetUp();
        Watch();
    }
    // Analytics as "name value" (first parameter) and the outcome events.
    void Watch() {
        events.clear();
        outcomes.clear();
        // The old recorder is destroyed first. Assigning the new one directly would construct it
        // while the old one still existed, and for a moment there would be two.
        recorder.reset();
        recorder = std::make_unique<testing::AnalyticsRecorder>([this](const std::string& e, const testing::LoggedParams& p) {
            // Only the value of the first parameter is kept, without its key, as in "revive
            // WATCH_ADS". An event with no parameters is recorded as its bare name.
            events.push_back(e + (p.empty() ? "" : " " + p.front().second));
        });
        // Drops the subscriptions of an earlier Watch(). Without this, a second call would record
        // each outcome twice.
        subs.Clear();
        subs += AdEvents::OnRewardedVideoShowStarted.Subscribe([this](REWARDED_ADS p) { outcomes.push_back("started " + EnumName(p)); });
        subs += AdEvents::OnRewardedVideoComplete.Subscribe(
            [this](REWARDED_ADS p, std::optional<Reward>) { outcomes.push_back("complete " + EnumName(p)); });
        subs += AdEvents::OnRewardedVideoSikped.Subscribe([this](REWARDED_ADS p) { outcomes.push_back("skipped " + EnumName(p)); });
    }
    // Restarts on a network that counts its loads.
    CountingAds* RestartCounting(AdFill fill) {
        auto counting = std::make_shared<CountingAds>([fill] {
            DesktopAdNetwork::Options o;
            o.fill = fill;
            return o;
        }());
        // The counter is installed after the restart, so loads requested while the app restarts
        // are not in its figures.
        Restart();
        Services::SetAds(counting);
        Watch();
        // The pointer does not own the client. It can be used only as long as the services hold on
        // to the client.
        return counting.get();
    }
    // Counts exact matches of the whole line, so name, space and value must all agree. Each
    // comparison adds 0 or 1.
    int Logged(const std::string& line) const {
        int n = 0;
        for (const std::string& e : events) n += e == line;
        return n;
    }
    AdDisplayer* Ads() const { return AdDisplayer::Instance(); }
    bool VideoUp() const { return Services::Ads().IsShowing(); }
    AdsBreakRewardedInterstitialDialog* Break() const {
        for (auto* d : Scene::Current().FindAll<AdsBreakRewardedInterstitialDialog>(false)) {
            // A closed break may still be found in the scene until its queued destruction happens.
            // Skipping it makes Break() null as soon as the dialog is on its way out.
            if (!d->GetObject()->IsDestroyQueued()) return d;
        }
        return nullptr;
    }
    // Leaves the game waiting at the revive dialog with no coins and a video ready. A failed
    // ASSERT here returns from this helper only, and the calling test carries on, so callers check
    // the button or dialog before using it.
    void ReachReviveWithVideo() {
        UseReviveConfig();
        StartGame("Match3");
        SetCoins(0);
        ASSERT_TRUE(RunUntil([this] { return Ads()->IsRewardedAdReady(); }, 3));
        ASSERT_TRUE(RunOutOfMovesToRevive());
    }

    SubscriptionBag subs;
    std::unique_ptr<testing::AnalyticsRecorder> recorder;
    std::vector<std::string> events;
    std::vector<std::string> outcomes;
};

TEST_F(AdsScenarioTest, ReviveByVideoStopsTheCountdownRevivesWhenWatchedAndCountsAgainWhenSkipped) {
    ReachReviveWithVideo();
    RunScript("wait 1.5\n");
    ASSERT_NE(UI("ReviveVideoButton"), nullptr) << "a loaded video pays for the revive";
    RunScript("tap ReviveVideoButton\nframes 2\n");
    ASSERT_TRUE(VideoUp());
    EXPECT_FALSE(Revive()->IsCountingDown()) << "the countdown stops when the video starts";
    RunScript("wait 3\n");
    EXPECT_TRUE(VideoUp()) << "the video plays over the dialog; no countdown ends the game meanwhile";
    EXPECT_EQ(Game()->GetGameState(), GameState::PreGameOverWaitForRevive);

    RunScript("ad skip\n");
    ASSERT_NE(Revive(), nullptr);
    EXPECT_TRUE(Revive()->IsCountingDown()) << "a skip starts the countdown again";
    // The count is back at 5: the 1.5 seconds waited before the tap are not taken off it.
    EXPECT_EQ(Revive()->ShownNumber(), 5);
    EXPECT_EQ(Logged("skiped_rv revive"), 1);

    // The next video loads; watched to the end, it revives.
    ASSERT_TRUE(RunUntil([this] { return UI("ReviveVideoButton") != nullptr; }, 3));
    RunScript("tap ReviveVideoButton\nframes 2\nad watch\n");
    // The list covers both shows since SetUp, so it also proves that the skipped video reported no
    // completion and the watched one no skip.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"started REVIVE", "skipped REVIVE", "started REVIVE", "complete REVIVE"}));
    EXPECT_EQ(Logged("revive WATCH_ADS"), 1);
    EXPECT_EQ(Logged("watched_rv revive"), 1);
    ASSERT_TRUE(RunUntil([this] { return Game()->GetGameState() == GameState::Playing; }, 2));
    EXPECT_EQ(Revive(), nullptr);
}

TEST_F(AdsScenarioTest, WithNoVideoLoadedNothingShowsTheMissIsLoggedOnceAndANewLoadStarts) {
    CountingAds* ads = RestartCounting(AdFill::nofill);
    RunScript(kFirstGame);  // the loads fail
    ASSERT_FALSE(Ads()->IsRewardedAdReady());
    // Taken after the first loads have failed, so the difference checked below comes only from the
    // attempt to show.
    const int before = ads->loads[AdFormat::Rewarded];
    Ads()->ShowRewardedAds(REWARDED_ADS::ROTATE, std::nullopt);
    RunScript("frames 3\n");
    EXPECT_EQ(Logged("ad_rewardedad_no_fill rotate"), 1);
    EXPECT_TRUE(outcomes.empty()) << "no show-started event";
    EXPECT_FALSE(VideoUp());
    EXPECT_EQ(ads->loads[AdFormat::Rewarded], before + 1) << "a new load starts";

    // A control marked to hide without a video is hidden; an unmarked one stays.
    Canvas* canvas = CreateUICanvas("AdControls", 30);
    Object* hiding = CreateUIObject("HidingVideoButton", canvas->GetObject());
    Object* staying = CreateUIObject("StayingVideoButton", canvas->GetObject());
    // The component is added while the object is inactive, so its flag is already set when
    // SetActive(true) brings it to life.
    hiding->SetActive(false);
    hiding->AddComponent<RewardedAds>()->disableIfNoAdsAvailable = true;
    staying->AddComponent<RewardedAds>();
    hiding->SetActive(true);
    Frames(1);
    EXPECT_FALSE(hiding->ActiveSelf());
    EXPECT_TRUE(staying->ActiveSelf());
}

TEST_F(AdsScenarioTest, TheBreakBeforeAGameCountsDownPlaysTheInterstitialPaysAndThenStartsTheGame) {
    UseConfig([](RemoteConfig& r) {
        r.GamesHasToPlayToShowAds = 2;
        r.RewardedInterstitialReward = Reward(RewardType::COINS, 20);
    });
    // With 0 games played against a threshold of 2, the first game is below the limit for a break.
    Prefs::SetInt(GameManager::kGamesPlayedKey, 0);
    RunScript(kFirstGame);
    ASSERT_TRUE(Ads()->IsRewardedInterstitialAdReady());

    // Too few games played, or a tutorial pending: no break, the game starts at once.
    Prefs::SetInt(GameManager::kGamesPlayedKey, 1);
    Game()->RestartGame(0);
    RunScript("wait 0.5\n");
    EXPECT_EQ(Break(), nullptr);
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    // 5 is past the threshold of 2, so the pending tutorial is the only thing left to hold the
    // break back.
    Prefs::SetInt(GameManager::kGamesPlayedKey, 5);
    TutorialProgress::Get().UseForTests({});
    Game()->RestartGame(0);
    RunScript("wait 0.5\n");
    EXPECT_EQ(Break(), nullptr) << "a tutorial is pending";
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    TutorialProgress::Get().UseForTests(TutorialProgress::AllSteps());

    // Enough games: the break counts 3, 2, 1, 0, then the interstitial plays.
    Game()->RestartGame(0);
    ASSERT_TRUE(RunUntil([this] { return Break() != nullptr; }, 2));
    ASSERT_TRUE(RunUntil([this] { return Ads()->IsRewardedInterstitialAdReady(); }, 3));
    EXPECT_NE(Game()->GetGameState(), GameState::Playing) << "the game waits for the break";
    std::vector<int32_t> shown;
    // Ends when the video appears or the break goes away. The limit on the app's clock keeps a
    // stuck countdown from looping forever.
    while (Break() && !VideoUp() && Time::time() < 60) {
        const int32_t n = Break()->ShownNumber();
        // Keeps each number once while it stays on show and ignores negative readings: frames
        // reading 3, 3, 2, 2, 1, 0 give 3, 2, 1, 0.
        if (n >= 0 && (shown.empty() || shown.back() != n)) shown.push_back(n);
        Frames(1);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 2, 1, 0}));
    ASSERT_TRUE(VideoUp());
    EXPECT_EQ(Logged("ad_rv_int_show Match3"), 1);
    // Read while the video is still up, before anything can be paid for it.
    const int32_t coins = Coins();
    RunScript("ad watch\nframes 2\n");
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing) << "the game starts once the ad is dismissed";
    EXPECT_EQ(Coins(), coins) << "the reward comes with the coin animation";
    RunScript("wait 2.5\n");
    EXPECT_EQ(Coins(), coins + 20);
    RunScript("wait 3\n");
    EXPECT_EQ(Coins(), coins + 20) << "paid once";
    EXPECT_EQ(Break(), nullptr);
}

TEST_F(AdsScenarioTest, ABreakClosedDuringItsCountdownStartsTheGameWithoutAnAd) {
    UseConfig([](RemoteConfig& r) { r.GamesHasToPlayToShowAds = 0; });
    RunScript("mode MatchLine\nwait 2\n");
    ASSERT_TRUE(Ads()->IsRewardedInterstitialAdReady());
    const int32_t coins = Coins();
    Game()->RestartGame(0);
    RunScript("wait 1.5\n");
    ASSERT_NE(Break(), nullptr);
    RunScript("tap AdsBreakCloseButton\nframes 3\n");
    EXPECT_EQ(Break(), nullptr);
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    // Longer than what is left of a count from 3, so an ad still scheduled by the closed break
    // would have appeared by now.
    RunScript("wait 4\n");
    EXPECT_FALSE(VideoUp()) << "no ad after the break was closed";
    EXPECT_EQ(Logged("ad_rv_int_show MatchLine"), 0);
    EXPECT_EQ(Coins(), coins);
}

TEST_F(AdsScenarioTest, AWatchedVideoPaysOnceWhateverTheOrderOfItsReportsOrALossOfFocusBetween) {
    struct Case {
        const char* name;
        bool rewardAfterClose;
        const char* between;  // script run between the end of the video and its close
    };
    const Case cases[] = {{"earned, then closed", false, ""},
                          {"closed, then earned", true, ""},
                          {"focus lost between", false, "app background\nframes 3\napp foreground\nframes 2\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adNetwork.rewardAfterClose = c.rewardAfterClose;
        Restart();
        // Empties the lists for each case, since the size check at the end counts the outcomes of
        // this case alone.
        Watch();
        RunScript(kFirstGame);
        ASSERT_TRUE(RunUntil([this] { return Ads()->IsRewardedAdReady(); }, 3));
        Ads()->ShowRewardedAds(REWARDED_ADS::COINS, Reward(RewardType::COINS, 40));
        ASSERT_TRUE(VideoUp());
        // The end and the close are triggered separately, instead of with "ad watch", so that the
        // case's script can run between them.
        Services::Ads().FinishShowing();
        RunScript(std::string("frames 2\n") + c.between);
        Services::Ads().CloseShowing();
        RunScript("frames 6\n");
        EXPECT_EQ(outcomes, (std::vector<std::string>{"started COINS", "complete COINS"}));

        // The next video, skipped, is a skip: nothing of the last one carries over.
        ASSERT_TRUE(RunUntil([this] { return Ads()->IsRewardedAdReady(); }, 3));
        Ads()->ShowRewardedAds(REWARDED_ADS::COINS, Reward(RewardType::COINS, 40));
        RunScript("frames 2\nad skip\nframes 3\n");
        EXPECT_EQ(outcomes.back(), "skipped COINS");
        // Started and complete for the first video, started and skipped for the second. The last
        // entry alone would not reveal an extra completion before it.
        EXPECT_EQ(outcomes.size(), 4u);
    }
}

}  // namespace
}  // namespace tessera
