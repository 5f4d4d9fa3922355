// The leaderboard's pieces on their own: what a row shows, when a guest is asked for a name,
// and the reset countdown.
#include <gtest/gtest.h>

#include "online/playfab_auth_service.h"
#include "online/playfab_manager.h"
#include "platform/object.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "platform/wall_clock.h"
#include "shell/leaderboard/leaderboard_container.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;

// Checks three parts of the leaderboard on their own: how a row turns its data into text and
// colour, the rule by which the board asks for a name, and the label of the reset timer. Each test
// builds the objects it needs. The container is steered through the user name on the
// PlayFabManager and the sign-in type held by PlayFabAuthService, the timer through the wall clock
// and the frames run. The sign-in type and the clock are put back at the end of the test that sets
// them.
class LeaderboardViewsTest : public EngineTest {};

TEST_F(LeaderboardViewsTest, ARowShowsDashesForNothingAndGreenForThePlayer) {
    Object* canvas = CreateUICanvas("Canvas")->GetObject();
    auto* row = LeaderboardEntryTemplate(canvas)->GetComponent<LeaderboardEntry>();
    struct Case {
        std::optional<LeaderboardEntryData> data;
        const char* rank;
        const char* name;
        const char* score;
        bool green;
    };
    // Rank and score count as missing at zero and below: 0 and -3 give a dashed rank, 0 and -1 a
    // dashed score. With no data at all the name is dashed too.
    const Case cases[] = {
        {std::nullopt, "--", "--", "--", false},
        {LeaderboardEntryData("Ann", "A", 0, 0, false), "--", "Ann", "--", false},
        {LeaderboardEntryData("Bo", "B", 7, 1200, true), "7", "Bo", "1200", true},
        {LeaderboardEntryData("Cy", "C", -3, -1, false), "--", "Cy", "--", false},
    };
    for (const Case& c : cases) {
        // The same row takes the cases in turn, so anything left over would show: after the green
        // third case the fourth must go back to dashes and the other colour.
        row->Set(c.data);
        EXPECT_EQ(row->rankText->text, c.rank);
        EXPECT_EQ(row->nameText->text, c.name);
        EXPECT_EQ(row->scoreText->text, c.score);
        const Color want = c.green ? LeaderboardEntry::OwnColor() : LeaderboardEntry::OtherColor();
        EXPECT_EQ(row->nameText->color, want) << c.name;
        EXPECT_EQ(row->rankText->color, want) << c.name;
    }
}

TEST_F(LeaderboardViewsTest, OnlyAGuestSignedInByDeviceIsAskedForAName) {
    auto* pf = Object::Create("PlayFabManager")->AddComponent<PlayFabManager>();
    auto* container = Object::Create("Board")->AddComponent<LeaderboardContainer>();
    struct Case {
        const char* name;
        Authtypes auth;
        bool asked;
    };
    // An empty name is asked for under either sign-in. A name with "guest" in it, in either letter
    // case, is asked for only under Silent, and "Marta" is left alone.
    const Case cases[] = {{"", Authtypes::Silent, true},        {"Guest", Authtypes::Silent, true},
                          {"my guest 7", Authtypes::Silent, true}, {"Guest", Authtypes::Google, false},
                          {"", Authtypes::Google, true},          {"Marta", Authtypes::Silent, false}};
    for (const Case& c : cases) {
        pf->UserName = c.name;
        PlayFabAuthService::SetAuthType(c.auth);
        EXPECT_EQ(container->CanShowNameEntryWidget(), c.asked) << "'" << c.name << "' " << EnumName(c.auth);
    }
    // The sign-in type is stored under this key, so the last case's value would otherwise stay in
    // the prefs.
    Prefs::DeleteKey(PlayFabAuthService::kAuthTypeKey);
}

TEST_F(LeaderboardViewsTest, TheCountdownTicksOnceASecondAndGoesNegativeAfterTheReset) {
    Object* canvas = CreateUICanvas("Canvas")->GetObject();
    UILabel* label = CreateUILabel(canvas, "Left", "--");
    auto* timer = label->GetObject()->AddComponent<NextResetTimer>();
    timer->text = label;
    // The game's calendar, a manual one that moves with the frames; the half seconds keep the
    // shown second clear of the frame step.
    WallClock::StartManual(std::chrono::system_clock::from_time_t(1'800'000'000));
    const auto halfSecond = std::chrono::milliseconds(500);
    Frames(70);
    EXPECT_EQ(label->text, "--") << "nothing to count to before the first answer";
    // More than a second has gone by, so the first answer shows on the next frame.
    timer->timeLeft = WallClock::Now() + std::chrono::hours(26) + std::chrono::seconds(5) + halfSecond;
    Frames(1);
    // Days come without padding, then two digits each: 26 hours and 5.5 seconds less one frame is
    // 1 day, 2 hours, 0 minutes and 5 whole seconds.
    EXPECT_EQ(label->text, "1:02:00:05");
    timer->timeLeft = WallClock::Now() - std::chrono::seconds(89) - halfSecond;
    Frames(30);
    EXPECT_EQ(label->text, "1:02:00:05") << "half a second later it has not ticked yet";
    Frames(31);
    // The 89.5 seconds have grown by about one second of frames to 90.5, cut to 90: a minus sign,
    // no day part, one minute thirty.
    EXPECT_EQ(label->text, "-00:01:30");
    // Ends the manual calendar, or later readers of the clock would still get its time.
    WallClock::UseSystem();
}

}  // namespace
}  // namespace tessera
