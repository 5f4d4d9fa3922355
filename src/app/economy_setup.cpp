/*
 * Builds the economy of a scene and joins it to the rest of the game. The build step loads the
 * tuning, creates the managers and gives the coin manager its starting balance, then installs the
 * wallet adapter and registers a scenario command and a dump field. The adapter keeps no state of
 * its own: coin and inventory calls look up their manager at the time of the call, so the wallet
 * can be used while the managers are absent. Tuning is parsed into a copy and taken over whole or
 * not at all.
 */
#include "app/economy_setup.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "app/scenario.h"
#include "config/game_config_manager.h"
#include "economy/coin_manager.h"
#include "economy/reward_granting.h"
#include "economy/user_profile_manager.h"
#include "game/wallet.h"
#include "platform/assets.h"
#include "platform/json_util.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/services/dev_console.h"

namespace tessera {
namespace {

using nlohmann::json;

// Wallet amounts have 64 bits and are narrowed here for the coin manager. Clamping keeps the sign:
// 3000000000 becomes 2147483647, where a plain cast would give -1294967296.
int32_t ToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// console NAME: runs a developer-console action ("console \"Add Coins\""; unquoted words are
// joined with single spaces).
Routine ConsoleCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    if (args.empty()) {
        driver.Fail("usage: console \"ACTION NAME\"");
        co_return;
    }
    std::string name = args[0];
    for (size_t i = 1; i < args.size(); ++i) name += " " + args[i];
    if (!DevConsole::Run(name)) driver.Fail("no console action named '" + name + "'");
    co_return;
}

// The inventory as the game sees it: item key -> uses; null while the profile has no list
// (still loading, or the stored one could not be read).
json InventoryField() {
    const UserProfile& profile = UserProfileManager::Profile();
    // Null differs from an empty list, which dumps as {}.
    if (!profile.userInventories) return json(nullptr);
    json out = json::object();
    for (const UserInventory& item : *profile.userInventories) {
        if (!out.contains(item.key)) out[item.key] = item.useageLeft;  // the first item of a key counts
    }
    return out;
}

// The coin manager and the profile as the game's Wallet: without them (a scene built without the
// economy) there are no coins and no uses.
class EconomyWallet : public Wallet {
public:
    int64_t Coins() const override {
        CoinManager* cm = CoinManager::Instance();
        return cm ? cm->Coins() : 0;
    }
    void AddCoins(int64_t amount, const std::string& source) override {
        if (CoinManager* cm = CoinManager::Instance()) cm->AddCoins(ToInt32(amount), source);
    }
    void RemoveCoins(int64_t amount, const std::string& sink) override {
        if (CoinManager* cm = CoinManager::Instance()) cm->RemoveCoins(ToInt32(amount), sink);
    }
    int32_t InventoryUsesLeft(const std::string& key) const override {
        UserProfileManager* upm = UserProfileManager::Instance();
        return upm ? upm->GetUserInventoryUseageLeft(key) : 0;
    }
    void RemoveInventoryUse(const std::string& key, int32_t value) override {
        if (UserProfileManager* upm = UserProfileManager::Instance()) upm->RemoveInventoryUseageLeft(key, value);
    }
    void RewardCoinsWithAnimation(const Reward& reward, const std::string& eventName, float delay) override {
        if (CoinManager* cm = CoinManager::Instance()) {
            cm->RewardCoinsWithAnimation(reward, eventName, delay);
        } else {
            // The reward is still granted on this path, but the delay is not applied.
            TLOG_ERROR("no coin manager: \"" << eventName << "\" is granted without its animation");
            RewardUserFromReward(eventName, 1, reward);
        }
    }
    std::optional<Vec3> WalletPosition() const override { return CoinManager::CoinsWalletPosition; }
};

void WireWallet() {
    // Static, so the registered address stays valid after this function returns; a second call
    // registers the same object again.
    static EconomyWallet wallet;
    Wired<Wallet>::Set(&wallet);
}

}  // namespace

bool EconomyTuning::Parse(const std::string& text, EconomyTuning& out, std::string& error) {
    json j;
    try {
        j = json::parse(text);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!j.is_object()) {
        error = "not an object";
        return false;
    }
    // Work on a copy of the caller's values: members the text leaves out keep them, and a failure
    // leaves `out` untouched.
    EconomyTuning t = out;
    // An explicit null counts as a member left out.
    if (auto it = j.find("initialCoins"); it != j.end() && !it->is_null()) {
        // The type check comes first because get throws on a string, and this is outside the try.
        // 250 passes; 2.5, -1 and 3000000000 fail. An unsigned value above the int64_t range turns
        // negative in the conversion and fails the first bound.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 ||
            it->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            error = "initialCoins must be a whole number from 0 to 2147483647";
            return false;
        }
        t.initialCoins = static_cast<int32_t>(it->get<int64_t>());
    }
    out = t;
    return true;
}

EconomyTuning EconomyTuning::Load() {
    EconomyTuning tuning;
    std::string text;
    if (!Assets::ReadText(kAssetPath, text)) {
        TLOG_ERROR("economy: \"" << kAssetPath << "\" is missing; using the built-in values (initialCoins "
                                 << tuning.initialCoins << ")");
        return tuning;
    }
    std::string error;
    // Starts with the built-in values, so a config without initialCoins still parses and gives
    // 100.
    EconomyTuning parsed;
    if (!Parse(text, parsed, error)) {
        TLOG_ERROR("economy: \"" << kAssetPath << "\" is unreadable (" << error << "); using the built-in values");
        return tuning;
    }
    return parsed;
}

void BuildEconomy() {
    const EconomyTuning tuning = EconomyTuning::Load();
    auto* coins = Object::Create("CoinManager")->AddComponent<CoinManager>();
    coins->initialCoins = tuning.initialCoins;  // before its Start reads the balance
    Object::Create("UserProfileManager")->AddComponent<UserProfileManager>();
#if defined(TESSERA_DEV)
    Object::Create("DevConsoleOverlay")->AddComponent<DevConsoleOverlay>();
#endif

    WireWallet();
    ScenarioDriver::RegisterCommand("console", ConsoleCommand);
    ScenarioDriver::RegisterDumpField("inventory", InventoryField);
}

}  // namespace tessera
