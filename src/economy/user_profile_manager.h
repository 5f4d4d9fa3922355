#pragma once
// UserProfileManager: the player's profile (the inventory of power-up uses), loaded from the
// save system at start-up under "USER_PROFILE", seeded for a new player from the configured
// power-ups, and saved at the end of every game (GameStateChanged to GameOver or Prepare), when
// the app goes to the background, when the app quits (the manager's OnDestroy at shutdown; the
// app flushes the save system before it closes the store) and after seeding.
//
//   auto* upm = UserProfileManager::Instance();
//   if (upm->GetUserInventoryUseageLeft("BOMB") > 0) upm->RemoveInventoryUseageLeft("BOMB", 1);
//
// Loading is asynchronous. Until it has finished the profile has no inventory list: counts read
// 0 and changes are dropped. Saving is refused until the load has finished with a profile this
// build understands (or seeded one because none was stored): a load that failed, has not
// answered yet, or found a stored profile that does not read as a profile must never let a
// later save replace what is stored. Such a profile is left in the store as it is (the save
// system also keeps an unparseable copy aside) and the run goes on with counts of 0.
//
// One instance for the whole run (Instance()); a later one destroys its own object at once.
// Main thread only.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "economy/user_profile.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/single_instance.h"

namespace tessera {

class UserProfileManager : public Component, public SingleInstance<UserProfileManager> {
public:
    static constexpr const char* kSaveKey = "USER_PROFILE";

    enum class LoadState {
        Loading,   // asked the save system, no answer yet
        Ready,     // loaded or seeded: saving allowed
        Failed,    // the stored profile could not be read; saving stays off for this run
    };

    // The one profile of the app.
    static UserProfile& Profile() { return profile_; }
    static LoadState GetLoadState() { return loadState_; }

    // Item key and amount, after a change that happened (both start empty).
    inline static Event<const std::string&, int32_t> OnInventorySource;
    inline static Event<const std::string&, int32_t> OnInventorySink;
    // A save was handed to the save system (a number counting saves of this run, the JSON
    // written), and its completion. Durability runs log them.
    inline static Event<int64_t, const nlohmann::json&> OnProfileSaveQueued;
    inline static Event<int64_t, bool> OnProfileSaveDone;

    // The first item with exactly this key (case-sensitive); null when there is none or no list.
    // The pointer is valid until the list changes.
    UserInventory* GetUserInventory(const std::string& key) const;
    // That item's uses; 0 when there is no such item.
    int32_t GetUserInventoryUseageLeft(const std::string& key) const;
    // On an existing item: uses += value, then OnInventorySource(key, value). Otherwise nothing.
    void AddInventoryUseageLeft(const std::string& key, int32_t value);
    // On an existing item: uses -= value (not clamped: callers spend only when uses are above 0),
    // then OnInventorySink(key, value). Otherwise nothing.
    void RemoveInventoryUseageLeft(const std::string& key, int32_t value);

    // Hands the profile to the save system without waiting; skipped (debug line) while saving is
    // not allowed (see above).
    static void SaveUserProfile();
    // Gives `profile` a new list with one item per configured power-up (PowerupsList, in list
    // order: its type name, its initialFreeUsage), then saves the profile.
    void PopulateUserInventory(UserProfile& profile);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void StartLoading();
    void OnExists(uint64_t generation, bool exists);
    void OnLoaded(uint64_t generation, bool ok, const nlohmann::json& value);
    void Seed();

    Subscription gameStateChanged_;

    inline static UserProfile profile_;
    inline static LoadState loadState_ = LoadState::Loading;
    // Each load belongs to the manager that started it: answers for an older one are ignored.
    inline static uint64_t loadGeneration_ = 0;
    inline static int64_t saveCount_ = 0;
};

}  // namespace tessera
