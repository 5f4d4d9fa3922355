/*
 * Loads the game's configuration, answers lookups on it and lays remote values over it. At
 * construction the asset is parsed on top of the built-in configuration, its numbers are checked
 * and its milestones are sorted. Afterwards the current remote values are registered as defaults,
 * a fetch is started, and FetchComplete applies the results key by key to config_. A single table
 * of bindings drives both directions, pairing each key with the function that produces its default
 * and the one that reads it back. Lookups by mode read config_, while the ConfigValue methods ask
 * the remote client directly.
 */
#include "config/game_config_manager.h"

#include <algorithm>
#include <type_traits>

#include "config/config_ranges.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/services/services.h"

namespace tessera {
namespace {

using Json = nlohmann::json;

const char* const kGameConfigAsset = "Configs/GameConfig";

// The slot is shared by Instance and SetInstanceForTests. Being a local static, it is created on
// first use and does not depend on the order in which source files are initialised.
std::unique_ptr<GameConfigManager>& InstanceSlot() {
    static std::unique_ptr<GameConfigManager> instance;
    return instance;
}

// A remote value quoted in a log line or report: short, printable ASCII only.
std::string Quote(const std::string& text) {
    // The limit counts bytes, not characters. A text of 100 bytes comes out as 80 characters,
    // three dots and the two quotes, 85 in all.
    constexpr size_t kMax = 80;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kMax; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMax) out += "...";
    out += "\"";
    return out;
}

// Text made only of blanks gives an empty string. For " null\n" b is 1 and e is 4, so four
// characters are kept: "null".
std::string Trimmed(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

// ---- one entry per remote key: its default and how FetchComplete applies it ----

using DefaultFn = RemoteConfigValue (*)(const RemoteConfig&);
using ApplyFn = bool (*)(const IRemoteConfigClient&, const std::string&, RemoteConfig&, std::string&);

// The two functions must agree on the form of the value: whatever toDefault registers, apply has
// to be able to read back.
struct KeyBinding {
    RemoteConfigConsts key;
    DefaultFn toDefault;
    ApplyFn apply;
};

// The member pointer is a template argument, so each key gets a plain function that fits DefaultFn
// with no captured state. The cast fixes the type handed to RemoteConfigValue.
template <auto Member>
RemoteConfigValue IntegerDefault(const RemoteConfig& rc) {
    return static_cast<int64_t>(rc.*Member);
}

template <auto Member>
RemoteConfigValue BooleanDefault(const RemoteConfig& rc) {
    return static_cast<bool>(rc.*Member);
}

template <auto Member>
RemoteConfigValue BooleanTextDefault(const RemoteConfig& rc) {
    return std::string(rc.*Member ? "true" : "false");
}

template <auto Member>
RemoteConfigValue RecordDefault(const RemoteConfig& rc) {
    // The text is compact and on one line, with non-ASCII characters left as they are. The
    // `replace` handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw.
    return ToJson(rc.*Member).dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <auto Member>
bool ApplyInteger(const IRemoteConfigClient& client, const std::string& key, RemoteConfig& rc, std::string& error) {
    int64_t value = 0;
    if (!client.TryGetLong(key, value)) {
        // The text is fetched only to be quoted in the error. `rc` has not been touched at this
        // point.
        std::string text;
        client.TryGetString(key, text);
        error = Quote(text) + " is not an integer";
        return false;
    }
    rc.*Member = value;
    return true;
}

template <auto Member>
bool ApplyBoolean(const IRemoteConfigClient& client, const std::string& key, RemoteConfig& rc, std::string& error) {
    bool value = false;
    if (!client.TryGetBool(key, value)) {
        std::string text;
        client.TryGetString(key, text);
        error = Quote(text) + " is not a boolean";
        return false;
    }
    rc.*Member = value;
    return true;
}

// Reads the value as text, parses it and converts it to the member's own record type. It returns
// true without changing anything when there is nothing to apply, and false only for text that is
// present but unusable.
template <auto Member>
bool ApplyRecord(const IRemoteConfigClient& client, const std::string& key, RemoteConfig& rc, std::string& error) {
    using Record = std::remove_cvref_t<decltype(rc.*Member)>;
    std::string text;
    client.TryGetString(key, text);
    std::string trimmed = Trimmed(text);
    // Nothing to parse into a record: the current one stays.
    if (trimmed.empty() || trimmed == "null") return true;
    Json j;
    std::string parseError;
    if (!configjson::Parse(text, j, parseError)) {
        error = parseError;
        return false;
    }
    // Tests the parsed value as well as the text, so that a null never reaches FromJson, which
    // expects an object.
    if (j.is_null()) return true;
    // Starts from an empty record, not from the current one, so members missing from the remote
    // text take their struct defaults. A DailyrewardsConfig of {"rewardIntervalMinutes": 60}
    // therefore arrives with `enable` false and no rewards. If the interval were the missing
    // member it would be 0, and FetchComplete would refuse the record as out of range.
    Record record{};
    if (!FromJson(j, record, parseError)) {
        error = "not a valid record: " + parseError;
        return false;
    }
    rc.*Member = std::move(record);
    return true;
}

// One name stands for both the enum constant and the RemoteConfig field, so a key spelled
// differently in the two places does not compile.
#define TESSERA_INTEGER_KEY(name) \
    KeyBinding { RemoteConfigConsts::name, &IntegerDefault<&RemoteConfig::name>, &ApplyInteger<&RemoteConfig::name> }
#define TESSERA_BOOLEAN_KEY(name) \
    KeyBinding { RemoteConfigConsts::name, &BooleanDefault<&RemoteConfig::name>, &ApplyBoolean<&RemoteConfig::name> }
#define TESSERA_RECORD_KEY(name) \
    KeyBinding { RemoteConfigConsts::name, &RecordDefault<&RemoteConfig::name>, &ApplyRecord<&RemoteConfig::name> }

// In the order FetchComplete applies them.
const KeyBinding kKeyBindings[] = {
    TESSERA_INTEGER_KEY(ReviveCoinCost),
    TESSERA_INTEGER_KEY(RotateBuyCoinCost),
    TESSERA_INTEGER_KEY(MaxReviveCount),
    TESSERA_BOOLEAN_KEY(BuyRotateFromCoinsEnabled),
    TESSERA_RECORD_KEY(ReviveScoreConfig),
    TESSERA_INTEGER_KEY(GamesHasToPlayToShowAds),
    TESSERA_RECORD_KEY(RewardedAdsRewardList),
    TESSERA_RECORD_KEY(PowerupsList),
    TESSERA_INTEGER_KEY(OutOfCoins2XRewardTrigger),
    TESSERA_INTEGER_KEY(CoinsSpwanScoreInterval),
    TESSERA_INTEGER_KEY(CoinsColletableReward),
    TESSERA_RECORD_KEY(DailyrewardsConfig),
    TESSERA_RECORD_KEY(AdmobAdUnitIDsAndroid),
    // Registered as the text of its boolean, read back as a boolean.
    KeyBinding{RemoteConfigConsts::AutoGameOver, &BooleanTextDefault<&RemoteConfig::AutoGameOver>,
               &ApplyBoolean<&RemoteConfig::AutoGameOver>},
    TESSERA_INTEGER_KEY(MaxRetriesForBestFitHolder),
    TESSERA_INTEGER_KEY(MaxGoogleLoginAttempts),
    TESSERA_RECORD_KEY(RewardedInterstitialReward),
    TESSERA_RECORD_KEY(LeaderboardRankUpReward),
    TESSERA_RECORD_KEY(AllClearBonusReward),
    TESSERA_RECORD_KEY(NewHighScoreReward),
    TESSERA_INTEGER_KEY(MaxRoatatesForReFill),
    TESSERA_RECORD_KEY(OutOfCoinsRewardConfig),
    TESSERA_RECORD_KEY(OutOfCoinsFreeCoinsReward),
};

#undef TESSERA_INTEGER_KEY
#undef TESSERA_BOOLEAN_KEY
#undef TESSERA_RECORD_KEY

// The lookups return references, so a mode without a list needs an empty one that outlives the
// call.
const std::vector<PentominoInforShapesList>& NoTiers() {
    static const std::vector<PentominoInforShapesList> empty;
    return empty;
}

const std::vector<MilestoneConfig>& NoMilestones() {
    static const std::vector<MilestoneConfig> empty;
    return empty;
}

}  // namespace

// ---- instance ----

GameConfigManager& GameConfigManager::Instance() {
    auto& slot = InstanceSlot();
    // The first call loads the assets, unless a test has already filled the slot.
    if (!slot) slot = std::make_unique<GameConfigManager>();
    return *slot;
}

// The previous manager is destroyed here, so references obtained from it must not be used
// afterwards. Passing null empties the slot, and the next Instance call loads a new manager.
void GameConfigManager::SetInstanceForTests(std::unique_ptr<GameConfigManager> manager) {
    InstanceSlot() = std::move(manager);
}

GameConfigManager::GameConfigManager() : GameConfigManager(LoadGameConfig(), LoadGameTuning()) {}

// Takes the configuration as given apart from sorting it: ranges are enforced in ParseGameConfig,
// not here.
GameConfigManager::GameConfigManager(GameConfig config, GameTuning tuning)
    : config_(std::move(config)), tuning_(std::move(tuning)) {
    SortMilestones(config_);
}

// GetMilestoneConfigByModeAndScore relies on ascending scores, as it stops at the first larger
// one. The stable sort keeps milestones of equal score in their listed order, so the one listed
// first is found.
void GameConfigManager::SortMilestones(GameConfig& config) {
    auto byScore = [](const MilestoneConfig& a, const MilestoneConfig& b) { return a.score < b.score; };
    std::stable_sort(config.MilestoneConfigList.Match3.begin(), config.MilestoneConfigList.Match3.end(), byScore);
    std::stable_sort(config.MilestoneConfigList.MatchLine.begin(), config.MilestoneConfigList.MatchLine.end(),
                     byScore);
}

// ---- loading ----

const GameConfig& GameConfigManager::BuiltInGameConfig() {
    // The lambda runs once, on first use, and later calls return the same object. It starts from
    // an empty GameConfig because there is nothing further to fall back on.
    static const GameConfig builtIn = [] {
        GameConfig config;
        Json j;
        std::string error;
        if (!configjson::Parse(BuiltInGameConfigJson(), j, error) || !FromJson(j, config, error)) {
            // Only a broken build gets here; the tests parse the built-in text.
            TLOG_ERROR("GameConfig: built-in configuration is invalid: " << error);
            config = GameConfig{};
        }
        return config;
    }();
    return builtIn;
}

// Returns false only for text that cannot be parsed or does not fit the records, and `out` is then
// unchanged. Numbers out of range do not fail the call.
bool GameConfigManager::ParseGameConfig(const std::string& text, GameConfig& out, std::string& error) {
    Json j;
    if (!configjson::Parse(text, j, error)) return false;
    // Seeding with the built-in configuration lets an asset omit members: FromJson keeps what is
    // already there.
    GameConfig config = BuiltInGameConfig();
    if (!FromJson(j, config, error)) return false;
    // A number outside its documented range is refused alone: the built-in value takes its place.
    EnforceConfigRanges(config, BuiltInGameConfig());
    out = std::move(config);
    return true;
}

// Always yields a configuration. A missing asset and a malformed one both lead to the built-in one
// and differ only in the logged message.
GameConfig GameConfigManager::LoadGameConfig() {
    std::string text;
    if (!Assets::ReadText(kGameConfigAsset, text)) {
        TLOG_ERROR("GameConfig: asset \"" << kGameConfigAsset
                                          << "\" is missing or unreadable; using the built-in configuration");
        return BuiltInGameConfig();
    }
    GameConfig config;
    std::string error;
    if (!ParseGameConfig(text, config, error)) {
        TLOG_ERROR("GameConfig: asset \"" << kGameConfigAsset << "\" is malformed (" << error
                                          << "); using the built-in configuration");
        return BuiltInGameConfig();
    }
    return config;
}

// ---- lookups ----

const std::vector<PentominoInforShapesList>& GameConfigManager::GetPentominoInforLists(GameMode mode) const {
    switch (mode) {
        case GameMode::MatchLine: return config_.DoduZevuziPentominoInforList;
        case GameMode::Match3: return config_.Match3PentominoInforList;
        default: return NoTiers();
    }
}

ShapeTierChoice GameConfigManager::ChooseShapeTier(GameMode mode, int32_t clearCount) const {
    // The qualifier is needed because the member function of the same name hides the free one.
    return tessera::ChooseShapeTier(mode, clearCount, GetPentominoInforLists(mode));
}

// A mode other than these two gets 0, which asks for no part of the high score.
float GameConfigManager::GetScorePercentageForReviveByMode(GameMode mode) const {
    switch (mode) {
        case GameMode::MatchLine: return config_.remoteConfig.ReviveScoreConfig.MatchLine;
        case GameMode::Match3: return config_.remoteConfig.ReviveScoreConfig.Match3;
        default: return 0.0f;
    }
}

const std::vector<MilestoneConfig>& GameConfigManager::GetMilestoneConfigs(GameMode mode) const {
    switch (mode) {
        case GameMode::MatchLine: return config_.MilestoneConfigList.MatchLine;
        case GameMode::Match3: return config_.MilestoneConfigList.Match3;
        default: return NoMilestones();
    }
}

// Finds the next milestone still ahead. With milestones at 100 and 200, a score of 99 gives the
// first, 100 already gives the second because the comparison is strict, and 200 gives none. The
// result is a copy and does not change with the configuration.
std::optional<MilestoneConfig> GameConfigManager::GetMilestoneConfigByModeAndScore(GameMode mode,
                                                                                   int32_t score) const {
    for (const MilestoneConfig& milestone : GetMilestoneConfigs(mode)) {
        if (milestone.score > score) return milestone;
    }
    return std::nullopt;
}

// The first entry of the type wins if the list holds several. When there is none the result is 15
// coins, whatever type was asked for, so the returned rewardType can differ from `type`.
Reward GameConfigManager::GetRewardFromRewardType(RewardType type) const {
    for (const Reward& reward : config_.remoteConfig.RewardedAdsRewardList.rewards) {
        if (reward.rewardType == type) return reward;
    }
    return Reward(RewardType::COINS, 15);
}

// ---- remote configuration ----

RemoteConfigDefaults GameConfigManager::BuildRemoteConfigDefaults() const {
    // Takes the values config_ holds at this moment. If called after a fetch has been applied, the
    // defaults would contain the remote values instead of those of the asset.
    RemoteConfigDefaults defaults;
    for (const KeyBinding& binding : kKeyBindings) {
        defaults[EnumName(binding.key)] = binding.toDefault(config_.remoteConfig);
    }
    return defaults;
}

// Defaults are handed over before the fetch starts, so the client already has them when the
// results are applied.
void GameConfigManager::SetDefaultsForRemoteConfigAsync() {
    Services::RemoteConfig().SetDefaults(BuildRemoteConfigDefaults());
    FetchDataAsync();
}

void GameConfigManager::FetchDataAsync() {
    // The callback may run after this manager has been replaced. It holds only a weak pointer, so
    // it does not keep alive_ in existence, and it must test that pointer before touching `this`.
    std::weak_ptr<bool> alive = alive_;
    Services::RemoteConfig().FetchAsync(kFetchCacheExpirationSeconds, [this, alive](bool succeeded) {
        if (!alive.lock()) return;
        if (succeeded) {
            TLOG_INFO("GameConfig: remote configuration fetched");
        } else {
            TLOG_INFO("GameConfig: remote configuration fetch failed; applying the values already held");
        }
        // Runs after a failed fetch too, so values the client already holds are still applied and
        // listeners can still be told.
        FetchComplete();
    });
}

// Applies the keys in table order, with three outcomes. A key without a value, or with one out of
// range, is skipped; an unreadable value ends the whole pass; otherwise the value is taken over. A
// MaxRoatatesForReFill of 0, for instance, reads well as an integer but is below its minimum of 1,
// so the old value stays and the next key follows.
void GameConfigManager::FetchComplete() {
    IRemoteConfigClient& client = Services::RemoteConfig();
    client.Activate();
    for (const KeyBinding& binding : kKeyBindings) {
        const std::string key = EnumName(binding.key);
        if (!client.HasValue(key)) {
            TLOG_DEBUG("GameConfig: remote key " << key << " has no value; keeping the current one");
            continue;
        }
        std::string error;
        // Each key is applied to a fresh copy, so a value can be judged by the range table before
        // it becomes current and dropped without undoing anything.
        tessera::RemoteConfig candidate = config_.remoteConfig;
        if (!binding.apply(client, key, candidate, error)) {
            Services::CrashReporter().RecordNonFatal("Remote config key " + key + ": " + error);
            // Keys earlier in the table remain applied, later ones are not looked at, and
            // OnRemoteConfigUpdated is not raised.
            return;
        }
        // Readable but outside its range: refused alone, the current value stays.
        if (const std::string why = RemoteValueOutOfRange(candidate, key); !why.empty()) {
            // Not a parse failure, so not a crash report: the fetch goes on with the next key.
            TLOG_ERROR("GameConfig: remote " << why << "; keeping " << key << " as it was");
            continue;
        }
        config_.remoteConfig = std::move(candidate);
    }
    // Raised once, after the last key, so listeners see the finished set. It is raised even if no
    // value changed.
    OnRemoteConfigUpdated.Raise();
}

// Asks the remote client and not config_, so the answer has not passed the range table and can
// differ from the value in force. It is empty when the client cannot supply the key as text.
std::optional<std::string> GameConfigManager::ConfigValue(RemoteConfigConsts key) const {
    std::string value;
    if (!Services::RemoteConfig().TryGetString(EnumName(key), value)) return std::nullopt;
    return value;
}

// Empty also when the key has a value that the client cannot read as an integer, so an empty
// result does not prove that the key is absent.
std::optional<int64_t> GameConfigManager::ConfigValueLong(RemoteConfigConsts key) const {
    int64_t value = 0;
    if (!Services::RemoteConfig().TryGetLong(EnumName(key), value)) return std::nullopt;
    return value;
}

std::optional<bool> GameConfigManager::ConfigValueBool(RemoteConfigConsts key) const {
    bool value = false;
    if (!Services::RemoteConfig().TryGetBool(EnumName(key), value)) return std::nullopt;
    return value;
}

// Gives the same result as ConfigValue under a second name, so a change to that method applies
// here too.
std::optional<std::string> GameConfigManager::ConfigValueStr(RemoteConfigConsts key) const {
    return ConfigValue(key);
}

}  // namespace tessera
