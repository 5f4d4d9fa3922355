/*
 * Reports player data in two ways that can be compared: a running log of writes and a dump of the
 * store. The log only listens to events of the coin, score and profile managers and prints a line
 * for each. The dump asks Prefs and the save system directly, forcing each asynchronous answer to
 * arrive before it prints.
 */
#include "economy/player_data_audit.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "economy/coin_manager.h"
#include "economy/user_profile_manager.h"
#include "game/game_manager.h"
#include "platform/main_thread.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"
#include "play/score_manager.h"

namespace tessera {

// The handlers capture this and out_ is a reference, so the stream must outlive the log.
PlayerDataCommitLog::PlayerDataCommitLog(std::ostream& out) : out_(out) {
    // std::endl on every line: a kill right after a line must not lose it in a buffer.
    subscriptions_ += CoinManager::BalanceStoring.Subscribe(
        [this](int32_t balance) { out_ << "write " << CoinManager::kCoinsKey << " " << balance << std::endl; });
    subscriptions_ += CoinManager::CoinsUpdated.Subscribe(
        [this](int32_t balance) { out_ << "commit " << CoinManager::kCoinsKey << " " << balance << std::endl; });
    subscriptions_ += ScoreManager::HighscoreUpdated.Subscribe([this](int32_t high) {
        ScoreManager* score = ScoreManager::Instance();
        // The event carries only the score, so the key comes from the mode being scored at that
        // moment.
        out_ << "commit " << ScoreManager::HighScoreKey(score ? score->ScoredMode() : GameMode::None) << " " << high << std::endl;
    });
    subscriptions_ += UserProfileManager::OnProfileSaveQueued.Subscribe([this](int64_t seq, const nlohmann::json& value) {
        // Indent -1 keeps the JSON on one line. The replace handler substitutes invalid UTF-8,
        // where the default one would throw.
        out_ << "write " << UserProfileManager::kSaveKey << " " << seq << " " << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    });
    subscriptions_ += UserProfileManager::OnProfileSaveDone.Subscribe([this](int64_t seq, bool ok) {
        out_ << (ok ? "commit " : "failed ") << UserProfileManager::kSaveKey << " " << seq << std::endl;
    });
}

namespace {

// Runs the save system's queue to its end and the completions it posted.
void Drain() {
    // Flush comes first because it produces the completions that RunPending then delivers.
    SaveSystem::Flush();
    MainThread::RunPending();
}

}  // namespace

void DumpStoredPlayerData(std::ostream& out) {
    for (const char* key : kPlayerDataPrefsKeys) {
        out << key << " ";
        // HasKey tells a stored 0 from a key that was never written.
        if (Prefs::HasKey(key)) {
            out << Prefs::GetInt(key, 0);
        } else {
            out << "absent";
        }
        out << "\n";
    }
    for (const char* key : kPlayerDataSaveKeys) {
        bool exists = false;
        SaveSystem::Exists(key, [&exists](bool e) { exists = e; });
        // The callback writes to a local by reference, so it must have run before exists is read.
        Drain();
        std::string line = "absent";
        if (exists) {
            // Stays in place unless the load succeeds, so a failed load prints as "unreadable".
            line = "unreadable";
            SaveSystem::Load(key, [&line](bool ok, nlohmann::json value) {
                if (ok) line = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            });
            Drain();
        }
        out << key << " " << line << "\n";
    }
    out.flush();
}

}  // namespace tessera
