// The HUD widgets: the coin counter's count and sounds, the ticker's own-value case, the
// countdown format, tab groups, the mode switch panel and the lazy singleton.
#include <gtest/gtest.h>

#include <chrono>

#include "game/coin_events.h"
#include "game/game_fixture.h"
#include "platform/ui/ui.h"
#include "play/score_manager.h"
#include "shell/coin_balance.h"
#include "support/wired_stand_ins.h"
#include "shell/switch_game_panel.h"
#include "shell/tab_group.h"
#include "shell/ui_extensions.h"
#include "support/engine_fixture.h"
#include "support/game_flow_watch.h"

namespace tessera {
namespace {

using testing::EngineTest;

// A wallet that answers the fixture's balance.
class BalanceWallet : public testing::WalletStandIn {
public:
    // Keeps a reference and not a copy, so Coins() follows each later change of the integer, which
    // has to outlive this wallet.
    explicit BalanceWallet(const int32_t& balance) : balance_(balance) {}
    int64_t Coins() const override { return balance_; }

private:
    const int32_t& balance_;
};

class CoinBalanceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Object* o = CreateUICanvas("Canvas")->GetObject();
        label = CreateUILabel(o, "CoinText", "");
        coins = o->AddComponent<CoinBalance>();
        // Wired before the first frame, in which the component writes the balance into the label;
        // StartShowsTheCurrentBalance relies on that frame having run.
        coins->coinText = label;
        Frames(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
    }
    // Changes the balance and records every text the label shows until the count settles.
    std::vector<std::string> CountTo(int32_t to, std::vector<double>* changedAt = nullptr) {
        // Starts with the text from before the change, so the first entry is no step. When
        // changedAt is given it gets one time for each text, and the two lists stay parallel.
        std::vector<std::string> shown{label->text};
        if (changedAt) changedAt->push_back(Time::time());
        balance = to;
        CoinEvents::CoinsUpdated.Raise(to);
        // Round 0 looks before any frame has run and so catches a text set by the event itself.
        // The loop always runs its full 120 frames, long enough for the counts used here, and does
        // not stop at the target.
        for (int i = 0; i <= 120; ++i) {
            if (i > 0) Frames(1);
            // Only a text that differs from the last one is recorded, so a repeated call with the
            // target value adds no entry.
            if (label->text != shown.back()) {
                shown.push_back(label->text);
                if (changedAt) changedAt->push_back(Time::time());
            }
        }
        return shown;
    }

    // Declared before the wallet that refers to it: members are destroyed in reverse order, so the
    // balance goes after the wallet.
    int32_t balance = 100;
    BalanceWallet wallet{balance};
    testing::SoundRecorder soundRecorder;
    // Another name for the recorder's own list, so it has to be declared after the recorder.
    std::vector<std::string>& sounds = soundRecorder.sounds;
    UILabel* label = nullptr;
    CoinBalance* coins = nullptr;
};

TEST_F(CoinBalanceTest, CountsInAtMostTenStepsWithASoundPerStep) {
    struct Case {
        int32_t to;
        std::vector<std::string> shown;  // from the first step on
        const char* sound;
        int sounds;
    };
    // From 100 to 125 the difference is 25, and 25 / 10 in whole numbers gives steps of 2: ten
    // steps with sound reach 120, then the text jumps to 125 in silence. From 100 to 95 the
    // difference is below ten, so it goes by 1 and the fifth step already shows the target; the
    // silent repeat then changes no text.
    const std::vector<Case> cases = {
        {125, {"102", "104", "106", "108", "110", "112", "114", "116", "118", "120", "125"}, "COIN", 10},
        {95, {"99", "98", "97", "96", "95"}, "COINS_DEDUCTION", 5},
        {103, {"101", "102", "103"}, "COIN", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        balance = 100;
        // Puts the ticker back to 100 with the callback it already has. Without this the second
        // row would count down from 125, where the first one ended.
        coins->ticker->Init(100, coins->ticker->callback);
        label->text = "100";
        sounds.clear();
        std::vector<double> at;
        std::vector<std::string> shown = CountTo(c.to, &at);
        shown.erase(shown.begin());  // the text before the count
        // Dropped together with the first text, so that at[i] remains the time of shown[i].
        at.erase(at.begin());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(sounds, std::vector<std::string>(static_cast<size_t>(c.sounds), c.sound))
            << "one sound per step, none for the final repeat of the target";
        // The last gap is left out: for 125 that is the jump from 120 to the target, which need
        // not keep the 0.06 spacing. The small margin allows for rounding in the subtracted times.
        for (size_t i = 1; i + 1 < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 0.06 - 1e-6);
    }
}

TEST_F(CoinBalanceTest, WithoutTheTickerTheBalanceShowsAtOnceAndSilently) {
    coins->tickerEnabled = false;
    balance = 140;
    CoinEvents::CoinsUpdated.Raise(140);
    // Checked before any frame runs, so the text has to be set inside the event call.
    EXPECT_EQ(label->text, "140");
    // Gives a count that was started by mistake the time to make a sound.
    Frames(30);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(CoinBalanceTest, StartShowsTheCurrentBalance) { EXPECT_EQ(label->text, "100"); }

using TickerTest = EngineTest;

TEST_F(TickerTest, ATickerAskedForItsOwnValueMakesOneCall) {
    // An empty component that serves only to run the ticker's routine.
    struct Owner : Component {};
    auto* owner = Object::Create("Owner")->AddComponent<Owner>();
    Ticker ticker;
    std::vector<std::pair<int32_t, int32_t>> calls;
    ticker.Init(40, [&](int32_t p, int32_t v) { calls.emplace_back(p, v); });
    // Start and target are both 40, so there is no step to make, yet the callback must still run
    // once, with (40, 40). The 20 frames afterwards would show a second call.
    owner->StartRoutine(ticker.Tick(40));
    Frames(20);
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{40, 40}}));
}

TEST(TimeSpanTest, FormatsHoursMinutesSecondsAndDays) {
    using std::chrono::seconds;
    struct Case {
        long long s;
        const char* text;
    };
    // Days appear only when there are some, and without padding; hours, minutes and seconds have
    // two digits each. 86400 + 7200 + 180 + 4 seconds give 1:02:03:04. A negative span is
    // formatted by its size with one minus in front: -90 is one minute and thirty seconds,
    // "-00:01:30".
    const Case cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {-90, "-00:01:30"},
        {86399, "23:59:59"},
        {86400 + 2 * 3600 + 3 * 60 + 4, "1:02:03:04"},
        {-(86400 + 1), "-1:00:00:01"},
        {12 * 86400 + 5, "12:00:00:05"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIExtensions::TimeSpanToString(seconds(c.s)), c.text) << c.s;
}

// ---- tabs ------------------------------------------------------------------------------------

class TabGroupTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Object* canvas = CreateUICanvas("Canvas")->GetObject();
        Object* row = CreateUIObject("Tabs", canvas);
        // The first child is not a tab: the tabs are the second and third siblings.
        CreateUIObject("Title", row);
        // Created before the tabs, as each TabButton is given its group on construction.
        group = row->AddComponent<TabGroup>();
        group->tabIdle = "idle";
        group->tabHover = "hover";
        group->tabActive = "active";
        for (int i = 0; i < 3; ++i) pages.push_back(CreateUIObject("Page" + std::to_string(i), canvas));
        // One page for each sibling position, the title's included. Tab0 is sibling 1 and shows
        // Page1, Tab1 is sibling 2 and shows Page2, and Page0 belongs to no tab.
        group->objectsToSwap = {pages[0], pages[1], pages[2]};
        for (int i = 0; i < 2; ++i) {
            Object* o = CreateUIObject("Tab" + std::to_string(i), row);
            o->AddComponent<UIImage>("idle");
            auto* tab = o->AddComponent<TabButton>(group);
            // Captured by value in the callbacks, which are called long after this round of the
            // loop has ended.
            const std::string n = std::to_string(i);
            tab->OnTabSelcted = [this, n] { log.push_back("select " + n); };
            tab->OnTabDeSelcted = [this, n] { log.push_back("deselect " + n); };
            tabs.push_back(tab);
        }
        Frames(1);
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (Object* p : pages) out.push_back(p->ActiveSelf());
        return out;
    }
    std::string Look(int i) const { return tabs[static_cast<size_t>(i)]->background->sprite; }

    TabGroup* group = nullptr;
    std::vector<Object*> pages;
    std::vector<TabButton*> tabs;
    std::vector<std::string> log;
};

TEST_F(TabGroupTest, TheFirstRegisteredTabStartsSelectedWithThePageAtItsSiblingIndex) {
    EXPECT_EQ(group->selectedTabButton.get(), tabs[0]);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Look(0), "active");
    EXPECT_EQ(Look(1), "idle");
    EXPECT_EQ(log, std::vector<std::string>{"select 0"});
}

TEST_F(TabGroupTest, ClickingSwapsSelectionPagesAndLooks) {
    tabs[1]->OnPointerClick({});
    // The old tab is told before the new one; "select 0" is left over from the start.
    EXPECT_EQ(log, (std::vector<std::string>{"select 0", "deselect 0", "select 1"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Look(0), "idle");
    EXPECT_EQ(Look(1), "active");
}

TEST_F(TabGroupTest, HoverLightsOnlyAnUnselectedTab) {
    tabs[1]->OnPointerEnter({});
    EXPECT_EQ(Look(1), "hover");
    tabs[1]->OnPointerExit({});
    EXPECT_EQ(Look(1), "idle");
    tabs[0]->OnPointerEnter({});
    EXPECT_EQ(Look(0), "active");
}

// ---- the panel that offers the other mode ---------------------------------------------------

using SwitchGamePanelTest = testing::GameTest;

TEST_F(SwitchGamePanelTest, OffersTheModeThatIsNotBeingPlayed) {
    struct Case {
        GameMode mode;
        bool match3Entry;  // zezarUrav
    };
    // None counts as not playing Match3, so it gets the same entry as MatchLine.
    for (const Case& c : {Case{GameMode::Match3, false}, Case{GameMode::MatchLine, true}, Case{GameMode::None, true}}) {
        SCOPED_TRACE(EnumName(c.mode));
        testing::EnterMode(*gm, c.mode);
        Object* panel = Object::Create("Panel");
        // Inactive until both entries are set, so that the choice made on activation below finds
        // them in place. The checks follow without a frame in between.
        panel->SetActive(false);
        auto* s = panel->AddComponent<SwitchGamePanel>();
        Object* toMatch3 = Object::Create("ToMatch3", panel);
        Object* toMatchLine = Object::Create("ToMatchLine", panel);
        s->zezarUrav = toMatch3;
        s->doduZevuzi = toMatchLine;
        panel->SetActive(true);
        EXPECT_EQ(toMatch3->ActiveSelf(), c.match3Entry);
        EXPECT_EQ(toMatchLine->ActiveSelf(), !c.match3Entry);
        Object::Destroy(panel);
        Frames(1);
    }
}

}  // namespace
}  // namespace tessera
