/*
 * Builds the world that each economy test runs in and takes it down again. SetUp starts the
 * engine, opens the store, then installs the recorder that fills `events` and a known power-up
 * configuration; managers are made only after that. Saves go through SaveSystem and need a flush,
 * with their answers delivered on the main-thread queue, while StoredText and PlantStored reach
 * the same database through a connection of their own. A derived fixture that overrides SetUp must
 * call this one before using any helper.
 */
#pragma once
// Coins, profile and reward granting on a fresh world with a real store in a temporary folder:
// analytics events are captured, the power-up configuration is chosen by the test, and the
// store can be read and planted behind the game's back.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/game_config_manager.h"
#include "economy/coin_manager.h"
#include "economy/user_profile_manager.h"
#include "platform/main_thread.h"
#include "platform/services/dev_console.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"
#include "support/analytics_recorder.h"
#include "support/engine_fixture.h"

namespace tessera::testing {

// Equality is memberwise, so two events match only if the name and the parameters agree, including
// the order of the parameters.
struct LoggedEvent {
    std::string name;
    LoggedParams params;
    bool operator==(const LoggedEvent&) const = default;
};

// Lets GoogleTest print a mismatch readably, for example coin_sink{sink=rotate;value=10;}.
inline std::ostream& operator<<(std::ostream& os, const LoggedEvent& e) {
    os << e.name << "{";
    for (const auto& [k, v] : e.params) os << k << "=" << v << ";";
    return os << "}";
}

class EconomyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tessera-economy-XXXXXX";
        char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dataDir = made;
        ASSERT_TRUE(Storage::Open(dataDir));
        DevConsole::Clear();
        recorder.emplace([this](const std::string& name, const LoggedParams& params) { events.push_back({name, params}); });
        UsePowerUps({{60, PowerUpType::ROCKET, 300, 2}, {80, PowerUpType::BOMB, 600, 0}, {40, PowerUpType::REFRESH, 150, 5}});
    }

    void TearDown() override {
        // The order matters. The world goes first, while the store is still open for saves made
        // during destruction; then these are flushed and their answers run. Only then is the store
        // closed, and its folder is removed last.
        Engine::ResetWorld();
        SaveSystem::Flush();
        MainThread::RunPending();
        Storage::Close();
        MainThread::Clear();
        DevConsole::Clear();
        CoinManager::CoinsWalletPosition.reset();
        GameConfigManager::SetInstanceForTests(nullptr);
        std::error_code ec;
        // The overload with an error code does not throw when the folder cannot be removed.
        std::filesystem::remove_all(dataDir, ec);
        EngineTest::TearDown();
    }

    // The configured power-ups a new profile is seeded from.
    void UsePowerUps(std::vector<PowerUp> powerUps) {
        // Starts from the built-in configuration and replaces only the power-up list, so the other
        // settings keep their built-in values.
        GameConfig config = GameConfigManager::BuiltInGameConfig();
        config.remoteConfig.PowerupsList.PowerUps = std::move(powerUps);
        GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(std::move(config)));
    }

    CoinManager* MakeCoins(int32_t initialCoins) {
        auto* cm = Object::Create("CoinManager")->AddComponent<CoinManager>();
        // Set between AddComponent and the first frame, because Start needs it when no balance is
        // stored.
        cm->initialCoins = initialCoins;
        Frames(1);  // Start reads the balance
        return cm;
    }

    UserProfileManager* MakeProfileManager() {
        return Object::Create("UserProfileManager")->AddComponent<UserProfileManager>();
    }

    // Lets the save system answer until the profile load has ended (bounded).
    void SettleLoad() {
        // Each round flushes the save system and steps a frame so that the answer can arrive.
        // After 50 rounds the assertion fails; it leaves only this helper, and the calling test
        // carries on.
        for (int i = 0; i < 50 && UserProfileManager::GetLoadState() == UserProfileManager::LoadState::Loading; ++i) {
            SaveSystem::Flush();
            Frames(1);
        }
        ASSERT_NE(UserProfileManager::GetLoadState(), UserProfileManager::LoadState::Loading) << "the load never ended";
    }

    UserProfileManager* ReadyProfileManager() {
        UserProfileManager* upm = MakeProfileManager();
        SettleLoad();
        return upm;
    }

    // What the store holds under `key` right now, as raw text (none when absent).
    std::optional<std::string> StoredText(const std::string& key) {
        // Queued saves must reach the file before the second connection reads it.
        SaveSystem::Flush();
        std::optional<std::string> out;
        sqlite3* db = nullptr;
        const std::string path = Storage::DatabasePath();
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path;
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // as well.
            sqlite3_close(db);
            return out;
        }
        // Waits up to 5000 milliseconds for a lock held by the game's own connection instead of
        // failing at once.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM saves WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(stmt, 0);
                // The length comes from the byte count, so zero bytes inside damaged text are
                // kept. The copy is made before finalize, which invalidates the column pointer.
                out = std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    std::optional<nlohmann::json> StoredProfile() {
        std::optional<std::string> text = StoredText(UserProfileManager::kSaveKey);
        if (!text) return std::nullopt;
        // With exceptions turned off, damaged text gives a discarded JSON value, which a caller
        // can tell from nullopt, the answer for an absent key.
        return nlohmann::json::parse(*text, nullptr, false);
    }

    // Puts raw text under `key`, as another build (or a damaged disk) might have left it.
    void PlantStored(const std::string& key, const std::string& text) {
        // The UPDATE below changes only an existing row, so an ordinary save creates the row
        // first.
        ASSERT_TRUE(SaveNow(key, nlohmann::json::object()));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(Storage::DatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE saves SET value = ?2 WHERE key = ?1", -1, &stmt, nullptr), SQLITE_OK);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    bool SaveNow(const std::string& key, const nlohmann::json& value) {
        bool result = false;
        // The callback writes to a local by reference, so the flush and RunPending have to deliver
        // the answer before this function returns.
        SaveSystem::Save(key, value, [&result](bool ok) { result = ok; });
        SaveSystem::Flush();
        MainThread::RunPending();
        return result;
    }

    // Builds the stored profile's shape: the pair BOMB and 2 becomes {"userInventories": [{"key":
    // "BOMB", "useageLeft": 2}]}.
    static nlohmann::json ProfileJson(const std::vector<std::pair<std::string, int32_t>>& items) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [key, uses] : items) list.push_back({{"key", key}, {"useageLeft", uses}});
        return {{"userInventories", list}};
    }

    std::vector<LoggedEvent> EventsNamed(const std::string& name) const {
        std::vector<LoggedEvent> out;
        for (const LoggedEvent& e : events) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }

    std::string dataDir;
    std::vector<LoggedEvent> events;
    // Declared after `events`, so it is destroyed first and its callback cannot write into a
    // vector that is already gone.
    std::optional<AnalyticsRecorder> recorder;
};

}  // namespace tessera::testing
