/*
 * Keeps the one shared profile in memory and decides when it may be written. Awake starts a
 * two-step asynchronous load: a probe tells whether a profile is stored, then either the stored
 * JSON is read or a new inventory is seeded from the remote config. loadState_ gates saving:
 * SaveUserProfile writes nothing until a load or a seed has set it to Ready. Inventory changes
 * touch memory only and raise an event; they reach the store with the next save.
 */
#include "economy/user_profile_manager.h"

#include <algorithm>
#include <limits>

#include "config/game_config_manager.h"
#include "game/game_manager.h"
#include "platform/enum_util.h"
#include "platform/log.h"
#include "platform/storage/save_system.h"

namespace tessera {
namespace {

// Counts stop at the 32-bit limits instead of wrapping around.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    // The sum is made in 64 bits so that it cannot overflow before the clamp: 2147483647 + 1 stays
    // 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void UserProfileManager::Awake() {
    // A duplicate stops here; going on to StartLoading would reset the static profile_ that the
    // first instance is using.
    if (!ClaimInstance()) return;
    gameStateChanged_ = GameManager::GameStateChanged.Subscribe([](GameState now, GameState) {
        if (now == GameState::GameOver || now == GameState::Prepare) SaveUserProfile();
    });
    StartLoading();
}

void UserProfileManager::OnDestroy() {
    // A duplicate's Awake subscribed to nothing and loaded nothing, so it must neither save nor
    // release the claim of the real instance.
    if (IsDuplicate()) return;
    gameStateChanged_.Unsubscribe();
    // The app is quitting (or the manager is going for good): the last changes go to the store.
    // Shutdown flushes the save system before it closes the store, so this write completes.
    SaveUserProfile();
    ReleaseInstance();
}

void UserProfileManager::OnApplicationPause(bool paused) {
    if (paused) SaveUserProfile();
}

// ---- loading -------------------------------------------------------------------------------

void UserProfileManager::StartLoading() {
    // Answers carry the number of the load that asked. If load 1 is still waiting when load 2
    // starts, the late answer finds 1 != 2 and cannot overwrite the newer state.
    const uint64_t generation = ++loadGeneration_;
    profile_ = UserProfile{};
    loadState_ = LoadState::Loading;
    // The answer may come after this component is destroyed, so the callback tests the Ref before
    // touching the object.
    Ref<UserProfileManager> self = this;
    SaveSystem::Probe(kSaveKey, [self, generation](SaveSystem::Presence presence) {
        if (!self) return;
        if (presence == SaveSystem::Presence::Unknown) {
            // A look that failed is not an empty slot: seeding now would write over the profile.
            if (generation != self->loadGeneration_) return;
            self->loadState_ = LoadState::Failed;
            TLOG_ERROR("UserProfileManager: the store could not say whether a profile is stored; this run has no "
                       "power-up uses and saves no profile");
            return;
        }
        self->OnExists(generation, presence == SaveSystem::Presence::Present);
    });
}

void UserProfileManager::OnExists(uint64_t generation, bool exists) {
    if (generation != loadGeneration_) return;
    if (!exists) {
        TLOG_INFO("UserProfileManager: no stored profile; seeding a new one");
        Seed();
        return;
    }
    Ref<UserProfileManager> self = this;
    SaveSystem::Load(kSaveKey, [self, generation](bool ok, nlohmann::json value) {
        if (self) self->OnLoaded(generation, ok, value);
    });
}

void UserProfileManager::OnLoaded(uint64_t generation, bool ok, const nlohmann::json& value) {
    if (generation != loadGeneration_) return;
    if (!ok) {
        // Stored but not readable (or the store failed): it stays where it is, untouched.
        loadState_ = LoadState::Failed;
        TLOG_ERROR("UserProfileManager: the stored profile could not be loaded; it is kept as it is and this run "
                   "has no power-up uses and saves no profile");
        return;
    }
    UserProfile loaded;
    std::string error;
    if (!FromJson(value, loaded, error)) {
        loadState_ = LoadState::Failed;
        TLOG_ERROR("UserProfileManager: the stored profile does not read as a profile (" << error
                   << "); it is kept as it is and this run has no power-up uses and saves no profile");
        return;
    }
    profile_ = std::move(loaded);
    // An empty stored list counts as a list and is kept. Only an absent or null one is seeded, so
    // an empty inventory is not filled with free uses again.
    if (!profile_.userInventories) {
        TLOG_INFO("UserProfileManager: the stored profile has no inventory; seeding it");
        Seed();
        return;
    }
    loadState_ = LoadState::Ready;
    TLOG_DEBUG("UserProfileManager: profile loaded, " << profile_.userInventories->size() << " items");
}

// Ready has to be set before PopulateUserInventory, which ends in SaveUserProfile; in any other
// state that save would be skipped and the new profile would exist only in memory.
void UserProfileManager::Seed() {
    // A profile seeded because none was stored (or the stored one had no list) may be saved.
    loadState_ = LoadState::Ready;
    PopulateUserInventory(profile_);
}

void UserProfileManager::PopulateUserInventory(UserProfile& profile) {
    std::vector<UserInventory> items;
    for (const PowerUp& p : GameConfigManager::Instance().RemoteConfig().PowerupsList.PowerUps) {
        items.emplace_back(EnumName(p.powerUpType), p.initialFreeUsage);
    }
    profile.userInventories = std::move(items);
    SaveUserProfile();
}

// ---- saving --------------------------------------------------------------------------------

void UserProfileManager::SaveUserProfile() {
    if (loadState_ != LoadState::Ready) {
        TLOG_DEBUG("UserProfileManager: profile not saved ("
                   << (loadState_ == LoadState::Loading ? "still loading" : "the stored one could not be read") << ")");
        return;
    }
    const int64_t number = ++saveCount_;
    nlohmann::json value = ToJson(profile_);
    // Raised before Save because the JSON is moved into that call. The completion captures only
    // the number, which pairs it with this event and spares it from needing a live manager.
    OnProfileSaveQueued.Raise(number, value);
    SaveSystem::Save(kSaveKey, std::move(value), [number](bool ok) {
        if (!ok) TLOG_ERROR("UserProfileManager: saving the profile failed; the stored one is unchanged");
        OnProfileSaveDone.Raise(number, ok);
    });
}

// ---- inventory -----------------------------------------------------------------------------

UserInventory* UserProfileManager::GetUserInventory(const std::string& key) const {
    if (!profile_.userInventories) return nullptr;
    for (UserInventory& item : *profile_.userInventories) {
        if (item.key == key) return &item;
    }
    return nullptr;
}

int32_t UserProfileManager::GetUserInventoryUseageLeft(const std::string& key) const {
    const UserInventory* item = GetUserInventory(key);
    return item ? item->useageLeft : 0;
}

void UserProfileManager::AddInventoryUseageLeft(const std::string& key, int32_t value) {
    UserInventory* item = GetUserInventory(key);
    if (!item) return;
    item->useageLeft = SaturatingAdd(item->useageLeft, value);
    OnInventorySource.Raise(key, value);
}

void UserProfileManager::RemoveInventoryUseageLeft(const std::string& key, int32_t value) {
    UserInventory* item = GetUserInventory(key);
    if (!item) return;
    // Widened before negating: the negative of -2147483648 does not fit in int32_t, but as int64_t
    // it is 2147483648 and the clamp handles it. The count can go below zero: 1 minus 3 stores -2.
    item->useageLeft = SaturatingAdd(item->useageLeft, -static_cast<int64_t>(value));
    OnInventorySink.Raise(key, value);
}

}  // namespace tessera
