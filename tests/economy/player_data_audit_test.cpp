// The durability tools: the store dump tells absent, unreadable and stored values apart, and the
// commit log reports a write only once it is in the store.
#include "economy/player_data_audit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "support/error_log.h"

namespace tessera {
namespace {

using testing::EconomyTest;

class PlayerDataAuditTest : public EconomyTest {
protected:
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::string Dump() {
        std::ostringstream out;
        DumpStoredPlayerData(out);
        return out.str();
    }
};

TEST_F(PlayerDataAuditTest, TheDumpTellsAbsentUnreadableAndStoredValuesApart) {
    EXPECT_EQ(Lines(Dump()), (std::vector<std::string>{"VANTOR_COINS absent", "HIGHSCORE absent", "MATCH_LINE_HIGHSCORE absent",
                                                       "USER_PROFILE absent", "MatchLine absent", "Match3 absent"}));

    testing::ErrorLog log;  // the unreadable record is reported by the save system
    Prefs::SetInt("VANTOR_COINS", 0);
    Prefs::SetInt("MATCH_LINE_HIGHSCORE", 812);
    ASSERT_TRUE(SaveNow("USER_PROFILE", ProfileJson({{"ROCKET", 3}})));
    PlantStored("Match3", R"({"Score": 12, "pentoUnitDatas": [)");
    EXPECT_EQ(Lines(Dump()),
              (std::vector<std::string>{"VANTOR_COINS 0", "HIGHSCORE absent", "MATCH_LINE_HIGHSCORE 812",
                                        R"(USER_PROFILE {"userInventories":[{"key":"ROCKET","useageLeft":3}]})",
                                        "MatchLine absent", "Match3 unreadable"}));
}

TEST_F(PlayerDataAuditTest, TheCommitLogReportsEachWriteAfterItIsStored) {
    std::ostringstream out;
    PlayerDataCommitLog commitLog(out);
    std::vector<std::string> storedAtCommit;
    Subscription sub = CoinManager::CoinsUpdated.Subscribe([&](int32_t) {
        // The log's line for this change is already out, and the store has the value.
        storedAtCommit.push_back(Lines(out.str()).back() + " / " + std::to_string(Prefs::GetInt("VANTOR_COINS", -1)));
    });
    CoinManager* cm = MakeCoins(10);
    cm->AddCoins(5, "daily_reward");
    EXPECT_EQ(storedAtCommit, std::vector<std::string>{"commit VANTOR_COINS 15 / 15"});

    UserProfileManager* upm = ReadyProfileManager();  // seeds and saves
    upm->AddInventoryUseageLeft("ROCKET", 1);
    out.str("");
    UserProfileManager::SaveUserProfile();
    const std::vector<std::string> queued = Lines(out.str());
    ASSERT_EQ(queued.size(), 1u);
    std::istringstream words(queued[0]);
    std::string verb, key, seq, value;
    words >> verb >> key >> seq >> value;
    EXPECT_EQ(verb + " " + key, "write USER_PROFILE");
    EXPECT_EQ(value, R"({"userInventories":[{"key":"ROCKET","useageLeft":3},)"
                     R"({"key":"BOMB","useageLeft":0},{"key":"REFRESH","useageLeft":5}]})");
    SaveSystem::Flush();
    Frames(1);
    EXPECT_EQ(Lines(out.str()).back(), "commit USER_PROFILE " + seq);
}

}  // namespace
}  // namespace tessera
