// The backend's contract over HTTP, run against every store: sign-in, statistics and their
// aggregation, leaderboard ranks, windows, ties and resets, prizes, and Google linking.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace tessera::server::testing {
namespace {

// Checks the backend's answers over HTTP, with every test run once on SQLite and once on Redis, so
// that both stores have to behave alike. Tests sign players in through the Backend, call Client
// endpoints with the ticket that came back, and use the Server endpoints for what players may not
// do themselves. Time comes from the Backend's own clock and moves only when a test sets or
// advances it, so resets, ties and timestamps can be checked to the millisecond. A few tests look
// into the store directly to see what was kept.
class Contract : public ::testing::TestWithParam<StoreKind> {
protected:
    // gtest builds a new fixture object for each test, so a clock moved by one test doesn't carry
    // over to the next.
    Backend b{GetParam()};
};

// Keeps the order of the answer, so comparing the result with a list checks the ranking and not
// just who is on the board.
std::vector<std::string> Ids(const json& board) {
    std::vector<std::string> ids;
    for (const auto& e : board) ids.push_back(e["PlayFabId"].get<std::string>());
    return ids;
}

// Takes the rank that the server reported for each entry, not its index in the answer; on a page
// that starts further down the two differ.
std::vector<int64_t> Positions(const json& board) {
    std::vector<int64_t> out;
    for (const auto& e : board) out.push_back(e["Position"].get<int64_t>());
    return out;
}

TEST_P(Contract, DeviceSignInCreatesTheAccountOnceAndReturnsItAfter) {
    const json login = {{"TitleId", b.title().TitleId()}, {"AndroidDeviceId", "android-1"},
                        {"AndroidDevice", "Pixel"}, {"OS", "Android 14"}, {"CreateAccount", true}};
    auto first = b.Call("/Client/LoginWithAndroidDeviceID", login);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["code"], 200);
    EXPECT_EQ(first.body["status"], "OK");
    EXPECT_TRUE(first.data()["NewlyCreated"].get<bool>());
    // There is no earlier sign-in to report, so the field is left out altogether instead of being
    // sent empty.
    EXPECT_FALSE(first.data().contains("LastLoginTime"));
    const std::string id = first.data()["PlayFabId"];
    EXPECT_EQ(id.size(), 16u);

    // One minute passes, so the two sign-ins have different times. LastLoginTime below must be the
    // earlier one, noon, and not the 12:01 of the call that returns it.
    b.clock().Advance(60'000);
    auto again = b.Call("/Client/LoginWithAndroidDeviceID", login);
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.data()["PlayFabId"], id);
    EXPECT_FALSE(again.data()["NewlyCreated"].get<bool>());
    EXPECT_EQ(again.data()["LastLoginTime"], FormatUtc(kNoonWednesday));
    // Each sign-in hands out a ticket of its own, even for the same device.
    EXPECT_NE(again.data()["SessionTicket"], first.data()["SessionTicket"]);

    // Another device is another player; an unknown device without CreateAccount is refused.
    auto other = b.Call("/Client/LoginWithAndroidDeviceID", json{{"TitleId", b.title().TitleId()},
                                                                 {"AndroidDeviceId", "android-2"},
                                                                 {"CreateAccount", true}});
    EXPECT_NE(other.data()["PlayFabId"], id);
    auto unknown = b.Call("/Client/LoginWithAndroidDeviceID",
                          json{{"TitleId", b.title().TitleId()}, {"AndroidDeviceId", "android-3"}});
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.error(), "AccountNotFound");
    EXPECT_EQ(unknown.body["errorCode"], 1001);

    // The device id is one that already has an account, so the refusal can only come from the
    // title.
    auto wrongTitle = b.Call("/Client/LoginWithAndroidDeviceID",
                             json{{"TitleId", "NOPE"}, {"AndroidDeviceId", "android-1"}});
    EXPECT_EQ(wrongTitle.error(), "InvalidTitleId");
}

TEST_P(Contract, SignInAnswersTheCombinedInfoAskedFor) {
    auto p = b.NewPlayer("info-player", "Marta");
    // Written through the Server API because a player can't raise COINS. MatchLine_DAILY is there
    // to be left out: the player has it, but the request below doesn't name it.
    b.Server("UpdatePlayerStatistics",
             json{{"PlayFabId", p.id},
                  {"Statistics", json::array({{{"StatisticName", "COINS"}, {"Value", 120}},
                                              {{"StatisticName", "Match3_ALL_TIME"}, {"Value", 700}},
                                              {{"StatisticName", "MatchLine_DAILY"}, {"Value", 5}}})}});
    // Seven statistics are named and the player has three. Only COINS and Match3_ALL_TIME are in
    // both sets, so two must come back, and the names without a value must not appear as 0.
    const json info = {{"GetUserAccountInfo", true},
                       {"GetPlayerProfile", true},
                       {"ProfileConstraints", {{"ShowDisplayName", true}}},
                       {"GetPlayerStatistics", true},
                       {"PlayerStatisticNames", {"Match3_ALL_TIME", "MatchLine_ALL_TIME", "COINS", "COINS_2X",
                                                 "ROCKET", "BOMB", "REFRESH"}}};
    auto r = b.LoginCustom("info-player", false, info);
    ASSERT_EQ(r.status, 200) << r.body.dump();
    const json& payload = r.data()["InfoResultPayload"];
    EXPECT_EQ(payload["AccountInfo"]["PlayFabId"], p.id);
    EXPECT_EQ(payload["AccountInfo"]["TitleInfo"]["DisplayName"], "Marta");
    EXPECT_EQ(payload["AccountInfo"]["CustomIdInfo"]["CustomId"], "info-player");
    EXPECT_FALSE(payload["AccountInfo"].contains("GoogleInfo"));
    EXPECT_EQ(payload["PlayerProfile"]["DisplayName"], "Marta");
    EXPECT_EQ(payload["PlayerProfile"]["PlayerId"], p.id);
    // Only the named statistics, and only those the player has.
    std::map<std::string, int64_t> stats;
    // Collected in a map, because the order of the statistics in the answer is not part of the
    // contract.
    for (const auto& s : payload["PlayerStatistics"]) stats[s["StatisticName"]] = s["Value"];
    EXPECT_EQ(stats, (std::map<std::string, int64_t>{{"COINS", 120}, {"Match3_ALL_TIME", 700}}));

    // The same sign-in without any request for info: the payload is missing as a whole, not
    // present and empty.
    auto bare = b.LoginCustom("info-player", false);
    EXPECT_FALSE(bare.data().contains("InfoResultPayload"));
}

TEST_P(Contract, StatisticsAggregateByTheirRule) {
    // A Backend of its own, because the title needs one more statistic, TOTAL, which adds its
    // posts up. The fixture's b is not used in this test.
    Backend sums(GetParam(), {},
                 R"([{"StatisticName":"TOTAL","AggregationMethod":"Sum","VersionChangeInterval":"Never","ClientPost":"Aggregate"}])");
    auto p = sums.NewPlayer("agg");
    struct Step {
        const char* stat;
        int64_t post;
        int64_t stored;
    };
    // The posts build on each other, so their order matters. Match3_ALL_TIME keeps the highest:
    // 100, still 100 after 50, then 150. TOTAL adds: 5, then 5 + 7 = 12, then 12 + 2147483647,
    // which stops at 2147483647, the largest signed 32-bit value, instead of wrapping round or
    // being refused.
    const Step steps[] = {
        {"Match3_ALL_TIME", 100, 100}, {"Match3_ALL_TIME", 50, 100}, {"Match3_ALL_TIME", 150, 150},
        {"TOTAL", 5, 5},               {"TOTAL", 7, 12},             {"TOTAL", 2147483647, 2147483647},
    };
    for (const auto& s : steps) {
        auto r = sums.Post(p, s.stat, s.post);
        ASSERT_EQ(r.status, 200) << r.body.dump();
        // Asks for one statistic only, so the value checked below is certain to be the one just
        // posted.
        auto got = sums.Call("/Client/GetPlayerStatistics", json{{"StatisticNames", {s.stat}}}, p.ticket);
        ASSERT_EQ(got.data()["Statistics"].size(), 1u) << got.body.dump();
        EXPECT_EQ(got.data()["Statistics"][0]["Value"], s.stored) << s.stat << " after " << s.post;
    }
    // Last: the Server API writes prizes; a later write replaces, a claim sets 0.
    sums.Server("UpdatePlayerStatistics",
                json{{"PlayFabId", p.id}, {"Statistics", json::array({{{"StatisticName", "ROCKET"}, {"Value", 3}}})}});
    // 3 and then 2 must leave 2: a sum would give 5, and keeping the highest would give 3.
    sums.Server("UpdatePlayerStatistics",
                json{{"PlayFabId", p.id}, {"Statistics", json::array({{{"StatisticName", "ROCKET"}, {"Value", 2}}})}});
    auto server = sums.Server("GetPlayerStatistics", json{{"PlayFabId", p.id}, {"StatisticNames", {"ROCKET"}}});
    EXPECT_EQ(server.data()["PlayFabId"], p.id);
    EXPECT_EQ(server.data()["Statistics"][0]["Value"], 2);
    // ForceUpdate sets a Max statistic lower.
    sums.Server("UpdatePlayerStatistics",
                json{{"PlayFabId", p.id}, {"ForceUpdate", true},
                     {"Statistics", json::array({{{"StatisticName", "Match3_ALL_TIME"}, {"Value", 10}}})}});
    // Without ForceUpdate the post of 10 would lose to the stored 150, since this statistic keeps
    // its highest value.
    auto forced = sums.Server("GetPlayerStatistics", json{{"PlayFabId", p.id}, {"StatisticNames", {"Match3_ALL_TIME"}}});
    EXPECT_EQ(forced.data()["Statistics"][0]["Value"], 10);
}

TEST_P(Contract, RanksAreZeroBasedAndTiesGoToWhoReachedTheValueFirst) {
    auto a = b.NewPlayer("a", "Anna");
    auto c = b.NewPlayer("c", "Carl");
    auto d = b.NewPlayer("d", "Dora");
    auto e = b.NewPlayer("e", "Emil");
    b.Post(d, "MatchLine_ALL_TIME", 300);
    // Moves the clock, so that Dora's 300 is a second older than Carl's and wins the tie.
    b.clock().Advance(1000);
    b.Post(a, "MatchLine_ALL_TIME", 500);
    b.Post(c, "MatchLine_ALL_TIME", 300);  // same as Dora, reached later
    b.Post(e, "MatchLine_ALL_TIME", 100);
    b.Post(d, "MatchLine_ALL_TIME", 200);  // lower post: Dora keeps 300 and her place

    auto top = b.Top(a, "MatchLine_ALL_TIME");
    ASSERT_EQ(top.status, 200) << top.body.dump();
    const json& board = top.data()["Leaderboard"];
    // Anna leads with 500. Dora and Carl both have 300, with Dora first because she got there
    // earlier, and Emil's 100 comes last. Dora's later post of 200 must change neither her value
    // nor the time that decides the tie.
    EXPECT_EQ(Ids(board), (std::vector<std::string>{a.id, d.id, c.id, e.id}));
    EXPECT_EQ(Positions(board), (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(board[0]["StatValue"], 500);
    EXPECT_EQ(board[0]["DisplayName"], "Anna");
    EXPECT_EQ(board[0]["Profile"]["DisplayName"], "Anna");
    EXPECT_EQ(top.data()["Version"], 0);
    EXPECT_FALSE(top.data().contains("NextReset"));  // all-time boards never reset

    // Carl reaching 301 passes Dora; Dora reaching 301 afterwards stays behind him.
    b.Post(c, "MatchLine_ALL_TIME", 301);
    // The clock doesn't move between these two posts, so both 301s carry the same time. The order
    // in which they arrived has to decide, which a store that compares only timestamps would get
    // wrong.
    b.Post(d, "MatchLine_ALL_TIME", 301);
    EXPECT_EQ(Ids(b.Top(a, "MatchLine_ALL_TIME").data()["Leaderboard"]),
              (std::vector<std::string>{a.id, c.id, d.id, e.id}));

    // Two entries from position 1 on. The positions in the answer count from the top of the whole
    // board, so they are 1 and 2, not 0 and 1.
    auto page = b.Top(a, "MatchLine_ALL_TIME", 2, 1);
    EXPECT_EQ(Ids(page.data()["Leaderboard"]), (std::vector<std::string>{c.id, d.id}));
    EXPECT_EQ(Positions(page.data()["Leaderboard"]), (std::vector<int64_t>{1, 2}));

    // A count out of range is refused, not cut to the nearest allowed value, and the error details
    // name the parameter.
    for (int bad : {0, 101}) {
        auto r = b.Top(a, "MatchLine_ALL_TIME", bad);
        EXPECT_EQ(r.error(), "InvalidParams") << bad;
        EXPECT_TRUE(r.body["errorDetails"].contains("MaxResultsCount")) << r.body.dump();
    }
    EXPECT_EQ(b.Top(a, "NoSuchBoard").error(), "StatisticNotFound");
}

TEST_P(Contract, AroundPlayerWindowsAreCentredAndShiftedAtTheEnds) {
    // Twenty players with scores 2000, 1900, ..., 100: player i holds position i.
    std::vector<Player> players;
    for (int i = 0; i < 20; ++i) {
        players.push_back(b.NewPlayer(std::string("w").append(std::to_string(i))));
        // Distinct scores 100 apart, so no tie can blur the order: player 0 has 2000, player 10
        // has 1000 and player 19 has 100.
        b.Post(players.back(), "Match3_WEEKLY", 2000 - 100 * i);
    }
    struct Case {
        int player;
        int count;
        std::vector<int64_t> positions;
    };
    // The window starts (count - 1) / 2 places above the player, rounded down, and is then shifted
    // to stay on the board. Player 10 with 9 starts at 10 - 4 = 6. Player 2 would start at -2 and
    // gets 0 to 8; player 17 would run from 13 to 21 and gets 11 to 19. An even count puts the
    // extra entry below: player 5 with 4 gets 4 to 7. A count above the board's size gives all
    // twenty.
    const Case cases[] = {
        {10, 9, {6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {2, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {19, 9, {11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {17, 9, {11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {5, 1, {5}},
        {5, 4, {4, 5, 6, 7}},
        {7, 100, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const auto& c : cases) {
        auto r = b.Around(players[c.player], "Match3_WEEKLY", c.count);
        ASSERT_EQ(r.status, 200) << r.body.dump();
        const json& board = r.data()["Leaderboard"];
        EXPECT_EQ(Positions(board), c.positions) << "player " << c.player << " count " << c.count;
        // Works because player i was given position i above, so the reported position is also the
        // index into players.
        for (const auto& e : board)
            EXPECT_EQ(e["PlayFabId"], players[e["Position"].get<size_t>()].id);
    }
    // A player with no score is shown after the last entry with 0.
    auto newcomer = b.NewPlayer("newcomer");
    // Twenty players hold 0 to 19, so the newcomer stands at 20. The window of three is shifted up
    // to end there, which gives 18, 19 and 20. She is only shown in the answer to her own request,
    // with a value of 0.
    auto r = b.Around(newcomer, "Match3_WEEKLY", 3);
    const json& board = r.data()["Leaderboard"];
    EXPECT_EQ(Positions(board), (std::vector<int64_t>{18, 19, 20}));
    EXPECT_EQ(board[2]["PlayFabId"], newcomer.id);
    EXPECT_EQ(board[2]["StatValue"], 0);

    // Around another player by id.
    auto other = b.Call("/Client/GetLeaderboardAroundPlayer",
                        json{{"StatisticName", "Match3_WEEKLY"}, {"MaxResultsCount", 1}, {"PlayFabId", players[3].id}},
                        newcomer.ticket);
    // The newcomer's ticket makes the call, but the window is centred on the player whose id was
    // passed.
    EXPECT_EQ(Positions(other.data()["Leaderboard"]), (std::vector<int64_t>{3}));
}

TEST_P(Contract, DailyAndWeeklyBoardsStartEmptyAtTheirResetAndKeepOldVersions) {
    // Sunday 2026-03-08 23:59:59 UTC
    const int64_t sundayLate = kNoonWednesday + 4 * 86'400'000LL + 11 * 3'600'000LL + 3'599'000;
    // Noon on Wednesday the 4th plus four days is noon on Sunday the 8th; 11 hours more make
    // 23:00, and 3,599,000 ms add 59 minutes and 59 seconds. One second is left before both the
    // daily and the weekly reset.
    b.clock().Set(sundayLate);
    auto p = b.NewPlayer("resets");
    for (const char* stat : {"Match3_DAILY", "Match3_WEEKLY", "Match3_ALL_TIME"}) b.Post(p, stat, 400);
    auto daily = b.Top(p, "Match3_DAILY");
    // Kept as a starting point, because the checks only need to know that a reset raises the
    // version by one, whatever number it had before.
    const int64_t oldDaily = daily.data()["Version"];
    EXPECT_EQ(daily.data()["NextReset"], "2026-03-09T00:00:00Z");
    auto weekly = b.Top(p, "Match3_WEEKLY");
    const int64_t oldWeekly = weekly.data()["Version"];
    EXPECT_EQ(weekly.data()["NextReset"], "2026-03-09T00:00:00Z");  // Monday

    // Lands exactly on midnight, so the first millisecond of the new period must already belong to
    // the new version.
    b.clock().Advance(1000);  // Monday 00:00:00
    daily = b.Top(p, "Match3_DAILY");
    EXPECT_EQ(daily.data()["Leaderboard"].size(), 0u);
    EXPECT_EQ(daily.data()["Version"], oldDaily + 1);
    EXPECT_EQ(daily.data()["NextReset"], "2026-03-10T00:00:00Z");
    weekly = b.Top(p, "Match3_WEEKLY");
    EXPECT_EQ(weekly.data()["Leaderboard"].size(), 0u);
    EXPECT_EQ(weekly.data()["Version"], oldWeekly + 1);
    // The two boards part here: at the same moment the daily one resets again after a day, the
    // weekly one only after seven.
    EXPECT_EQ(weekly.data()["NextReset"], "2026-03-16T00:00:00Z");
    EXPECT_EQ(b.Top(p, "Match3_ALL_TIME").data()["Leaderboard"].size(), 1u);

    // The new day takes a lower score; the old version keeps the old one.
    b.Post(p, "Match3_DAILY", 90);
    // 90 is lower than the 400 of the day before and still counts, because the highest value is
    // kept for each version and not across them.
    EXPECT_EQ(b.Top(p, "Match3_DAILY").data()["Leaderboard"][0]["StatValue"], 90);
    auto old = b.Call("/Client/GetLeaderboard",
                      json{{"StatisticName", "Match3_DAILY"}, {"StartPosition", 0}, {"Version", oldDaily}}, p.ticket);
    // An old version can still be read, and neither the reset nor the new day's post has changed
    // its entry.
    ASSERT_EQ(old.data()["Leaderboard"].size(), 1u);
    EXPECT_EQ(old.data()["Leaderboard"][0]["StatValue"], 400);
    EXPECT_EQ(old.data()["Version"], oldDaily);

    // Posting to a closed version, or a version to come, is refused.
    auto closed = b.Call("/Client/UpdatePlayerStatistics",
                         json{{"Statistics", json::array({{{"StatisticName", "Match3_DAILY"}, {"Value", 1000},
                                                           {"Version", oldDaily}}})}},
                         p.ticket);
    // The value of 1000 would beat both days' scores, so it is the closed version alone that turns
    // the post away.
    EXPECT_EQ(closed.error(), "StatisticVersionClosedForWrites");
    auto future = b.Call("/Client/GetLeaderboard",
                         json{{"StatisticName", "Match3_DAILY"}, {"Version", oldDaily + 5}}, p.ticket);
    // Five versions ahead of the old one is a period that hasn't begun, and asking for it is an
    // error, not an empty board.
    EXPECT_EQ(future.error(), "StatisticVersionInvalid");
    auto mine = b.Call("/Client/GetPlayerStatistics", json{{"StatisticNames", {"Match3_DAILY"}}}, p.ticket);
    EXPECT_EQ(mine.data()["Statistics"][0]["Value"], 90);
    EXPECT_EQ(mine.data()["Statistics"][0]["Version"], oldDaily + 1);
}

TEST_P(Contract, PrizesFromTheServerApiCanBeClaimedToZeroButNotRaised) {
    auto p = b.NewPlayer("prize");
    auto grant = b.Server("UpdatePlayerStatistics",
                          json{{"PlayFabId", p.id},
                               {"Statistics", json::array({{{"StatisticName", "COINS"}, {"Value", 120}},
                                                           {{"StatisticName", "COINS_2X"}, {"Value", 5}}})}});
    ASSERT_EQ(grant.status, 200) << grant.body.dump();
    auto seen = b.LoginCustom("prize", false, json{{"GetPlayerStatistics", true}, {"PlayerStatisticNames", {"COINS", "COINS_2X"}}});
    EXPECT_EQ(seen.data()["InfoResultPayload"]["PlayerStatistics"].size(), 2u);

    // A player's own post may not raise a prize. The error is about permission, so the value stays
    // at 120 for the claim that follows.
    auto raise = b.Post(p, "COINS", 500);
    EXPECT_EQ(raise.status, 400);
    EXPECT_EQ(raise.error(), "NotAuthorizedByTitle");
    // Zero is the one value shown here that a player may post to a prize: it marks the prize as
    // taken.
    auto claim = b.Post(p, "COINS", 0);
    EXPECT_EQ(claim.status, 200) << claim.body.dump();
    auto after = b.Call("/Client/GetPlayerStatistics", json{{"StatisticNames", {"COINS", "COINS_2X"}}}, p.ticket);
    std::map<std::string, int64_t> stats;
    for (const auto& s : after.data()["Statistics"]) stats[s["StatisticName"]] = s["Value"];
    // A claimed prize stays in the answer with 0 instead of disappearing, and claiming one leaves
    // the other as it was.
    EXPECT_EQ(stats, (std::map<std::string, int64_t>{{"COINS", 0}, {"COINS_2X", 5}}));
}

TEST_P(Contract, GoogleSignInAndLinking) {
    auto alice = b.NewPlayer("alice-device");
    auto bob = b.NewPlayer("bob-device");
    auto link = b.Call("/Client/LinkGoogleAccount", json{{"ServerAuthCode", "code-alice"}, {"ForceLink", false}},
                       alice.ticket);
    ASSERT_EQ(link.status, 200) << link.body.dump();
    // Linking the same Google account again to the same player is fine.
    EXPECT_EQ(b.Call("/Client/LinkGoogleAccount", json{{"ServerAuthCode", "code-alice-2"}}, alice.ticket).status, 200);

    // Both of Alice's codes stand for the same Google account, so Bob is refused over an account
    // that is in use, although this code is not the one it was first linked with.
    auto claimed = b.Call("/Client/LinkGoogleAccount", json{{"ServerAuthCode", "code-alice-2"}}, bob.ticket);
    EXPECT_EQ(claimed.error(), "LinkedAccountAlreadyClaimed");
    EXPECT_EQ(claimed.body["errorCode"], 1012);
    auto refused = b.Call("/Client/LinkGoogleAccount", json{{"ServerAuthCode", "made-up"}}, bob.ticket);
    EXPECT_EQ(refused.error(), "InvalidGoogleToken");
    // The other direction: the Google account is free, but Alice already has one. The refusal must
    // leave it free, because the sign-in with code-bob further down expects to create a new player
    // from it.
    auto second = b.Call("/Client/LinkGoogleAccount", json{{"ServerAuthCode", "code-bob"}}, alice.ticket);
    EXPECT_EQ(second.error(), "AccountAlreadyLinked");

    // Signing in with Google reaches the linked account and shows its Google info.
    auto g = b.Call("/Client/LoginWithGoogleAccount",
                    json{{"TitleId", b.title().TitleId()}, {"ServerAuthCode", "code-alice-2"}, {"CreateAccount", true},
                         {"InfoRequestParameters", {{"GetUserAccountInfo", true}}}});
    ASSERT_EQ(g.status, 200) << g.body.dump();
    EXPECT_EQ(g.data()["PlayFabId"], alice.id);
    // CreateAccount is set and still nothing is created, because the linked account is found
    // first.
    EXPECT_FALSE(g.data()["NewlyCreated"].get<bool>());
    EXPECT_EQ(g.data()["InfoResultPayload"]["AccountInfo"]["GoogleInfo"]["GoogleId"], "g-alice");
    // A Google account nobody has yet gets a new player.
    auto fresh = b.Call("/Client/LoginWithGoogleAccount",
                        json{{"TitleId", b.title().TitleId()}, {"ServerAuthCode", "code-bob"}, {"CreateAccount", true}});
    EXPECT_TRUE(fresh.data()["NewlyCreated"].get<bool>());
    // Bob never managed to link a Google account, so his device account and the new Google player
    // must be two different ones.
    EXPECT_NE(fresh.data()["PlayFabId"], bob.id);
    auto bad = b.Call("/Client/LoginWithGoogleAccount",
                      json{{"TitleId", b.title().TitleId()}, {"ServerAuthCode", "made-up"}, {"CreateAccount", true}});
    // CreateAccount doesn't help a code that Google sign-in can't confirm; no player is made from
    // it.
    EXPECT_EQ(bad.error(), "InvalidGoogleToken");
}

TEST_P(Contract, PushRegistrationIsKeptWithTheAccount) {
    auto p = b.NewPlayer("push");
    auto r = b.Call("/Client/AndroidDevicePushNotificationRegistration",
                    json{{"DeviceToken", "fcm-token-1"}, {"SendPushNotificationConfirmation", true},
                         {"ConfirmationMessage", "Push notifications registered successfully"}},
                    p.ticket);
    ASSERT_EQ(r.status, 200) << r.body.dump();
    // Read from the store, because the token is kept with the account and the registration's
    // answer isn't relied on to show it.
    EXPECT_EQ(b.store().GetAccount(p.id)->pushToken, "fcm-token-1");
}

// Builds an event with a fixed client time just under a minute before the clock's noon, so the
// sent time and the received time can be told apart. The body is an empty object unless one is
// given.
json Event(const std::string& name, const std::string& originalId, json body = json::object()) {
    return {{"EventName", name}, {"OriginalId", originalId}, {"Timestamp", "2026-03-04T11:59:00.250Z"}, {"Body", body}};
}

TEST_P(Contract, PlayerEventsAreStoredInOrderAndARepeatedOriginalIdOnce) {
    auto p = b.NewPlayer("events");
    auto q = b.NewPlayer("events-other");
    auto first = b.Call("/Client/WritePlayerEvents",
                        json{{"Events", {Event("game_start", "a-1", {{"game_mode", "match3"}}),
                                         Event("game_over", "a-2", {{"game_score", "120"}})}}},
                        p.ticket);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    ASSERT_EQ(first.data()["EventIds"].size(), 2u);

    // A batch sent again after its answer was lost, with one new event behind it.
    auto again = b.Call("/Client/WritePlayerEvents",
                        json{{"Events", {Event("game_start", "a-1"), Event("game_over", "a-2"), Event("consent", "a-3")}}},
                        p.ticket);
    ASSERT_EQ(again.status, 200) << again.body.dump();
    // A repeated OriginalId gets the id of the event stored the first time, so a client that lost
    // the answer can send the batch again and end up with the same ids.
    EXPECT_EQ(again.data()["EventIds"][0], first.data()["EventIds"][0]);
    EXPECT_EQ(again.data()["EventIds"][1], first.data()["EventIds"][1]);
    // The same client id from another player is that player's own event.
    ASSERT_EQ(b.Call("/Client/WritePlayerEvents", json{{"Events", {Event("consent", "a-1")}}}, q.ticket).status, 200);

    const auto stored = b.store().ReadPlayerEvents(p.id, 0, 100);
    std::vector<std::string> names;
    for (const auto& e : stored) names.push_back(e.name);
    // Five events were sent in two batches and three are kept, in the order in which they first
    // arrived.
    EXPECT_EQ(names, (std::vector<std::string>{"game_start", "game_over", "consent"}));
    // The repeat of a-1 came without a body, and the first body is still there: a repeat is
    // recognised by its id and doesn't overwrite what was stored.
    EXPECT_EQ(stored[0].body, R"({"game_mode":"match3"})");
    // The client's 11:59:00.250 is 59.75 seconds before noon, which makes 59,750 ms, so the
    // fraction of a second must survive parsing. The received time is the server's own clock,
    // which stands at noon.
    EXPECT_EQ(stored[0].timestampMs, kNoonWednesday - 59'750);
    EXPECT_EQ(stored[0].receivedMs, kNoonWednesday);
    EXPECT_EQ(stored[2].eventId, again.data()["EventIds"][2]);
    // Both players used the id a-1, so repeats have to be looked for within one player's events,
    // not across all of them.
    EXPECT_EQ(b.store().ReadPlayerEvents(q.id, 0, 100).size(), 1u);
}

TEST_P(Contract, MalformedOrOversizedEventBatchesAreRefusedWhole) {
    auto p = b.NewPlayer("bad-events");
    json many = json::array();
    // The <= is intended: it builds one event more than the limit allows.
    for (size_t i = 0; i <= kMaxEventsPerRequest; ++i) many.push_back(Event("milestone", "m-" + std::to_string(i)));
    // The text alone is as long as a whole body may be, so the braces, the key and the quotes
    // around it push the body over the limit.
    const std::string bigValue(kMaxEventBodyBytes, 'x');
    struct Case {
        const char* what;
        json body;
        const char* field;
    };
    // The last column is the path that the error details must name, with the index of the event at
    // fault. In the case of Events[1] the first event is valid, which makes it the one that would
    // show a batch being stored in part.
    const Case cases[] = {
        {"no events", json::object(), "Events"},
        {"not a list", json{{"Events", "game_over"}}, "Events"},
        {"an empty list", json{{"Events", json::array()}}, "Events"},
        {"one event too many", json{{"Events", many}}, "Events"},
        {"an event that is not an object", json{{"Events", {Event("consent", "x-1"), 5}}}, "Events[1]"},
        {"no name", json{{"Events", {{{"Body", json::object()}}}}}, "Events[0].EventName"},
        {"a name with a space", json{{"Events", {Event("game over", "x-2")}}}, "Events[0].EventName"},
        {"a name too long", json{{"Events", {Event(std::string(65, 'a'), "x-3")}}}, "Events[0].EventName"},
        {"a body that is a list", json{{"Events", {Event("consent", "x-4", json::array({1}))}}}, "Events[0].Body"},
        {"a body too large", json{{"Events", {Event("consent", "x-5", {{"v", bigValue}})}}}, "Events[0].Body"},
        {"a time that is not one", json{{"Events", {{{"EventName", "consent"}, {"Timestamp", "yesterday"}}}}},
         "Events[0].Timestamp"},
        {"an id with a quote", json{{"Events", {Event("consent", "x'6")}}}, "Events[0].OriginalId"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = b.Call("/Client/WritePlayerEvents", c.body, p.ticket);
        EXPECT_EQ(r.status, 400) << r.body.dump();
        EXPECT_EQ(r.error(), "InvalidParams");
        EXPECT_TRUE(r.body["errorDetails"].contains(c.field)) << r.body.dump();
    }
    // Checked after all the cases, so one event kept from any of them is enough to fail.
    EXPECT_TRUE(b.store().ReadPlayerEvents(p.id, 0, 1000).empty()) << "nothing of a refused batch is kept";

    // The event itself is well formed, so the missing ticket is the only reason to refuse it.
    auto anonymous = b.Call("/Client/WritePlayerEvents", json{{"Events", {Event("consent", "x-7")}}});
    EXPECT_EQ(anonymous.error(), "NotAuthenticated");
}

// Runs each TEST_P above once for each store. The last argument names the runs after their store;
// gtest accepts only letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Stores, Contract, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const auto& info) { return StoreName(info.param); });

}  // namespace
}  // namespace tessera::server::testing
