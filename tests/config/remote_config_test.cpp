/*
 * Checks how remote values travel from a server or a JSON file into the game's configuration. The
 * manager registers its own values as the client's defaults and starts a fetch; the completion
 * then reads the keys over the local ones and raises an update. The first tests steer this path
 * with a fake client, later ones cover text conversion and the local client that reads a file on a
 * worker thread, and the last joins that client to the manager. Completions wait in the
 * main-thread queue, so a test must run that queue before it checks results.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "config_test_support.h"

namespace tessera {
namespace {

using testing_config::ErrorLog;
using testing_config::ScratchDir;
using testing_config::ServicesFixture;

// Runs main-thread work until `done` or a deadline (the local client reads on a worker thread).
bool PumpUntil(const std::function<bool()>& done) {
    // Uses the steady clock, so a change of the system time can't stretch or cut the five seconds.
    // Passing the deadline returns false, which lets the test fail instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Sleeps only when the queue was empty, so work that queues more work is run without
        // delay, while waiting for the worker thread doesn't keep a core busy.
        if (MainThread::RunPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// ---- GameConfigManager with a steered client ----

class FetchCompleteTest : public ServicesFixture {
protected:
    // The event belongs to the class and not to one manager, so the count includes updates raised
    // by any manager a test creates. The subscription is kept in a member so that it lasts for the
    // whole test.
    void SetUp() override {
        ServicesFixture::SetUp();
        updated = 0;
        sub = GameConfigManager::OnRemoteConfigUpdated.Subscribe([this] { ++updated; });
    }

    // Registers the defaults, fetches and delivers the completion, as start-up does.
    void FetchAndDeliver() {
        // This call also starts the fetch. Its completion only waits in the queue until the next
        // line runs it, and until then the manager keeps its old values.
        manager.SetDefaultsForRemoteConfigAsync();
        MainThread::RunPending();
    }

    GameConfigManager manager{GameConfigManager::BuiltInGameConfig()};
    int updated = 0;
    Subscription sub;
};

// Server values are set as text whatever the type of the key; reading them turns "250" into a
// number, "false" into a flag and JSON into a record. The update is raised once for the whole set,
// not once per key.
TEST_F(FetchCompleteTest, RemoteValuesReplaceTheLocalOnesAndRaiseTheUpdate) {
    remote->SetServerValue("ReviveCoinCost", "250");
    remote->SetServerValue("BuyRotateFromCoinsEnabled", "false");
    remote->SetServerValue("AutoGameOver", "false");
    remote->SetServerValue("RewardedAdsRewardList", R"({"rewards":[{"rewardType":"COINS","qty":7}]})");
    remote->SetServerValue("OutOfCoinsFreeCoinsReward", R"({"rewardType":"BOMB","qty":2})");
    FetchAndDeliver();

    const RemoteConfig& rc = manager.RemoteConfig();
    EXPECT_EQ(rc.ReviveCoinCost, 250);
    EXPECT_FALSE(rc.BuyRotateFromCoinsEnabled);
    EXPECT_FALSE(rc.AutoGameOver);
    EXPECT_EQ(rc.OutOfCoinsFreeCoinsReward, Reward(RewardType::BOMB, 2));
    EXPECT_EQ(manager.GetRewardFromRewardType(RewardType::COINS), Reward(RewardType::COINS, 7));
    // Without a COINS_2X entry the lookup falls back to 15 coins.
    EXPECT_EQ(manager.GetRewardFromRewardType(RewardType::COINS_2X), Reward(RewardType::COINS, 15));
    // Keys the server does not hold read their defaults: unchanged.
    EXPECT_EQ(rc.MaxReviveCount, GameConfigManager::BuiltInGameConfig().remoteConfig.MaxReviveCount);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(crash->NonFatalCount(), 0);
    // The manager lets the client reuse a fetch for up to 300 seconds, the same limit the local
    // client tests step across.
    EXPECT_EQ(remote->LastCacheExpiration(), 300);
}

// Keys are read in a fixed order and the first bad value ends the reading. Nothing is rolled back:
// keys read earlier keep their new values, and later ones keep the local values even though the
// server's were good.
TEST_F(FetchCompleteTest, MalformedDailyRewardsStopsThereAndIsReportedAsNonFatal) {
    // A copy, because the manager's own configuration is changed by the fetch and would then be
    // compared with itself.
    const RemoteConfig before = manager.RemoteConfig();
    // Keys read before DailyrewardsConfig...
    remote->SetServerValue("ReviveCoinCost", "111");
    remote->SetServerValue("PowerupsList",
                           R"({"PowerUps":[{"cost":5,"powerUpType":"BOMB","unlockScore":0,"initialFreeUsage":9}]})");
    remote->SetServerValue("CoinsColletableReward", "4");
    // The JSON breaks off inside the array. The fields before the break could be read, yet the
    // whole record must stay as it was.
    remote->SetServerValue("DailyrewardsConfig", R"({"enable": true, "rewardIntervalMinutes": 60, "rewards": [)");
    // ...and after it.
    remote->SetServerValue("AdmobAdUnitIDsAndroid", R"({"rewardedAdUnitID":"x","rewardedInterstitialAdUnitID":"y"})");
    remote->SetServerValue("AutoGameOver", "false");
    remote->SetServerValue("MaxRoatatesForReFill", "9");
    remote->SetServerValue("OutOfCoinsFreeCoinsReward", R"({"rewardType":"BOMB","qty":2})");
    FetchAndDeliver();

    const RemoteConfig& rc = manager.RemoteConfig();
    EXPECT_EQ(rc.ReviveCoinCost, 111);
    EXPECT_EQ(rc.CoinsColletableReward, 4);
    // Stops the test if the size is wrong, since the next check reads element 0.
    ASSERT_EQ(rc.PowerupsList.PowerUps.size(), 1u);
    EXPECT_EQ(rc.PowerupsList.PowerUps[0].initialFreeUsage, 9);

    EXPECT_EQ(rc.DailyrewardsConfig, before.DailyrewardsConfig);
    EXPECT_EQ(rc.AdmobAdUnitIDsAndroid, before.AdmobAdUnitIDsAndroid);
    EXPECT_EQ(rc.AutoGameOver, before.AutoGameOver);
    EXPECT_EQ(rc.MaxRoatatesForReFill, before.MaxRoatatesForReFill);
    EXPECT_EQ(rc.OutOfCoinsFreeCoinsReward, before.OutOfCoinsFreeCoinsReward);

    // No update is raised although some values did change, so subscribers hear nothing of the 111
    // set above. The report must name the key that failed.
    EXPECT_EQ(updated, 0);
    ASSERT_EQ(crash->NonFatalCount(), 1);
    EXPECT_NE(crash->NonFatals()[0].find("DailyrewardsConfig"), std::string::npos) << crash->NonFatals()[0];
}

// A key with a text that can't be turned into that key's type or record.
struct BadValue {
    const char* key;
    const char* value;
};

class FetchCompleteBadValue : public FetchCompleteTest, public ::testing::WithParamInterface<BadValue> {};

// Just one key is bad and the others read their defaults, so exactly one report is expected.
TEST_P(FetchCompleteBadValue, IsReportedAndTheUpdateIsNotRaised) {
    remote->SetServerValue(GetParam().key, GetParam().value);
    FetchAndDeliver();
    EXPECT_EQ(crash->NonFatalCount(), 1);
    EXPECT_EQ(updated, 0);
}

// Numbers must fit exactly: "12.5" is refused rather than cut to 12, the run of nines is above the
// 64-bit maximum, and 1e999 is well-formed JSON but too large for a double. The last case is
// well-formed except for bytes that are not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchCompleteBadValue,
    ::testing::Values(BadValue{"ReviveCoinCost", "twelve"}, BadValue{"ReviveCoinCost", "12.5"},
                      BadValue{"ReviveCoinCost", "99999999999999999999"}, BadValue{"AutoGameOver", "maybe"},
                      // Valid JSON, wrong record: a string qty, an unknown type, not an object.
                      BadValue{"NewHighScoreReward", R"({"rewardType":"COINS","qty":"5"})"},
                      BadValue{"NewHighScoreReward", R"({"rewardType":"GEMS","qty":5})"},
                      BadValue{"ReviveScoreConfig", "[0.5, 0.5]"}, BadValue{"ReviveScoreConfig", "0.5"},
                      BadValue{"ReviveScoreConfig", R"({"Match3": 1e999})"},
                      BadValue{"PowerupsList", "{\"PowerUps\": [{\"powerUpType\": \"\xc3\x28\"}]}"}));

// Spaces around the number and a leading plus sign are accepted, so " 12 " reads as 12 and "+3" as
// 3.
TEST_F(FetchCompleteTest, IntegerKeysAcceptTheirDecimalText) {
    remote->SetServerValue("MaxReviveCount", " 12 ");
    remote->SetServerValue("GamesHasToPlayToShowAds", "+3");
    FetchAndDeliver();
    EXPECT_EQ(manager.RemoteConfig().MaxReviveCount, 12);
    EXPECT_EQ(manager.RemoteConfig().GamesHasToPlayToShowAds, 3);
    EXPECT_EQ(updated, 1);
}

// Neither payload counts as an error: "null" is valid JSON without a record, and an empty text has
// nothing to parse. Reading goes on to the end, so the update is still raised.
TEST_F(FetchCompleteTest, NullOrEmptyRecordPayloadKeepsTheLocalRecord) {
    const PowerupsList local = manager.RemoteConfig().PowerupsList;
    remote->SetServerValue("PowerupsList", "null");
    remote->SetServerValue("DailyrewardsConfig", "");
    FetchAndDeliver();
    EXPECT_EQ(manager.RemoteConfig().PowerupsList, local);
    EXPECT_EQ(manager.RemoteConfig().DailyrewardsConfig, GameConfigManager::BuiltInGameConfig().remoteConfig.DailyrewardsConfig);
    EXPECT_EQ(updated, 1);
}

// The server holds "1", but the failed fetch never brings it in, so the client answers with the
// defaults that the manager registered itself. The configuration therefore stays equal to the
// built-in one.
TEST_F(FetchCompleteTest, WithoutNetworkTheDefaultsAreReappliedAndTheUpdateStillRaised) {
    remote->SetServerValue("ReviveCoinCost", "1");
    remote->SetFetchFails(true);
    FetchAndDeliver();
    EXPECT_EQ(manager.RemoteConfig(), GameConfigManager::BuiltInGameConfig().remoteConfig);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(crash->NonFatalCount(), 0);

    // A later failed fetch keeps what the last good one activated.
    remote->SetFetchFails(false);
    FetchAndDeliver();
    EXPECT_EQ(manager.RemoteConfig().ReviveCoinCost, 1);
    // The server now has 2, but only a good fetch could activate it, so the 1 activated before
    // must remain.
    remote->SetServerValue("ReviveCoinCost", "2");
    remote->SetFetchFails(true);
    FetchAndDeliver();
    EXPECT_EQ(manager.RemoteConfig().ReviveCoinCost, 1);
    // One update for each of the three deliveries, the two failed fetches included.
    EXPECT_EQ(updated, 3);
}

TEST_F(FetchCompleteTest, DefaultsCarryEveryKeyWithItsTypeAndRecordsRoundTrip) {
    RemoteConfigDefaults defaults = manager.BuildRemoteConfigDefaults();
    // Equal sizes, together with every name being found below, mean that the defaults hold no key
    // outside the enum table.
    ASSERT_EQ(defaults.size(), std::size(EnumNameTable<RemoteConfigConsts>::entries));
    for (const auto& [key, name] : EnumNameTable<RemoteConfigConsts>::entries) {
        ASSERT_TRUE(defaults.count(std::string(name))) << name;
    }
    // std::get throws when the value holds another type, so these lines check the stored type as
    // well as the value. AutoGameOver travels as the text "true" or "false", unlike the other flag
    // here, which is a bool.
    EXPECT_EQ(std::get<int64_t>(defaults.at("ReviveCoinCost")), manager.RemoteConfig().ReviveCoinCost);
    EXPECT_EQ(std::get<bool>(defaults.at("BuyRotateFromCoinsEnabled")), manager.RemoteConfig().BuyRotateFromCoinsEnabled);
    EXPECT_EQ(std::get<std::string>(defaults.at("AutoGameOver")), manager.RemoteConfig().AutoGameOver ? "true" : "false");

    // Applying nothing but the defaults must reproduce the configuration exactly.
    GameConfig scrambled = GameConfigManager::BuiltInGameConfig();
    // Wipes the second manager's values, so that they can match the first manager's only by being
    // read back from the defaults.
    scrambled.remoteConfig = RemoteConfig{};
    GameConfigManager other(scrambled);
    remote->SetDefaults(defaults);
    // Called directly, without a fetch, so the client has nothing but defaults to give.
    other.FetchComplete();
    EXPECT_EQ(other.RemoteConfig(), manager.RemoteConfig());
    EXPECT_EQ(crash->NonFatalCount(), 0);
}

TEST_F(FetchCompleteTest, TypedConfigValueReadsGoThroughTheClient) {
    // The queue is not run, so the completion is still waiting and the reads below are answered
    // from the registered defaults.
    manager.SetDefaultsForRemoteConfigAsync();
    EXPECT_EQ(manager.ConfigValueLong(RemoteConfigConsts::ReviveCoinCost), manager.RemoteConfig().ReviveCoinCost);
    EXPECT_EQ(manager.ConfigValueBool(RemoteConfigConsts::AutoGameOver), manager.RemoteConfig().AutoGameOver);
    // A record's text is no number, so the read gives no value at all rather than a zero that
    // could pass for a setting.
    EXPECT_FALSE(manager.ConfigValueLong(RemoteConfigConsts::PowerupsList).has_value());
    ASSERT_TRUE(manager.ConfigValueStr(RemoteConfigConsts::NewHighScoreReward).has_value());
}

TEST_F(FetchCompleteTest, CompletionAfterTheManagerIsGoneDoesNothing) {
    {
        GameConfigManager shortLived(GameConfigManager::BuiltInGameConfig());
        // The manager is destroyed at the end of this block while its completion is still queued.
        // That completion must run as one task without touching the manager or raising the update.
        shortLived.FetchDataAsync();
    }
    EXPECT_EQ(MainThread::RunPending(), 1);
    EXPECT_EQ(updated, 0);
}

// ---- the client's text conversions ----

TEST(RemoteConfigText, IntegersAndBooleansReadTheWayTheHostedClientReadsThem) {
    struct LongCase {
        const char* text;
        bool ok;
        int64_t value;
    };
    // The whole text must be a decimal number, so "12abc", "1.0" and "0x10" are refused.
    // 9223372036854775807 is the largest value that fits; one more is refused and does not wrap
    // round.
    for (const LongCase& c : {LongCase{"12", true, 12}, LongCase{"+12", true, 12}, LongCase{"-7", true, -7},
                              LongCase{" 5\n", true, 5}, LongCase{"9223372036854775807", true, INT64_MAX},
                              LongCase{"9223372036854775808", false, 0}, LongCase{"", false, 0},
                              LongCase{"12abc", false, 0}, LongCase{"1.0", false, 0}, LongCase{"0x10", false, 0},
                              LongCase{"true", false, 0}}) {
        int64_t v = 0;
        EXPECT_EQ(ParseRemoteLong(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    struct BoolCase {
        const char* text;
        bool ok;
        bool value;
    };
    // Upper and lower case read alike. An empty text is a valid false, while the integer reader
    // above refuses it; any other number than 0 or 1, such as "2", is refused here.
    for (const BoolCase& c : {BoolCase{"true", true, true}, BoolCase{"TRUE", true, true}, BoolCase{"1", true, true},
                              BoolCase{"yes", true, true}, BoolCase{"false", true, false},
                              BoolCase{"0", true, false}, BoolCase{"off", true, false}, BoolCase{"", true, false},
                              BoolCase{"2", false, false}, BoolCase{"truthy", false, false}}) {
        // Starts as the opposite of the expected value, so a parse that reports success without
        // writing its result fails the check.
        bool v = !c.value;
        EXPECT_EQ(ParseRemoteBool(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(RemoteConfigText, ActiveValuesWinOverDefaultsOnlyAfterActivation) {
    // The queue is shared by the whole process, so tasks left by earlier tests are dropped first.
    MainThread::Clear();
    FakeRemoteConfigClient client;
    // The types are spelled out because each default is stored with its type, and a bare string
    // literal could be taken for a bool.
    client.SetDefaults({{"a", int64_t{1}}, {"b", true}, {"c", std::string("x")}});
    client.SetServerValue("a", "2");
    bool completed = false;
    client.FetchAsync(0, [&](bool ok) { completed = ok; });
    MainThread::RunPending();
    ASSERT_TRUE(completed);
    int64_t a = 0;
    ASSERT_TRUE(client.TryGetLong("a", a));
    EXPECT_EQ(a, 1) << "fetched but not yet activated";
    // Activate is the step that makes fetched values readable. It returns true only when a fetch
    // brought something new since the last call, hence false the second time.
    EXPECT_TRUE(client.Activate());
    ASSERT_TRUE(client.TryGetLong("a", a));
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(client.Activate()) << "nothing new since";
    bool b = false;
    EXPECT_TRUE(client.TryGetBool("b", b) && b);
    EXPECT_FALSE(client.HasValue("missing"));
}

// ---- the local client: file source, worker thread, cache ----

class LocalClientTest : public ::testing::Test {
protected:
    void SetUp() override { MainThread::Clear(); }
    void TearDown() override { MainThread::Clear(); }

    // Fetches and waits for the completion; returns its outcome.
    bool Fetch(LocalRemoteConfigClient& client, int64_t cacheSeconds) {
        // Empty until the completion runs, so waiting can tell a failed fetch from one that hasn't
        // answered yet. A timeout fails the test and counts as a failed fetch.
        std::optional<bool> result;
        client.FetchAsync(cacheSeconds, [&](bool ok) { result = ok; });
        EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    }

    // The client's clock, moved by hand in the tests, so that expiry can be checked to the second
    // without waiting.
    double now = 1000.0;
    ScratchDir dir;
};

TEST_F(LocalClientTest, FetchWithinTheCacheExpirationReusesTheLastGoodFetch) {
    std::string file = dir.Write("remote.json", R"({"ReviveCoinCost": 10})");
    LocalRemoteConfigClient client(file, [this] { return now; });

    ASSERT_TRUE(Fetch(client, 300));
    client.Activate();
    int64_t v = 0;
    ASSERT_TRUE(client.TryGetLong("ReviveCoinCost", v));
    EXPECT_EQ(v, 10);

    dir.Write("remote.json", R"({"ReviveCoinCost": 20})");
    // The first fetch was at 1000, so at 1299 it is 299 seconds old and still counts. The fetch
    // reports success without reading the file, whose 20 therefore goes unseen, and there is
    // nothing new to activate.
    now += 299;
    ASSERT_TRUE(Fetch(client, 300));
    EXPECT_EQ(client.SourceReads(), 1);
    EXPECT_FALSE(client.Activate());
    ASSERT_TRUE(client.TryGetLong("ReviveCoinCost", v));
    EXPECT_EQ(v, 10);

    // At 1300 the age equals the limit, which is already too old, so the file is read a second
    // time.
    now += 1;  // 300 s after the first fetch completed
    ASSERT_TRUE(Fetch(client, 300));
    EXPECT_EQ(client.SourceReads(), 2);
    client.Activate();
    ASSERT_TRUE(client.TryGetLong("ReviveCoinCost", v));
    EXPECT_EQ(v, 20);
}

TEST_F(LocalClientTest, FailedFetchesAreNotCachedAndKeepTheActiveValues) {
    std::string file = dir.Path() + "/remote.json";
    LocalRemoteConfigClient client(file, [this] { return now; });
    ErrorLog log;
    EXPECT_FALSE(Fetch(client, 300)) << "no file yet";
    EXPECT_TRUE(log.Contains("RemoteConfig"));

    // The clock has not moved since the failure, so a cached failure would show here. Values of
    // every JSON type become text: the nested object is written without spaces, true as "true" and
    // null as "null".
    dir.Write("remote.json", R"({"MaxReviveCount": 2, "PowerupsList": {"PowerUps": []}, "Flag": true, "N": null})");
    EXPECT_TRUE(Fetch(client, 300)) << "a failure is not a cache entry";
    client.Activate();
    std::string text;
    ASSERT_TRUE(client.TryGetString("PowerupsList", text));
    EXPECT_EQ(text, R"({"PowerUps":[]})");
    ASSERT_TRUE(client.TryGetString("Flag", text));
    EXPECT_EQ(text, "true");
    ASSERT_TRUE(client.TryGetString("N", text));
    EXPECT_EQ(text, "null");

    // The closing brace is absent, so the payload is refused. Moving the clock well past 300
    // seconds makes sure the file is really read and the good fetch isn't just reused.
    dir.Write("remote.json", R"({"MaxReviveCount": 3)");
    now += 1000;
    EXPECT_FALSE(Fetch(client, 300));
    EXPECT_FALSE(client.Activate());
    int64_t v = 0;
    ASSERT_TRUE(client.TryGetLong("MaxReviveCount", v));
    EXPECT_EQ(v, 2);
}

// The outermost value must be an object in complete, valid UTF-8 JSON, and a hundred nested arrays
// are refused as too deep. Refused payloads leave the output empty. Brackets inside a string are
// plain text and don't count as nesting, and the number 1.5 comes out as "1.5".
TEST(LocalClientPayload, RefusesWhatIsNotAFlatKeyObject) {
    std::map<std::string, std::string> out;
    std::string error;
    EXPECT_FALSE(LocalRemoteConfigClient::ParsePayload("[1]", out, error));
    EXPECT_FALSE(LocalRemoteConfigClient::ParsePayload("{\"a\":", out, error));
    EXPECT_FALSE(LocalRemoteConfigClient::ParsePayload("{\"a\": \"\xff\"}", out, error));
    EXPECT_FALSE(LocalRemoteConfigClient::ParsePayload("{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}",
                                                       out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(LocalRemoteConfigClient::ParsePayload(R"({"a": "[[[", "b": 1.5})", out, error)) << error;
    EXPECT_EQ(out["a"], "[[[");
    EXPECT_EQ(out["b"], "1.5");
}

TEST_F(FetchCompleteTest, TheAppPathFromAFileToTheConfiguration) {
    ScratchDir dir;
    std::string file = dir.Write("remote.json", R"({"MaxReviveCount": "3", "ReviveScoreConfig": {"Match3": 0.1, "MatchLine": 0.9}})");
    // Takes the place of the fixture's fake client, and must come before the next call, which
    // registers the defaults and fetches through the current client.
    Services::SetRemoteConfig(std::make_shared<LocalRemoteConfigClient>(file));
    manager.SetDefaultsForRemoteConfigAsync();
    // Waits for the update itself, because running the queue once could come before the worker
    // thread has finished reading the file.
    ASSERT_TRUE(PumpUntil([&] { return updated == 1; }));
    EXPECT_EQ(manager.RemoteConfig().MaxReviveCount, 3);
    EXPECT_FLOAT_EQ(manager.GetScorePercentageForReviveByMode(GameMode::MatchLine), 0.9f);
}

}  // namespace
}  // namespace tessera
