// What the backend refuses: calls without a live session or the title secret, statistics a
// client may not post, bad display names, oversized or malformed bodies, floods, and answers
// that would leak what failed inside.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace tessera::server::testing {
namespace {

// gtest builds a new fixture for each test and parameter, so every TEST_P below gets its own
// Backend on each store and sees no players or clock changes from another test.
class Security : public ::testing::TestWithParam<StoreKind> {
protected:
    Backend b{GetParam()};
};

TEST_P(Security, ClientCallsNeedALiveSessionOfTheirOwnPlayer) {
    auto alice = b.NewPlayer("alice");
    auto bob = b.NewPlayer("bob");
    // At least 128 random bits, different every time.
    EXPECT_GE(alice.ticket.size(), 32u);
    // A second login issues a new ticket without ending the first: alice's old ticket is still
    // used below.
    EXPECT_NE(alice.ticket, b.LoginCustom("alice").data()["SessionTicket"]);

    const json stats = {{"StatisticNames", {"Match3_ALL_TIME"}}};
    // The near misses, one character too many and one too few, show that a ticket must match as a
    // whole. The 5000-character one shows that an absurd length gets the same plain refusal.
    for (const std::string& ticket : {std::string(), std::string("garbage"), alice.ticket + "x",
                                     alice.ticket.substr(0, alice.ticket.size() - 1), std::string(5000, 'A')}) {
        auto r = b.Call("/Client/GetPlayerStatistics", stats.dump(), ticket);
        EXPECT_EQ(r.status, 401) << ticket.substr(0, 40);
        EXPECT_EQ(r.error(), "NotAuthenticated");
        EXPECT_EQ(r.body["errorCode"], 1074);
    }
    // A ticket acts for its own player only.
    b.Post(alice, "Match3_ALL_TIME", 77);
    auto mine = b.Call("/Client/GetPlayerStatistics", stats, bob.ticket);
    EXPECT_TRUE(mine.data()["Statistics"].empty());

    // Tickets expire after 24 hours.
    b.clock().Advance(24LL * 3600 * 1000 - 1000);
    EXPECT_EQ(b.Call("/Client/GetPlayerStatistics", stats, alice.ticket).status, 200);
    b.clock().Advance(2000);
    EXPECT_EQ(b.Call("/Client/GetPlayerStatistics", stats, alice.ticket).error(), "NotAuthenticated");
}

TEST_P(Security, ServerCallsNeedTheTitleSecret) {
    auto p = b.NewPlayer("target");
    const std::string body =
        json{{"PlayFabId", p.id}, {"Statistics", json::array({{{"StatisticName", "COINS"}, {"Value", 999}}})}}.dump();
    // The last value is the real secret without its first character, so a partial match must be
    // refused too.
    for (const std::string& secret : {std::string(), std::string("wrong"), std::string(kSecret).substr(1)}) {
        auto r = b.Call("/Server/UpdatePlayerStatistics", body, "", secret);
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.error(), "NotAuthenticated");
    }
    // A client ticket is not a secret.
    EXPECT_EQ(b.Call("/Server/UpdatePlayerStatistics", body, p.ticket).error(), "NotAuthenticated");
    // The same body passes once the secret is right, which shows that the refusals above were
    // about the secret and not about the body.
    EXPECT_EQ(b.Call("/Server/UpdatePlayerStatistics", body, "", kSecret).status, 200);
    auto unknown = b.Server("GetPlayerStatistics", json{{"PlayFabId", "0000000000000000"}});
    EXPECT_EQ(unknown.error(), "AccountNotFound");
}

TEST_P(Security, ClientsPostOnlyWhatTheTitleAllows) {
    auto p = b.NewPlayer("poster");
    // 2147483647 is the largest value accepted; one more is refused in the cases below.
    ASSERT_EQ(b.Post(p, "MatchLine_DAILY", 2147483647).status, 200);
    struct Case {
        json statistic;
        const char* error;
    };
    // Names match by exact case, and numbers must be whole and within 0 to 2147483647, with no
    // conversion from text. 18446744073709551615 would become -1 if squeezed into a signed 64-bit
    // integer. ROCKET and COINS are known to the title but closed to clients, hence an error
    // different from that of an unknown name.
    const Case cases[] = {
        {{{"StatisticName", "HACKED"}, {"Value", 5}}, "StatisticNotFound"},
        {{{"StatisticName", "match3_daily"}, {"Value", 5}}, "StatisticNotFound"},
        {{{"StatisticName", "Match3_DAILY"}, {"Value", -1}}, "InvalidParams"},
        {{{"StatisticName", "Match3_DAILY"}, {"Value", 2147483648LL}}, "InvalidParams"},
        {{{"StatisticName", "Match3_DAILY"}, {"Value", 18446744073709551615ULL}}, "InvalidParams"},
        {{{"StatisticName", "Match3_DAILY"}, {"Value", 5.5}}, "InvalidParams"},
        {{{"StatisticName", "Match3_DAILY"}, {"Value", "5"}}, "InvalidParams"},
        {{{"StatisticName", "Match3_DAILY"}}, "InvalidParams"},
        {{{"StatisticName", 7}, {"Value", 5}}, "InvalidParams"},
        {{{"StatisticName", "ROCKET"}, {"Value", 1}}, "NotAuthorizedByTitle"},
        {{{"StatisticName", "COINS"}, {"Value", 1000000}}, "NotAuthorizedByTitle"},
    };
    for (const auto& c : cases) {
        // Each bad entry rides with a good one: nothing of the request is written.
        auto r = b.Call("/Client/UpdatePlayerStatistics",
                        json{{"Statistics", json::array({{{"StatisticName", "Match3_ALL_TIME"}, {"Value", 999}}, c.statistic})}},
                        p.ticket);
        EXPECT_EQ(r.status, 400) << c.statistic.dump();
        EXPECT_EQ(r.error(), c.error) << c.statistic.dump() << " " << r.body.dump();
    }
    // One read after all the cases is enough: had any refused request written its good half,
    // Match3_ALL_TIME would now hold 999.
    auto stats = b.Call("/Client/GetPlayerStatistics", json{{"StatisticNames", {"Match3_ALL_TIME"}}}, p.ticket);
    EXPECT_TRUE(stats.data()["Statistics"].empty()) << stats.body.dump();

    // These fail on the shape of the request itself: an empty list, text in place of a list, no
    // list at all, and an entry that is not an object.
    for (const json& bad : {json{{"Statistics", json::array()}}, json{{"Statistics", "all"}}, json::object(),
                            json{{"Statistics", json::array({7})}}}) {
        EXPECT_EQ(b.Call("/Client/UpdatePlayerStatistics", bad, p.ticket).error(), "InvalidParams") << bad.dump();
    }
}

TEST_P(Security, DisplayNamesAreCheckedAndUniqueInTheTitle) {
    auto p = b.NewPlayer("namer");
    auto q = b.NewPlayer("other");
    struct Case {
        // A std::string can carry a zero byte. The case that needs one passes its length, 3 + 1 +
        // 4 = 8, because a plain literal would end at "nul", which is long enough to be accepted.
        std::string name;
        bool ok;
    };
    // The first four cases pin the length limits from both sides: 2 characters are too few and 3
    // enough, 25 are allowed and 26 too many.
    const Case cases[] = {
        {"Bo", false},
        {"Bob", true},
        {std::string(25, 'x'), true},
        {std::string(26, 'x'), false},
        {"\xC3\xA9l\xC3\xA9onore", true},                      // accents count as one character each
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", true},        // three CJK characters
        {"ab\xC3", false},                                      // cut in the middle of a character
        {"\xC0\xAF\xC0\xAF\xC0\xAF", false},                    // overlong encodings
        {"bad\nname", false},
        {"tab\tname", false},
        {std::string("nul\0name", 8), false},
        {"\xC2\x85next", false},                                // a C1 control character
    };
    for (const auto& c : cases) {
        // Raw bytes go out as they are (control characters as JSON escapes), so a name that is
        // not UTF-8 reaches the server too; it refuses it either as a body or as a name.
        std::string body = "{\"DisplayName\":\"";
        // The byte must be unsigned. As a signed char, 0xC3 would be negative, fall below 0x20 and
        // be escaped instead of going out raw.
        for (unsigned char ch : c.name) {
            char esc[8];
            if (ch < 0x20) std::snprintf(esc, sizeof esc, "\\u%04x", ch), body += esc;
            else body += static_cast<char>(ch);
        }
        body += "\"}";
        auto r = b.Call("/Client/UpdateUserTitleDisplayName", body, p.ticket);
        EXPECT_EQ(r.status == 200, c.ok) << body << " " << r.body.dump();
        // An accepted name must come back byte for byte, neither trimmed nor normalised.
        if (c.ok) EXPECT_EQ(r.data()["DisplayName"], c.name);
        else EXPECT_TRUE(r.error() == "InvalidParams" || r.error() == "InvalidRequest") << r.body.dump();
    }
    ASSERT_EQ(b.Call("/Client/UpdateUserTitleDisplayName", json{{"DisplayName", "Ziggy"}}, p.ticket).status, 200);
    auto taken = b.Call("/Client/UpdateUserTitleDisplayName", json{{"DisplayName", "Ziggy"}}, q.ticket);
    EXPECT_EQ(taken.error(), "NameNotAvailable");
    EXPECT_EQ(taken.body["errorCode"], 1058);
    // Keeping one's own name is not taking it.
    EXPECT_EQ(b.Call("/Client/UpdateUserTitleDisplayName", json{{"DisplayName", "Ziggy"}}, p.ticket).status, 200);
}

TEST_P(Security, BodiesAreBoundedInSizeNestingAndType) {
    auto p = b.NewPlayer("bodies");
    auto call = [&](const std::string& body) { return b.Call("/Client/GetPlayerStatistics", body, p.ticket); };
    EXPECT_EQ(call("{}").status, 200);
    // An empty body counts as an empty object, so a call without parameters need not send one.
    EXPECT_EQ(call("").status, 200);

    // 70 * 1024 makes a name of 71,680 bytes. The 60,005-byte body further down is refused for its
    // nesting instead, so it must stay below the size limit for that check to mean anything.
    const std::string big = "{\"StatisticNames\":[\"" + std::string(70 * 1024, 'a') + "\"]}";
    auto tooBig = call(big);
    EXPECT_EQ(tooBig.error(), "BodyTooLarge") << tooBig.body.dump();

    // The outer object is the first level, so the arrays make up depth - 1 of them: nested(16) is
    // one object around 15 arrays, the deepest body accepted.
    auto nested = [](int depth) {
        return "{\"a\":" + std::string(static_cast<size_t>(depth - 1), '[') + std::string(static_cast<size_t>(depth - 1), ']') + "}";
    };
    EXPECT_EQ(call(nested(16)).status, 200);
    EXPECT_EQ(call(nested(17)).error(), "InvalidRequest");
    EXPECT_EQ(call("{\"a\":" + std::string(60000, '[')).error(), "InvalidRequest");

    // Valid JSON whose root is an array or a string is refused just like broken JSON, and so is a
    // byte that cannot occur in UTF-8.
    for (const std::string bad : {"not json", "[1,2]", "\"text\"", "{\"StatisticNames\":", "{\"a\":\"\xFF\"}"}) {
        auto r = call(bad);
        EXPECT_EQ(r.status, 400) << bad;
        EXPECT_EQ(r.error(), "InvalidRequest") << bad;
    }
    // Here the JSON is sound and one field has the wrong type, so the error is InvalidParams
    // rather than InvalidRequest, and errorDetails lists the complaint under the field's name.
    auto wrongType = b.Call("/Client/LoginWithCustomID",
                            json{{"TitleId", b.title().TitleId()}, {"CustomId", "x"}, {"CreateAccount", "yes"}});
    EXPECT_EQ(wrongType.error(), "InvalidParams");
    EXPECT_EQ(wrongType.body["errorDetails"]["CreateAccount"][0], "CreateAccount must be true or false.");
    auto missing = b.Call("/Client/LoginWithCustomID", json{{"TitleId", b.title().TitleId()}});
    EXPECT_TRUE(missing.body["errorDetails"].contains("CustomId"));
    auto nowhere = b.Call("/Client/DeleteEverything", json::object(), p.ticket);
    EXPECT_EQ(nowhere.status, 404);
    EXPECT_EQ(nowhere.error(), "InvalidAPIEndpoint");
}

TEST_P(Security, FloodsAreCutPerSessionAndPerAddress) {
    // This test needs its own backend with small limits: 5 requests for a session and 12 for an
    // address in a minute.
    Backend limited(GetParam(), ServiceOptions{"", 5, 12});
    auto p = limited.NewPlayer("flood");  // 1 request from the address
    const json body = {{"StatisticNames", {"COINS"}}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(limited.Call("/Client/GetPlayerStatistics", body, p.ticket).status, 200);
    auto cut = limited.Call("/Client/GetPlayerStatistics", body, p.ticket);
    EXPECT_EQ(cut.status, 429);
    EXPECT_EQ(cut.error(), "APIClientRequestRateLimitExceeded");
    EXPECT_EQ(cut.body["errorCode"], 1199);
    EXPECT_GT(cut.body["retryAfterSeconds"], 0);
    // Another session from the same address still has its own allowance, until the address's runs out.
    auto q = limited.NewPlayer("flood-2");
    int ok = 0;
    for (int i = 0; i < 10; ++i) ok += limited.Call("/Client/GetPlayerStatistics", body, q.ticket).status == 200;
    // The address has spent 8 by now: the first login, five reads, the refused read, which counts
    // as well, and the second login. That leaves 4, fewer than the 5 the new session could make,
    // so it is the address limit that cuts it off.
    EXPECT_EQ(ok, 12 - 8);
    // Logins draw on the address's allowance too, so a client cannot escape the limit by opening
    // another session.
    EXPECT_EQ(limited.LoginCustom("flood").error(), "APIClientRequestRateLimitExceeded");
    // A new minute, a new allowance.
    limited.clock().Advance(60'000);
    EXPECT_EQ(limited.Call("/Client/GetPlayerStatistics", body, q.ticket).status, 200);
}

// A store whose engine fails with a message that names its SQL and file.
class BrokenStore final : public Store {
public:
    // The message contains each fragment the test below searches for, and must keep doing so if
    // either is changed. Marking the function noreturn lets the overrides that have a result end
    // in it without a return statement.
    [[noreturn]] static void Fail() { throw StoreError("sqlite: no such table: scores in /var/lib/tessera/store.db"); }
    LoginOutcome Login(IdentityKind, const std::string&, const std::string&, bool, const std::string&, int64_t,
                       const NewSession&) override { Fail(); }
    std::optional<std::string> SessionPlayer(const std::string&, int64_t) override { Fail(); }
    std::optional<Account> GetAccount(const std::string&) override { Fail(); }
    NameResult SetDisplayName(const std::string&, const std::string&, bool) override { Fail(); }
    LinkResult LinkGoogle(const std::string&, const std::string&, const std::string&, bool) override { Fail(); }
    void SetPushToken(const std::string&, const std::string&) override { Fail(); }
    std::vector<int64_t> WriteStatistics(const std::string&, const std::vector<StatWrite>&) override { Fail(); }
    std::vector<std::optional<int64_t>> ReadStatistics(const std::string&, const std::vector<StatKey>&) override { Fail(); }
    std::vector<BoardEntry> Top(const StatKey&, int64_t, int64_t) override { Fail(); }
    std::vector<BoardEntry> AroundPlayer(const StatKey&, const std::string&, int64_t) override { Fail(); }
    std::vector<Account> ListPlayers(int64_t, int64_t) override { Fail(); }
    std::vector<std::string> WritePlayerEvents(const std::string&, const std::vector<PlayerEvent>&) override { Fail(); }
    std::vector<PlayerEvent> ReadPlayerEvents(const std::string&, int64_t, int64_t) override { Fail(); }
    void Seed(const std::vector<SeedPlayer>&, int64_t) override { Fail(); }
};

TEST(SecurityAnswers, AFailingStoreIsAnsweredWithoutItsDetails) {
    BrokenStore store;
    std::string error;
    auto title = LoadTitle();
    ManualClock clock(kNoonWednesday);
    RefusingGoogleVerifier google;
    Service service(store, title, clock, google, ServiceOptions{kSecret, 0, 0});
    // One request for each way in: a login, a client ticket and the title secret. The ticket is
    // made up, but looking it up already needs the store, so the answer is 500 and not 401. The
    // secret is the real one, so that the request gets as far as the store.
    const Request requests[] = {
        {"/Client/LoginWithCustomID", R"({"TitleId":"7E55A","CustomId":"x","CreateAccount":true})", "", "", "127.0.0.1"},
        {"/Client/GetLeaderboard", R"({"StatisticName":"Match3_DAILY"})", "ticket", "", "127.0.0.1"},
        {"/Server/GetPlayerStatistics", R"({"PlayFabId":"X"})", "", kSecret, "127.0.0.1"},
    };
    for (const auto& r : requests) {
        Answer a = service.Handle(r);
        EXPECT_EQ(a.status, 500) << r.path;
        EXPECT_EQ(json::parse(a.body)["error"], "InternalServerError");
        for (const char* leak : {"sqlite", "scores", "/var", ".db", "table"})
            EXPECT_EQ(a.body.find(leak), std::string::npos) << a.body;
    }
}

// The last argument names each run after its store, so a failure shows which store it happened on
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Stores, Security, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const auto& info) { return StoreName(info.param); });

}  // namespace
}  // namespace tessera::server::testing
