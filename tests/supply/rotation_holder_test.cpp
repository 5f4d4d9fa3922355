// The rotate button on the game scene: free rotations, buying with coins, videos, rotate mode
// ending with a drag, icons filling the progress into a rotation, badges, tutorials.
#include "support/fake_rewarded_videos.h"
#include "supply/rotation_holder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "game/ad_events.h"
#include "game/coin_events.h"
#include "game/power_up_events.h"
#include "platform/scene/camera.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "play/score_manager.h"
#include "platform/services/device_info.h"
#include "platform/services/services.h"
#include "scenarios/game_scenario_fixture.h"
#include "support/wired_stand_ins.h"

namespace tessera {
namespace {

using testing::GameScenarioTest;
using testing::HookedScenarioTest;

// The app's coins, with what is spent recorded.
class RecordingWallet : public testing::WalletStandIn {
public:
    int64_t Balance() const { return Coins(); }
    // Reaches the amount by adding or removing the difference: going from 100 to 29 removes 71,
    // and an equal amount does nothing. A failed ASSERT here ends only this method, not the test
    // that called it.
    void Set(int64_t n) {
        const int64_t now = Balance();
        if (n > now) Before().AddCoins(n - now, "TEST");
        if (n < now) Before().RemoveCoins(now - n, "TEST");
        ASSERT_EQ(Balance(), n);
    }
};

// A device whose network the test switches on and off.
class SwitchableNetwork : public DesktopDeviceInfo {
public:
    explicit SwitchableNetwork(const bool& online) : online_(online) {}
    bool IsNetworkReachable() override { return online_; }

private:
    // Refers to the caller's flag instead of copying it, so flipping the flag changes the next
    // answer. The flag must outlive this object.
    const bool& online_;
};

// Steers the wallet, the videos and the network of the rotate button, and records what each press
// spends, asks for and logs.
class RotationHolderTest : public HookedScenarioTest {
protected:
    // Every boot fills the hooks afresh: take the ones these tests steer.
    void AfterBoot() override {
        HookedScenarioTest::AfterBoot();
        wallet.Install();
        // A test may restart the app for each of its cases, so the records are emptied here and
        // one case cannot see another's.
        videos.clear();
        wallet.removed.clear();
        fakeVideos.Install();
        // Asking for a video only notes its placement. No completion follows, so a test that wants
        // the reward raises that event itself.
        fakeVideos.show = [this](REWARDED_ADS placement, std::optional<Reward>) { videos.push_back(placement); };
        // Reads the member at every call, so a test can change it at any moment without installing
        // the fake again.
        fakeVideos.ready = [this] { return videoReady; };
        fakeVideos.loads = 0;
        Services::SetDeviceInfo(std::make_shared<SwitchableNetwork>(online));
        RecordAnalytics();
    }
    // The in-game screen's button, or one of our own until that screen exists.
    RotationHolder* Button() {
        // Returns the existing button if there is one. Otherwise it builds one on a canvas of its
        // own and runs a frame before handing it out.
        if (!RotationHolder::Instance()) {
            Canvas* canvas = CreateUICanvas("RotateTestCanvas", 20);
            RotationHolderTemplate(canvas->GetObject());
            Frames(1);
        }
        return RotationHolder::Instance();
    }
    // A missing object counts as not shown, so callers need no null check of their own.
    bool Shown(const Ref<Object>& o) const { return o && o->ActiveSelf(); }
    // Counts the events that equal the line exactly, so the source and the total in it must both
    // match.
    int Logged(const std::string& line) const {
        int n = 0;
        for (const std::string& e : events) n += e == line;
        return n;
    }

    void TearDown() override {
        HookedScenarioTest::TearDown();
        // The device info refers to this fixture's flag, so it is taken out before the fixture is
        // destroyed.
        Services::SetDeviceInfo(nullptr);
    }
    // What was spent, by sink.
    std::vector<std::string> Sinks() const {
        std::vector<std::string> out;
        for (const auto& p : wallet.removed) out.push_back(p.text);
        return out;
    }

    RecordingWallet wallet;
    std::vector<REWARDED_ADS> videos;
    bool videoReady = false;
    bool online = true;
    testing::FakeRewardedVideos fakeVideos;
};

TEST_F(RotationHolderTest, ThreeFreePressesThenTheFourthBuysWithCoinsOrAsksForAVideo) {
    struct Case {
        const char* name;
        bool buyingEnabled;
        int64_t balance;
        bool buys;
    };
    // The price is 30: 100 coins pay it and leave 70, and 29 fall one short. With buying switched
    // off even 1000 coins are left alone, and the press asks for a video instead.
    for (const Case& c : std::vector<Case>{{"affordable", true, 100, true},
                                           {"one coin short", true, 29, false},
                                           {"buying switched off", false, 1000, false}}) {
        SCOPED_TRACE(c.name);
        RestartApp();
        UseConfig([&](RemoteConfig& rc) {
            rc.BuyRotateFromCoinsEnabled = c.buyingEnabled;
            rc.RotateBuyCoinCost = 30;
        });
        RunScript("mode MatchLine\nwait 3\n");
        RotationHolder* r = Button();
        ASSERT_NE(r, nullptr);
        wallet.Set(c.balance);
        EXPECT_EQ(r->RotateUsesLeft, 3);
        EXPECT_EQ(r->parts.usesLeftText->text, "3");
        for (int i = 0; i < 3; ++i) {
            // Deals three new pieces each round, so slot 0 has one to drag.
            RunScript("deal 0 0 0\ntap RotateButton\n");
            EXPECT_TRUE(r->canRotate);
            EXPECT_EQ(r->RotateUsesLeft, 2 - i);
            // Called directly because the button is not interactable during rotate mode. The
            // handler itself must ignore the second press.
            r->OnClickRotate();  // rotate mode is on: nothing more is spent
            EXPECT_EQ(r->RotateUsesLeft, 2 - i);
            // The single squares go to rows 0, 2 and 4 of column 0, so no drag meets a cell that
            // an earlier one filled.
            RunScript("drag slot 0 to cell " + std::to_string(2 * i) + " 0\nwait 0.5\n");
            EXPECT_FALSE(r->canRotate) << "the drag ends rotate mode";
        }
        EXPECT_EQ(Logged("rotate_sink source=FREE total_free_rotates=0"), 1);
        EXPECT_EQ(r->parts.usesLeftText->text, "0");
        // Forgets earlier changes to the wallet, so the sinks checked below belong to the fourth
        // press alone.
        wallet.removed.clear();
        RunScript("tap RotateButton\n");
        EXPECT_EQ(r->canRotate, c.buys);
        // A bought rotation turns rotate mode on directly and does not pass through the free
        // count, which stays at 0.
        EXPECT_EQ(r->RotateUsesLeft, 0);
        EXPECT_EQ(wallet.Balance(), c.buys ? c.balance - 30 : c.balance);
        EXPECT_EQ(Sinks(), c.buys ? std::vector<std::string>{"rotate"} : std::vector<std::string>{});
        // Coins and video exclude each other: a purchase asks for no video, and a press that
        // cannot buy asks for exactly one.
        EXPECT_EQ(videos, c.buys ? std::vector<REWARDED_ADS>{} : std::vector<REWARDED_ADS>{REWARDED_ADS::ROTATE});
        EXPECT_EQ(Logged("rotate_sink source=COINS total_free_rotates=0"), c.buys ? 1 : 0);
    }
}

TEST_F(RotationHolderTest, RotateModeTurnsEveryTappedPieceUntilTheFirstDrag) {
    // Three pieces of the same shape and starting rotation, so any difference in position below
    // comes from the taps.
    RunScript("mode MatchLine\nwait 3\ndeal 14:0 14:0 14:0\n");
    RotationHolder* r = Button();
    ASSERT_NE(r, nullptr);
    RunScript("tap slot 0\nwait 0.5\n");
    EXPECT_EQ(HolderInSlot(0)->rotatePosition, 0) << "no turn while rotate mode is off";

    // Slot 0 is tapped twice and slot 1 once, with a pause after each tap so that one turn is over
    // before the next starts. The expected positions are therefore 2 and 1.
    RunScript("tap RotateButton\ntap slot 0\nwait 0.5\ntap slot 0\nwait 0.5\ntap slot 1\nwait 0.5\n");
    EXPECT_TRUE(r->canRotate);
    EXPECT_EQ(r->RotateUsesLeft, 2) << "one press, however many turns";
    EXPECT_EQ(HolderInSlot(0)->rotatePosition, 2);
    EXPECT_EQ(HolderInSlot(1)->rotatePosition, 1);
    // The rotate sprite marks every piece in the bar, including slot 2, which was not tapped.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(Shown(HolderInSlot(slot)->rotateSprite)) << "slot " << slot;
    }
    EXPECT_TRUE(Shown(r->parts.buttonInUseState));
    EXPECT_FALSE(r->parts.rotateButton->interactable);

    RunScript("drag slot 2 to cell 5 5\nwait 0.5\n");
    EXPECT_FALSE(r->canRotate);
    EXPECT_FALSE(Shown(r->parts.buttonInUseState));
    EXPECT_TRUE(r->parts.rotateButton->interactable);
    // Slot 2 has been placed by now, so only the other two still hold pieces.
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_FALSE(Shown(HolderInSlot(slot)->rotateSprite)) << "slot " << slot;
    }
    RunScript("tap slot 0\nwait 0.5\n");
    // The piece keeps the two turns it was given: the end of rotate mode does not turn it back,
    // and a tap no longer adds to them.
    EXPECT_EQ(HolderInSlot(0)->rotatePosition, 2);
}

TEST_F(RotationHolderTest, RotateIconsFillTheProgressIntoOneRotation) {
    // Five icons (MaxRoatatesForReFill) make one rotation: they fly 0.8 s (after the refill's
    // 0.5 s wait for a video), then the bar fills for 1 s.
    struct Case {
        const char* name;
        bool video;
        const char* source;
        double flightSeconds;
    };
    for (const Case& c : std::vector<Case>{{"a watched video", true, "WATCH_ADS", 1.3},
                                           {"five rotate squares cleared", false, "FREE", 0.8}}) {
        SCOPED_TRACE(c.name);
        RestartApp();
        // Row 0 lacks only column 0, so one square dropped there completes it. The lone square in
        // the last row keeps the board from being empty after the clear.
        std::string board = "board .111111111";
        for (int r = 1; r < 9; ++r) board += " ..........";
        board += " .........2\n";
        RunScript("mode MatchLine\nwait 3\n" + board + "deal 0 0 0\n");
        RotationHolder* r = Button();
        ASSERT_NE(r, nullptr);
        std::vector<double> arrivals;
        // Notes the time of each arrival and checks that it names the source of this case.
        Subscription arrived = GameManager::OnRotateCollected.Subscribe([&](const RotateCollected& e) {
            arrivals.push_back(Time::time());
            EXPECT_EQ(EnumName(e.source), c.source);
        });
        double triggeredAt = -1;
        // Flight time is measured from the clear itself, not from the start of the drag. Events
        // with no squares are skipped so they cannot move the starting point.
        Subscription cleared = GameManager::OnPentoMinosCleared.Subscribe([&](const Cleared& e) {
            if (e.squares > 0) triggeredAt = Time::time();
        });
        // Drops what was logged during the start, so the count at the end covers only the gain of
        // this case.
        events.clear();
        if (c.video) {
            triggeredAt = Time::time();
            // The completion event alone stands for a watched video, so no video has to be shown.
            AdEvents::OnRewardedVideoComplete.Raise(REWARDED_ADS::ROTATE, std::nullopt);
        } else {
            // Marks five of the nine squares already in row 0. Column 0 is left out because it is
            // the gap the drag fills.
            for (int col = 1; col <= 5; ++col) {
                Game()->GetGridUnit(0, col)->Occupant()->SetCOLLECTABLE(COLLECTABLE::ROTATE);
            }
            RunScript("drag slot 0 to cell 0 0\n");
        }
        double gainedAt = -1;
        // Goes frame by frame to catch the moment of the gain, and gives up after 300 frames,
        // which is 5 s at 60 frames a second.
        for (int i = 0; i < 60 * 5 && gainedAt < 0; ++i) {
            Frames(1);
            if (r->RotateUsesLeft == 4) gainedAt = Time::time();
            if (!arrivals.empty() && gainedAt < 0) {
                // Until the bar has filled, the arrived icons must not raise the count, however
                // many are in.
                EXPECT_EQ(r->RotateUsesLeft, 3);
            }
        }
        ASSERT_EQ(arrivals.size(), 5u);
        ASSERT_GT(triggeredAt, 0);
        ASSERT_GT(gainedAt, 0) << "no rotation gained";
        // Taken from the last of the five arrivals. The tolerance of 0.05 s is three frames at 60
        // a second.
        EXPECT_NEAR(arrivals.back() - triggeredAt, c.flightSeconds, 0.05);
        EXPECT_NEAR(gainedAt - arrivals.back(), RotationHolder::kFillSecondsPerBar, 0.05);
        // The five icons are spent on the rotation, so both the count of icons and the bar are
        // back at zero, ready for the next five.
        EXPECT_EQ(r->RotatesCollected, 0);
        EXPECT_FLOAT_EQ(r->FillAmount(), 0.0f);
        EXPECT_EQ(r->parts.usesLeftText->text, "4");
        EXPECT_EQ(Logged(std::string("rotate_source source=") + c.source + " total_free_rotates=4"), 1);
    }
}

// A rotation icon says which game earned it: one still flying from a game that has ended counts
// nothing in the game now on the board.
TEST_F(RotationHolderTest, OnlyRotationsOfTheGameOnTheBoardCount) {
    struct Case {
        const char* name;
        int32_t gameOffset;  // from the game on the board
        int32_t collected;
    };
    for (const Case& c : std::vector<Case>{{"this game", 0, 2}, {"the game before", -1, 0}}) {
        SCOPED_TRACE(c.name);
        RestartApp();
        RunScript("mode MatchLine\nwait 3\n");
        RotationHolder* r = Button();
        ASSERT_NE(r, nullptr);
        // For the game before, the cast turns -1 into 4294967295, and the unsigned addition wraps
        // round to one less than the current number.
        const uint32_t game = Game()->GameNumber() + static_cast<uint32_t>(c.gameOffset);
        for (int i = 0; i < 2; ++i) GameManager::OnRotateCollected.Raise(RotateCollected{ROTATE_SOURCE_TYPE::FREE, game});
        // Two icons fill the bar in 0.4 s, so after 0.5 s the amount has settled and can be
        // compared exactly.
        Seconds(0.5);
        EXPECT_EQ(r->RotatesCollected, c.collected);
        // Each icon is worth a fifth of the bar, so two give 0.4 and icons of the previous game
        // leave it at 0.
        EXPECT_FLOAT_EQ(r->FillAmount(), 0.2f * static_cast<float>(c.collected));
        EXPECT_EQ(r->RotateUsesLeft, 3);
    }
}

TEST_F(RotationHolderTest, FewerIconsThanARefillShowAsProgressAndGiveNothing) {
    RunScript("mode MatchLine\nwait 3\n");
    RotationHolder* r = Button();
    ASSERT_NE(r, nullptr);
    // Raises the arrivals directly, which skips the icons' flight, so the fill starts with the
    // raise and the times below count from here.
    for (int i = 0; i < 2; ++i) GameManager::OnRotateCollected.Raise(RotateCollected{ROTATE_SOURCE_TYPE::FREE, Game()->GameNumber()});
    EXPECT_TRUE(r->FillRunning());
    Seconds(0.2);
    // After 0.2 s a linear fill stands near 0.2. The wide limits only require that it has started
    // and has not yet reached its target.
    EXPECT_GT(r->FillAmount(), 0.05f);
    EXPECT_LT(r->FillAmount(), 0.4f) << "2 of 5 fill in 0.4 s, linearly";
    // Brings the total to 0.5 s, past the 0.4 s that the fill needs, so it must have stopped
    // exactly at its target.
    Seconds(0.3);
    EXPECT_FALSE(r->FillRunning());
    EXPECT_FLOAT_EQ(r->FillAmount(), 0.4f);
    EXPECT_EQ(r->RotateUsesLeft, 3);
    // The icons stay counted, so three more would complete the rotation.
    EXPECT_EQ(r->RotatesCollected, 2);
}

TEST_F(RotationHolderTest, TheFreeCountBelongsToOneGame) {
    RunScript("mode MatchLine\nwait 3\ndeal 0 0 0\n");
    RotationHolder* r = Button();
    ASSERT_NE(r, nullptr);
    // Spends one of the three free rotations, so a count that was wrongly handed out anew would
    // show as 3 instead of 2.
    RunScript("tap RotateButton\ndrag slot 0 to cell 0 0\nwait 0.5\n");
    EXPECT_EQ(r->RotateUsesLeft, 2);
    // The screen hiding and showing the button again (e.g. around a power-up) hands out nothing.
    r->GetObject()->SetActive(false);
    // Lets a frame pass while the button is hidden, so hiding and showing are not done within the
    // same frame.
    Frames(1);
    r->GetObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(r->RotateUsesLeft, 2);
    // A saved game's count arrives while the button is shown and is shown at once.
    Wired<PieceSupply>::Get().SetRotateUsesLeftFromSave(1);
    EXPECT_EQ(r->RotateUsesLeft, 1);
    EXPECT_EQ(r->parts.usesLeftText->text, "1");
    // The next game starts with the full count again.
    ScreenShownEvents::OnScreenShown.Raise({.home = true});
    RunScript("mode MatchLine\nwait 3\n");
    // Looks the button up again for the new game instead of trusting the earlier pointer.
    r = Button();
    // No saved count is waiting any more, so the 1 set above cannot reach this game and the count
    // starts at 3.
    EXPECT_EQ(RotationHolder::RotateUsesLeftFromSave, -1);
    EXPECT_EQ(r->RotateUsesLeft, 3);
    EXPECT_EQ(r->RotatesCollected, 0);
}

TEST_F(RotationHolderTest, ATutorialPlaysWithoutFreeRotationsAndItsOwnPressSpendsNothing) {
    RunScript("mode MatchLine\nwait 3\n");
    RotationHolder* r = Button();
    ASSERT_NE(r, nullptr);
    Game()->SetTUTState(TUTState::tut3);
    // The tutorial may start while the button is hidden; it shows none the moment it is shown.
    r->GetObject()->SetActive(false);
    // Raised while the button is inactive, and the count is checked as soon as it is active again,
    // without a frame in between.
    GameManager::OnTutorialStepStarted.Raise(TUTState::Tut1);
    r->GetObject()->SetActive(true);
    EXPECT_EQ(r->RotateUsesLeft, 0);
    EXPECT_EQ(r->parts.usesLeftText->text, "0");

    r->OnClickRotate();  // not the rotate step yet
    EXPECT_FALSE(r->canRotate);
    EXPECT_TRUE(videos.empty()) << "a tutorial never asks for a video";
    // Only at this step does a press turn rotate mode on during a tutorial. It also moves the
    // tutorial on to the next step and leaves the free count at 0.
    Game()->SetTutRotateState(ROTATE_TUTState::rotate_btn);
    r->OnClickRotate();
    EXPECT_TRUE(r->canRotate);
    EXPECT_EQ(Game()->GetRotateTUTState(), ROTATE_TUTState::rotate_mino);
    EXPECT_EQ(r->RotateUsesLeft, 0);
    PentominoHolder::OnDisableRotatePentoMinos.Raise();

    // The power-up tutorial runs inside a normal game and changes nothing; the in-game one
    // gives the game its free rotations when it ends.
    GameManager::OnTutorialFinshed.Raise(TUT_STEP::TUT_POWERUP);
    EXPECT_EQ(r->RotateUsesLeft, 0);
    GameManager::OnTutorialFinshed.Raise(TUT_STEP::TUT_INGAME_DODUZEVUZI);
    // The same event with a different step gives the full count, so the button must look at which
    // tutorial ended.
    EXPECT_EQ(r->RotateUsesLeft, 3);
    Game()->SetTUTState(TUTState::none);
}

TEST_F(RotationHolderTest, BadgesShowHowTheNextRotationCanBePaidFor) {
    RunScript("mode MatchLine\nwait 3\n");
    RotationHolder* r = Button();
    ASSERT_NE(r, nullptr);
    struct Case {
        const char* name;
        int32_t uses;
        bool buyingEnabled;
        int64_t balance;
        bool online;
        bool videoReady;
        bool coinBadge, videoBadge, offlineBadge;
        int loads;
    };
    // Free rotations hide all three badges, even offline. Once they are gone, coins that cover the
    // price come before a video: 30 of 30 shows the price, 29 shows the video. The offline badge
    // comes on top of the video badge, and a load is requested only when a video is needed and
    // none is ready.
    for (const Case& c : std::vector<Case>{
             {"free rotations left", 2, true, 100, false, false, false, false, false, 0},
             {"coins cover the price", 0, true, 30, true, false, true, false, false, 0},
             {"too few coins: a video, loaded first", 0, true, 29, true, false, false, true, false, 1},
             {"a video already loaded", 0, false, 100, true, true, false, true, false, 0},
             {"offline and no video", 0, false, 0, false, false, false, true, true, 1},
         }) {
        SCOPED_TRACE(c.name);
        UseConfig([&](RemoteConfig& rc) {
            rc.BuyRotateFromCoinsEnabled = c.buyingEnabled;
            rc.RotateBuyCoinCost = 30;
        });
        wallet.Set(c.balance);
        online = c.online;
        videoReady = c.videoReady;
        // Reset after the wallet and network changes, which may refresh the button themselves, so
        // only the explicit refresh below is counted.
        fakeVideos.loads = 0;
        // Sets the count directly, which spares the presses that would use it up, and so a refresh
        // has to follow.
        r->RotateUsesLeft = c.uses;
        r->Refresh();
        EXPECT_EQ(Shown(r->parts.coinCost), c.coinBadge);
        EXPECT_EQ(Shown(r->parts.rewardedAdsPanel), c.videoBadge);
        EXPECT_EQ(Shown(r->parts.noWifi), c.offlineBadge);
        EXPECT_EQ(fakeVideos.loads, c.loads);
        if (c.coinBadge) {
            EXPECT_EQ(r->parts.coinCostText->text, "30");
        }
        // The badges only inform: the button can be pressed in every case, even offline with
        // nothing to pay with.
        EXPECT_TRUE(r->parts.rotateButton->interactable);
    }

    // Coins arriving during play turn the video offer into a price.
    UseConfig([](RemoteConfig& rc) {
        rc.BuyRotateFromCoinsEnabled = true;
        rc.RotateBuyCoinCost = 30;
    });
    online = true;
    wallet.Set(0);
    r->RotateUsesLeft = 0;
    r->Refresh();
    ASSERT_TRUE(Shown(r->parts.rewardedAdsPanel));
    // No refresh is called after this, so the change of balance alone must switch the badges.
    wallet.Set(40);
    EXPECT_TRUE(Shown(r->parts.coinCost));
    EXPECT_FALSE(Shown(r->parts.rewardedAdsPanel));

    // Offline with no video: the press still asks for one and shows why none may come.
    UseConfig([](RemoteConfig& rc) { rc.BuyRotateFromCoinsEnabled = false; });
    online = false;
    r->Refresh();
    r->OnClickRotate();
    EXPECT_TRUE(Shown(r->parts.noWifi));
    // This is the only request in the whole test, so none of the refreshes above asked for a video
    // to be shown. Nothing was granted either, so rotate mode stays off.
    EXPECT_EQ(videos, std::vector<REWARDED_ADS>{REWARDED_ADS::ROTATE});
    EXPECT_FALSE(r->canRotate);

    // While a power-up is in use the button cannot be pressed.
    PowerUpEvents::PowerUpSelected.Raise(PowerUpType::BOMB);
    EXPECT_FALSE(r->parts.rotateButton->interactable);
    GameManager::OnPowerUpExcecuted.Raise();
    EXPECT_TRUE(r->parts.rotateButton->interactable);
}

TEST_F(RotationHolderTest, TheButtonSitsOnTheBarsRotateMarker) {
    RunScript("mode MatchLine\nwait 3\n");
    RotationHolder* r = Button();
    ASSERT_NE(r, nullptr);
    // The frames and the explicit layout pass come first, so the rectangle is read at its final
    // place.
    Frames(2);
    UILayout::UpdateAll();
    // The marker lies in the world and the button on a canvas, so the marker's position is
    // converted to screen coordinates before they are compared, with a tolerance of one unit on
    // each axis.
    const Vec2 want = Camera::Main()->WorldToScreen(Bar()->defaultRotationHolderPosition->Position());
    const Vec2 got = r->GetObject()->GetComponent<RectTransform>()->ScreenCenter();
    EXPECT_NEAR(got.x, want.x, 1.0f);
    EXPECT_NEAR(got.y, want.y, 1.0f);
}

}  // namespace
}  // namespace tessera
