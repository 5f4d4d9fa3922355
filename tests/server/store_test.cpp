// Ranks straight from each store, for values spread over every bucket width and their
// boundaries, checked against a plain sort.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <random>

#include "server/redis_store.h"
#include "server/sqlite_store.h"
#include "server_process.h"
#include "store_factory.h"

namespace tessera::server::testing {
namespace {

// Runs its tests once for each store kind listed in the instantiation below.
class StoreRanks : public ::testing::TestWithParam<StoreKind> {};

// Built by appending: GCC 12 warns falsely about Pid(i).
std::string Pid(size_t i) {
    std::string id = "P";
    id += std::to_string(i);
    return id;
}

// Gives 137 values: 17 fixed and 120 drawn. The fixed ones sit on and around powers of 64 (64,
// 4096, 262144, 16777216) and at the top of the 32-bit signed range, with 64 and 0 repeated to
// force ties.
std::vector<int64_t> Values() {
    std::vector<int64_t> v = {0, 1, 63, 64, 65, 4095, 4096, 262143, 262144, (1 << 24) - 1, 1 << 24, (1 << 24) + 1,
                              2147483647, 2147483646, 64, 64, 0};
    // The fixed seed makes repeated calls return the same list. Odd turns draw from the full range
    // and even turns from 0 to 300, which crowds the low values together.
    std::mt19937_64 rng(3);
    std::uniform_int_distribution<int64_t> any(0, 2147483647);
    std::uniform_int_distribution<int64_t> small(0, 300);
    for (int i = 0; i < 120; ++i) v.push_back(i % 2 ? any(rng) : small(rng));
    return v;
}

// Expects player Pid(i) to hold values[i], written in index order, and no other players on the
// board. Checks the position of each player on its own first, then the whole board in one read.
void ExpectRanksMatchASort(Store& store, const StatKey& board, const std::vector<int64_t>& values) {
    // Expected: by value, highest first; equal values in the order they were written.
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sort must be stable so that ties stay in write order: values {5, 9, 5} give the order
    // {1, 0, 2}.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] > values[b]; });
    for (size_t pos = 0; pos < order.size(); ++pos) {
        const std::string id = Pid(order[pos]);
        // A window of one has to be the player alone, so its position is the rank the store worked
        // out for that player.
        auto window = store.AroundPlayer(board, id, 1);
        ASSERT_EQ(window.size(), 1u);
        EXPECT_EQ(window[0].playFabId, id);
        EXPECT_EQ(window[0].position, static_cast<int64_t>(pos)) << "value " << values[order[pos]];
    }
    auto top = store.Top(board, 0, static_cast<int64_t>(values.size()));
    ASSERT_EQ(top.size(), values.size());
    for (size_t pos = 0; pos < top.size(); ++pos) EXPECT_EQ(top[pos].playFabId, Pid(order[pos]));
}

TEST_P(StoreRanks, RanksMatchASortAcrossEveryBucketWidth) {
    auto store = MakeStore(GetParam());
    const StatKey board{"Match3_ALL_TIME", 0};
    const auto values = Values();
    // Writing in index order is what the expected tie order rests on; shuffling this loop would
    // break the comparison for equal values.
    for (size_t i = 0; i < values.size(); ++i)
        store->WriteStatistics(Pid(i), {{board.name, 0, Aggregation::Last, false, values[i]}});
    ExpectRanksMatchASort(*store, board, values);
}

// Ends the test names in Sqlite or Redis instead of an index. GoogleTest wants such names unique
// and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Stores, StoreRanks, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const auto& info) { return StoreName(info.param); });

// Fills a database, spoils its counts through plain SQLite, and expects correct ranks after
// reopening it.
TEST(SqliteCounts, AFileWithAnotherCountLayoutHasItsCountsRebuilt) {
    const std::string path = TempDir() + "/layout.db";
    const StatKey board{"Match3_ALL_TIME", 0};
    const auto values = Values();
    {
        // The block closes this store before the file is edited through a second connection.
        SqliteStore store(path);
        for (size_t i = 0; i < values.size(); ++i)
            store.WriteStatistics(Pid(i), {{board.name, 0, Aggregation::Last, false, values[i]}});
    }
    // As a file from before the layout was recorded: counts in another shape.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Removing the layout key makes the file look older, and tripling the counts makes them wrong,
    // so positions worked out from counts left as they are would not match the sort.
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM meta WHERE key='count_layout'; UPDATE score_counts SET n = n * 3;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    SqliteStore reopened(path);
    ExpectRanksMatchASort(reopened, board, values);
}

TEST(RedisAccounts, AnIdentityWhoseAccountWasNeverWrittenGetsItsAccountAtTheNextSignIn) {
    // As left by a server killed between claiming a device id and writing the account.
    const auto address = SharedRedis().Address();
    const auto port = address.substr(address.rfind(':') + 1);
    // The key starts with the "heal:" prefix that the store below is opened with. That prefix also
    // keeps this test apart from the "t0:", "t1:" style prefixes of MakeStore on the same server.
    auto [code, out] = RunToEnd({"/usr/bin/redis-cli", "-p", port, "SET", "heal:idx:android:ghost-device", "00000000000000AA"},
                                TempDir() + "/redis-cli.log");
    ASSERT_EQ(code, 0) << out;
    RedisStore store(address, "heal:");
    // The first sign-in must write the account under the id already claimed and report it as new.
    // The second must find that same account and no longer call it new.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto login = store.Login(IdentityKind::AndroidDevice, "ghost-device", "", false, "unused", 1000 + attempt,
                                 {"hash-" + std::to_string(attempt), 999999});
        ASSERT_TRUE(login.found);
        EXPECT_EQ(login.account.id, "00000000000000AA");
        EXPECT_EQ(login.newlyCreated, attempt == 0);
    }
    EXPECT_EQ(store.GetAccount("00000000000000AA")->androidDeviceId, "ghost-device");
    // One listed player shows that the repeated sign-in added no second entry.
    EXPECT_EQ(store.ListPlayers(0, 10).size(), 1u);
}

}  // namespace
}  // namespace tessera::server::testing
