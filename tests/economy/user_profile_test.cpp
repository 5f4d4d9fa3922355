// The player's profile: seeding, loading, the inventory calls, when it is saved, and that a
// profile the game could not read (or has not read yet) is never saved over.
#include "economy/user_profile_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "economy/economy_fixture.h"
#include "game/game_manager.h"
#include "support/error_log.h"

namespace tessera {
namespace {

using nlohmann::json;
using testing::EconomyTest;
using testing::ErrorLog;

// Tests plant a profile in the store, start a UserProfileManager, change the inventory in memory
// and compare the two, which shows when data passes from one to the other. The profile and its
// load state are read through statics, while inventory calls go through the instance.
// ReadyProfileManager carries the load to its answer, Ready or Failed; MakeProfileManager returns
// while it is still Loading. The parameterised suites cover the moments that save and the stored
// texts that cannot be read.
class UserProfileTest : public EconomyTest {};

TEST_F(UserProfileTest, AFirstRunSeedsOneItemPerConfiguredPowerUpAndSavesAtOnce) {
    UserProfileManager* upm = ReadyProfileManager();
    const std::vector<UserInventory> expected{{"ROCKET", 2}, {"BOMB", 0}, {"REFRESH", 5}};
    // Stops the test here if there is no list, since the next line dereferences the optional.
    ASSERT_TRUE(UserProfileManager::Profile().userInventories);
    EXPECT_EQ(*UserProfileManager::Profile().userInventories, expected);
    EXPECT_EQ(upm->GetUserInventoryUseageLeft("REFRESH"), 5);
    // Written without waiting for a game to end, in exactly this form.
    EXPECT_EQ(StoredProfile(), ProfileJson({{"ROCKET", 2}, {"BOMB", 0}, {"REFRESH", 5}}));
}

TEST_F(UserProfileTest, AStoredProfileIsUsedAsItIsAndNeverMergedWithTheConfiguration) {
    ASSERT_TRUE(SaveNow(UserProfileManager::kSaveKey, ProfileJson({{"BOMB", 7}})));
    UserProfileManager* upm = ReadyProfileManager();
    EXPECT_EQ(UserProfileManager::GetLoadState(), UserProfileManager::LoadState::Ready);
    EXPECT_EQ(upm->GetUserInventoryUseageLeft("BOMB"), 7);
    EXPECT_EQ(upm->GetUserInventoryUseageLeft("ROCKET"), 0) << "a power-up configured later gets no item";
    // A missing item and a used-up item both read as 0 uses; the null pointer is what tells them
    // apart.
    EXPECT_EQ(upm->GetUserInventory("ROCKET"), nullptr);
}

TEST_F(UserProfileTest, AStoredProfileWithoutAListIsSeeded) {
    // An empty object, a null list and an object with unrelated keys all count as having no list,
    // unlike a list of the wrong type, which makes the load fail. The save after seeding writes
    // the list alone, so "other" is gone from the store.
    for (const json& stored : {json::object(), json{{"userInventories", nullptr}}, json{{"other", 1}}}) {
        ASSERT_TRUE(SaveNow(UserProfileManager::kSaveKey, stored));
        UserProfileManager* upm = ReadyProfileManager();
        EXPECT_EQ(upm->GetUserInventoryUseageLeft("ROCKET"), 2) << stored.dump();
        EXPECT_EQ(StoredProfile(), ProfileJson({{"ROCKET", 2}, {"BOMB", 0}, {"REFRESH", 5}})) << stored.dump();
        // The manager has to be gone before the next round, or the new one would remove itself as
        // a duplicate and never load that round's profile.
        Object::Destroy(upm->GetObject());
        Frames(1);
    }
}

TEST_F(UserProfileTest, InventoryCallsMatchKeysExactlyAndRaiseEventsOnlyForRealItems) {
    // ROCKET appears twice on purpose: the load keeps duplicates, and the calls below may touch
    // just the first.
    ASSERT_TRUE(SaveNow(UserProfileManager::kSaveKey, ProfileJson({{"ROCKET", 1}, {"BOMB", 3}, {"ROCKET", 9}})));
    UserProfileManager* upm = ReadyProfileManager();
    std::vector<std::pair<std::string, int32_t>> sources, sinks;
    Subscription a = UserProfileManager::OnInventorySource.Subscribe([&](const std::string& k, int32_t v) { sources.emplace_back(k, v); });
    Subscription b = UserProfileManager::OnInventorySink.Subscribe([&](const std::string& k, int32_t v) { sinks.emplace_back(k, v); });

    struct Case {
        const char* what;
        bool add;
        std::string key;
        int32_t value;
        // Can differ from key: the last case removes from "Rocket" and reads "ROCKET" to show that
        // the near match was left alone.
        std::string readKey;
        int32_t after;
        bool raised;
    };
    // The cases share one manager and run in order, so each result builds on those before it:
    // ROCKET goes from 1 to 0, then to -2, and the last case still finds -2. Moving a case changes
    // the expected numbers.
    const Case cases[] = {
        {"add to an item", true, "BOMB", 2, "BOMB", 5, true},
        {"an unknown item is not created", true, "STAR", 1, "STAR", 0, false},
        {"keys compare case-sensitively", true, "bomb", 4, "bomb", 0, false},
        {"the first item of a key is the one used", false, "ROCKET", 1, "ROCKET", 0, true},
        {"spending past zero is not clamped", false, "ROCKET", 2, "ROCKET", -2, true},
        {"removing from an unknown item does nothing", false, "Rocket", 1, "ROCKET", -2, false},
    };
    for (const Case& c : cases) {
        sources.clear();
        sinks.clear();
        if (c.add) {
            upm->AddInventoryUseageLeft(c.key, c.value);
        } else {
            upm->RemoveInventoryUseageLeft(c.key, c.value);
        }
        EXPECT_EQ(upm->GetUserInventoryUseageLeft(c.readKey), c.after) << c.what;
        // Adding raises OnInventorySource and removing raises OnInventorySink; checking the other
        // list as well catches an event raised on the wrong side.
        const auto& raised = c.add ? sources : sinks;
        const auto& other = c.add ? sinks : sources;
        if (c.raised) {
            // The event carries the amount asked for, not the new total: adding 2 to BOMB reports
            // 2 although the item then holds 5.
            EXPECT_EQ(raised, (std::vector<std::pair<std::string, int32_t>>{{c.key, c.value}})) << c.what;
        } else {
            EXPECT_TRUE(raised.empty()) << c.what;
        }
        EXPECT_TRUE(other.empty()) << c.what;
    }
    ASSERT_NE(upm->GetUserInventory("ROCKET"), nullptr);
    EXPECT_EQ(upm->GetUserInventory("ROCKET")->useageLeft, -2);
    // The second ROCKET still has its 9 uses, because lookups stop at the first match.
    EXPECT_EQ(UserProfileManager::Profile().userInventories->back(), UserInventory("ROCKET", 9));
}

// ---- when it is saved ------------------------------------------------------------------

struct SaveMoment {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*trigger)(UserProfileManager& upm);
    bool saves;
};
void PrintTo(const SaveMoment& c, std::ostream* os) { *os << c.name; }

class ProfileSaveMomentTest : public EconomyTest, public ::testing::WithParamInterface<SaveMoment> {};

TEST_P(ProfileSaveMomentTest, ChangesReachTheStoreOnlyAtTheSaveMoments) {
    const SaveMoment& m = GetParam();
    // The store starts at 1 and memory goes to 5, so the stored number alone tells whether the
    // trigger saved.
    ASSERT_TRUE(SaveNow(UserProfileManager::kSaveKey, ProfileJson({{"BOMB", 1}})));
    UserProfileManager* upm = ReadyProfileManager();
    upm->AddInventoryUseageLeft("BOMB", 4);
    EXPECT_EQ(StoredProfile(), ProfileJson({{"BOMB", 1}})) << "a change alone writes nothing";
    // The Quit case takes the manager down, so upm must not be used after this call.
    m.trigger(*upm);
    EXPECT_EQ(StoredProfile(), ProfileJson({{"BOMB", m.saves ? 5 : 1}}));
}

// Playing passes Prepare as its second argument and still expects no save, which shows that the
// first argument decides.
INSTANTIATE_TEST_SUITE_P(
    Moments, ProfileSaveMomentTest,
    ::testing::Values(
        SaveMoment{"GameOver", [](UserProfileManager&) { GameManager::GameStateChanged.Raise(GameState::GameOver, GameState::PreGameOverWaitForRevive); }, true},
        SaveMoment{"Prepare", [](UserProfileManager&) { GameManager::GameStateChanged.Raise(GameState::Prepare, GameState::GameOver); }, true},
        SaveMoment{"Playing", [](UserProfileManager&) { GameManager::GameStateChanged.Raise(GameState::Playing, GameState::Prepare); }, false},
        SaveMoment{"Background", [](UserProfileManager&) { Scene::Current().BroadcastApplicationPause(true); }, true},
        SaveMoment{"Foreground", [](UserProfileManager&) { Scene::Current().BroadcastApplicationPause(false); }, false},
        // Quitting: the world goes down and the store is flushed, as the app does at exit.
        SaveMoment{"Quit", [](UserProfileManager&) { Engine::ResetWorld(); }, true}),
    [](const ::testing::TestParamInfo<SaveMoment>& info) { return std::string(info.param.name); });

// ---- a load that did not (or not yet) succeed never leads to a save over the stored profile --

struct Unreadable {
    const char* name;
    std::string text;
};
void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }

class UnreadableProfileTest : public EconomyTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableProfileTest, IsKeptAsItIsWhileTheRunGoesOnWithNoUses) {
    ErrorLog log;
    const std::string text = GetParam().text;
    // Planted as raw text, since SaveNow takes a JSON value and could not store text that is not
    // JSON.
    PlantStored(UserProfileManager::kSaveKey, text);
    UserProfileManager* upm = ReadyProfileManager();
    EXPECT_EQ(UserProfileManager::GetLoadState(), UserProfileManager::LoadState::Failed);
    EXPECT_TRUE(log.Has("profile")) << "a clear error line";
    // No list at all, which is not the same as an empty one: the failed load must not be answered
    // by seeding.
    EXPECT_FALSE(UserProfileManager::Profile().userInventories);
    EXPECT_EQ(upm->GetUserInventoryUseageLeft("ROCKET"), 0);
    upm->AddInventoryUseageLeft("ROCKET", 3);  // dropped: there is no list
    EXPECT_EQ(upm->GetUserInventoryUseageLeft("ROCKET"), 0);

    // Every save moment of the run passes, then the app quits.
    GameManager::GameStateChanged.Raise(GameState::GameOver, GameState::PreGameOverWaitForRevive);
    Scene::Current().BroadcastApplicationPause(true);
    UserProfileManager::SaveUserProfile();
    // Even a direct call to PopulateUserInventory, made while the profile has no list, must not
    // lead to a save.
    upm->PopulateUserInventory(UserProfileManager::Profile());
    Engine::ResetWorld();
    // Compared as text, because the NotJson case could not be parsed back and the others must stay
    // unchanged to the byte.
    EXPECT_EQ(StoredText(UserProfileManager::kSaveKey), text);
}

// The faults go from the whole text down to a single number, and one bad item is enough to refuse
// the whole profile. UsesOutOfRange holds 2^32, which cut down to int32_t would become 0 and pass
// for a used-up item.
INSTANTIATE_TEST_SUITE_P(
    Stored, UnreadableProfileTest,
    ::testing::Values(Unreadable{"NotJson", R"({"userInventories":[{"key":"ROCKET","useageLeft":4})"},
                      Unreadable{"NotAnObject", R"([{"key":"ROCKET","useageLeft":4}])"},
                      Unreadable{"ListIsText", R"({"userInventories":"ROCKET=4"})"},
                      Unreadable{"ItemWithoutKey", R"({"userInventories":[{"useageLeft":4}]})"},
                      Unreadable{"KeyIsANumber", R"({"userInventories":[{"key":7,"useageLeft":4}]})"},
                      Unreadable{"UsesAreAFraction", R"({"userInventories":[{"key":"ROCKET","useageLeft":4.5}]})"},
                      Unreadable{"UsesOutOfRange", R"({"userInventories":[{"key":"ROCKET","useageLeft":4294967296}]})"}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

TEST_F(UserProfileTest, AStoreThatCannotBeAskedIsNotTakenForAFirstRun) {
    // Seeding on a failed look would write a fresh profile over the player's real one.
    Storage::Close();
    ErrorLog errors;
    MakeProfileManager();
    // The flush lets the save system finish its work and the frame lets the answer reach the
    // manager; several rounds leave room for an answer that needs more than one.
    for (int i = 0; i < 5; ++i) {
        SaveSystem::Flush();
        Frames(1);
    }
    EXPECT_EQ(UserProfileManager::GetLoadState(), UserProfileManager::LoadState::Failed);
    EXPECT_FALSE(UserProfileManager::Profile().userInventories) << "nothing seeded";
    EXPECT_TRUE(errors.Contains("could not say whether a profile is stored"));
    // Reopened so that whatever runs after this test body finds a working store.
    ASSERT_TRUE(Storage::Open(dataDir));
}

TEST_F(UserProfileTest, SaveMomentsBeforeTheLoadHasAnsweredWriteNothing) {
    ASSERT_TRUE(SaveNow(UserProfileManager::kSaveKey, ProfileJson({{"ROCKET", 6}})));
    // The app goes to the background and quits within the frame it started in: the load has not
    // answered, so the empty profile in memory must not replace the stored one.
    UserProfileManager* upm = MakeProfileManager();
    // No frame has run since the manager was made, so the load cannot have answered yet.
    EXPECT_EQ(UserProfileManager::GetLoadState(), UserProfileManager::LoadState::Loading);
    EXPECT_EQ(upm->GetUserInventoryUseageLeft("ROCKET"), 0);
    Scene::Current().BroadcastApplicationPause(true);
    GameManager::GameStateChanged.Raise(GameState::Prepare, GameState::none);
    Engine::ResetWorld();
    // Lets a load answer still on its way arrive after its manager is gone; that late answer must
    // not cause a save either.
    SaveSystem::Flush();
    MainThread::RunPending();
    EXPECT_EQ(StoredProfile(), ProfileJson({{"ROCKET", 6}}));

    // The next run loads it whole.
    UserProfileManager* next = ReadyProfileManager();
    EXPECT_EQ(next->GetUserInventoryUseageLeft("ROCKET"), 6);
}

TEST_F(UserProfileTest, ASecondManagerRemovesItselfWithoutSavingOrReloading) {
    ASSERT_TRUE(SaveNow(UserProfileManager::kSaveKey, ProfileJson({{"BOMB", 2}})));
    UserProfileManager* first = ReadyProfileManager();
    // Memory now holds 3 and the store 2, so both mistakes would show: a reload would bring back
    // 2, and a save by the duplicate would write 3.
    first->AddInventoryUseageLeft("BOMB", 1);
    Ref<Object> second = Object::Create("UserProfileManager2");
    second->AddComponent<UserProfileManager>();
    Frames(2);
    SaveSystem::Flush();
    // The reference is still held here, but it tests false once its object has been destroyed.
    EXPECT_FALSE(second);
    EXPECT_EQ(UserProfileManager::Instance(), first);
    EXPECT_EQ(first->GetUserInventoryUseageLeft("BOMB"), 3) << "the profile in memory was not reloaded";
    EXPECT_EQ(StoredProfile(), ProfileJson({{"BOMB", 2}})) << "the duplicate saved nothing on its way out";
}

}  // namespace
}  // namespace tessera
