// Analytics events for the backend: kept in the store until the backend takes them, sent oldest
// first in batches, tried again after a failure, set aside when refused as malformed.
#include "online/player_events.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/main_thread.h"
#include "platform/storage/outbox.h"
#include "platform/storage/store.h"

namespace tessera {
namespace {

using nlohmann::json;

// The index goes into both the time, in milliseconds, and the score. Events are therefore in time
// order, and a test can tell from the scores which ones a batch holds.
AnalyticsRecord Record(const std::string& name, int i) {
    return {1766613600000 + i, name, {{"milestone_score", std::to_string(i)}}, {{"user_lang", "English"}}};
}

PlayFabError Error(int http, const std::string& name) {
    PlayFabError e;
    e.HttpCode = http;
    e.Error = name;
    // An HTTP code of 0 stands for no answer at all, and only then is the connection error code
    // set. Other failures are told apart by status and name.
    if (http == 0) e.ErrorCode = PlayFabError::kConnectionError;
    e.ErrorMessage = name;
    return e;
}

// Runs PlayerEvents on a real store in a temporary directory, with a fake backend. A send is
// recorded and its two callbacks are parked until the test calls Accept or Fail. Time is the
// number handed to Pump, so no test has to wait for real.
class PlayerEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string;
        // afterwards it holds the name of the new directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "tessera-events-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        MainThread::Clear();
        ASSERT_TRUE(Storage::Open(dir));
        Start();
    }
    void TearDown() override {
        // The events object is released while the store is still open, and the directory goes
        // last. The error_code form keeps a failed removal from throwing during teardown.
        events.reset();
        Storage::Close();
        MainThread::Clear();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A new session on the same store; the backend answers as `answer` says.
    void Start() {
        events = std::make_shared<PlayerEvents>();
        std::string status;
        ASSERT_TRUE(events->Open(status));
        // The flag is read at each question, so a test can sign in or out by setting signedIn
        // between two pumps.
        events->canSend = [this] { return signedIn; };
        events->send = [this](json body, PlayerEvents::Accepted ok, PlayerEvents::Failed failed) {
            sent.push_back(body);
            pendingOk = std::move(ok);
            pendingFail = std::move(failed);
        };
    }
    // Nothing but the store carries over, so what the new session knows must have been saved. It
    // also forgets any retry delay. The recorded sends are kept, and counts of them go on across
    // the restart.
    void Restart() {
        events.reset();
        Storage::Close();
        ASSERT_TRUE(Storage::Open(dir));
        Start();
    }
    void Log(int from, int to) {
        for (int i = from; i < to; ++i) events->Write(Record("milestone", i));
    }
    // The milestone scores of a sent batch, and its events' own ids.
    static std::vector<int> Scores(const json& body) {
        std::vector<int> out;
        for (const auto& e : body["Events"]) out.push_back(std::stoi(e["Body"]["milestone_score"].get<std::string>()));
        return out;
    }
    static std::vector<std::string> Ids(const json& body) {
        std::vector<std::string> out;
        for (const auto& e : body["Events"]) out.push_back(e["OriginalId"]);
        return out;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i < to; ++i) v.push_back(i);
        return v;
    }
    // The slot is emptied before the callback runs, so a new callback stored during that call is
    // not wiped out afterwards.
    void Accept() { std::exchange(pendingOk, nullptr)(); }
    void Fail(const PlayFabError& e) { std::exchange(pendingFail, nullptr)(e); }

    std::string dir;
    std::shared_ptr<PlayerEvents> events;
    bool signedIn = true;
    std::vector<json> sent;
    PlayerEvents::Accepted pendingOk;
    PlayerEvents::Failed pendingFail;
};

TEST_F(PlayerEventsTest, EventsLoggedSignedOutSurviveARestartAndGoOldestFirstInBatches) {
    signedIn = false;
    // The 55 events go out as 25, 25 and then 7, the last 5 joined by the two that are logged
    // later.
    Log(0, 55);
    events->Pump(0);
    EXPECT_TRUE(sent.empty()) << "nothing goes while signed out";
    Restart();
    EXPECT_EQ(events->Waiting(), 55u);

    signedIn = true;
    events->Pump(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Scores(sent[0]), Range(0, 25));
    const json& first = sent[0]["Events"][0];
    EXPECT_EQ(first["EventName"], "milestone");
    EXPECT_EQ(first["Timestamp"], "2025-12-24T22:00:00.000Z");
    EXPECT_EQ(first["Body"]["user_properties"]["user_lang"], "English");
    events->Pump(2);
    EXPECT_EQ(sent.size(), 1u) << "one batch in flight at a time";
    Accept();
    events->Pump(2);
    ASSERT_EQ(sent.size(), 2u) << "a full batch behind goes at once";
    EXPECT_EQ(Scores(sent[1]), Range(25, 50));
    Accept();
    Log(55, 57);
    // Only 7 events wait now, fewer than a full batch. The pump at 3 falls within the gathering
    // time counted from the send at 2, and the pump at its end sends them.
    events->Pump(3);
    EXPECT_EQ(sent.size(), 2u) << "less than a batch waits a moment for company";
    events->Pump(2 + PlayerEvents::kGatherSeconds);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Scores(sent[2]), Range(50, 57));
    Accept();
    Restart();
    EXPECT_EQ(events->Waiting(), 0u) << "what the backend took is gone for good";
}

TEST_F(PlayerEventsTest, AFailedSendKeepsTheBatchAndARefusedOneIsSetAsideForGood) {
    struct Case {
        const char* what;
        PlayFabError error;
        bool kept;  // offered again later (else set aside)
    };
    // The status class alone does not decide: 401 and 429 are kept although they are 4xx codes,
    // because the same events can succeed later. 400 and 413 concern the content itself, which
    // would be refused again.
    const Case cases[] = {
        {"no answer", Error(0, "ConnectionError"), true},
        {"a server fault", Error(500, "InternalServerError"), true},
        {"a rate limit", Error(429, "APIClientRequestRateLimitExceeded"), true},
        {"a lost session", Error(401, "NotAuthenticated"), true},
        {"malformed", Error(400, "InvalidParams"), false},
        {"too large", Error(413, "BodyTooLarge"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for each case, so that the retry delay left by the one before does not
        // hold back the pump at time 0.
        Restart();
        sent.clear();
        const size_t before = events->Waiting();
        Log(0, 3);
        events->Pump(0);
        ASSERT_EQ(sent.size(), 1u);
        Fail(c.error);
        // Restarting before the count proves that keeping or setting aside was saved, and it lets
        // the following pump send without a delay.
        Restart();
        EXPECT_EQ(events->Waiting(), before + (c.kept ? 3 : 0));
        events->Pump(0);
        if (!c.kept) {
            EXPECT_EQ(sent.size(), 1u) << "a refused batch is never sent again";
            continue;
        }
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(Ids(sent[1]), Ids(sent[0])) << "the same events, known to the backend by their own ids";
        Accept();
        EXPECT_EQ(events->Waiting(), before);
    }
}

TEST_F(PlayerEventsTest, RetriesWaitLongerEachTimeAndARefusalDoesNotHoldUpWhatFollows) {
    // Thirty events make a batch of 25 and a rest of 5. The first batch is sent five times in all:
    // once at time 0 and once after each of the four failures.
    Log(0, 30);
    double now = 0;
    events->Pump(now);
    std::vector<double> tries = {now};
    for (int attempt = 0; attempt < 4; ++attempt) {
        Fail(Error(0, "ConnectionError"));
        const size_t count = sent.size();
        while (sent.size() == count && now < 1000) events->Pump(now += 0.5);
        tries.push_back(now);
    }
    ASSERT_EQ(tries.size(), 5u);
    // Each gap must be twice the one before, as in g, 2g, 4g, 8g. Time moves in steps of 0.5, so a
    // retry can be noticed up to one step late, which the tolerance covers.
    for (size_t i = 1; i + 1 < tries.size(); ++i) EXPECT_NEAR(tries[i + 1] - tries[i], 2 * (tries[i] - tries[i - 1]), 0.51);

    Fail(Error(400, "InvalidParams"));
    // The time has not moved since the refusal, so the next batch must go without any retry delay.
    events->Pump(now);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(Scores(sent.back()), Range(25, 30)) << "the batch behind a refused one goes next";
}

TEST_F(PlayerEventsTest, ABackendWithoutTheOperationStopsTheSendingAndKeepsEverything) {
    Log(0, 5);
    events->Pump(0);
    // The status is 400 as for a malformed batch, but the name says that the operation does not
    // exist. The events are not at fault, so they stay queued, and even much later nothing is
    // sent.
    Fail(Error(400, "InvalidAPIEndpoint"));
    events->Pump(100);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(events->Stopped());
    EXPECT_EQ(events->Waiting(), 5u);
}

TEST_F(PlayerEventsTest, EventsTheBackendCouldNeverTakeAreNotQueued) {
    // Three events that must be turned away at Write: a name with a space, a name of 65 letters
    // and a body that is too large. The fourth is valid and shows that the others do not block it.
    events->Write(Record("tutorial step", 1));
    events->Write(Record(std::string(65, 'a'), 2));
    AnalyticsRecord big = Record("milestone", 3);
    // The value alone is as long as the whole body may be, so the fields around it push the body
    // over the limit.
    big.params.push_back({"value", std::string(PlayerEvents::kMaxBodyBytes, 'x')});
    events->Write(big);
    events->Write(Record("milestone", 4));
    events->Pump(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Scores(sent[0]), std::vector<int>{4});
}

TEST_F(PlayerEventsTest, LargeEventsMakeSmallerBatches) {
    for (int i = 0; i < 20; ++i) {
        AnalyticsRecord r = Record("milestone", i);
        // The 300 bytes left free make room for the other fields, so each event is nearly as large
        // as allowed but still accepted.
        r.params.push_back({"value", std::string(PlayerEvents::kMaxBodyBytes - 300, 'x')});
        events->Write(r);
    }
    events->Pump(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_LE(sent[0].dump().size(), PlayerEvents::kMaxBatchBytes + 1024);
    EXPECT_GT(sent[0]["Events"].size(), 1u);
    // Twenty events would fit the limit of 25 per batch, so a smaller batch shows that the size
    // limit did the splitting.
    EXPECT_LT(sent[0]["Events"].size(), 20u);
}

TEST(OutboxTest, WithoutAStoreItemsWaitInMemoryForTheSession) {
    Storage::Close();
    Outbox outbox("analytics");
    outbox.Add("a");
    outbox.Add("b");
    outbox.Add("c");
    // Commit reports false because there is no store to write to, yet the items remain available
    // in memory.
    EXPECT_FALSE(outbox.Commit());
    EXPECT_FALSE(outbox.Durable());
    auto items = outbox.Oldest(10);
    ASSERT_EQ(items.size(), 3u);
    // Items are addressed by their sequence number and not by position. Removing the first and
    // setting the third aside both take them out of the queue, which leaves "b".
    outbox.Remove({items[0].seq});
    outbox.SetAside({items[2].seq}, "refused");
    items = outbox.Oldest(10);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].payload, "b");
}

}  // namespace
}  // namespace tessera
