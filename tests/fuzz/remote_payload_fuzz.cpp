// Remote values: the input is split at NUL bytes and the pieces become the server's values of the
// remote keys, in the order FetchComplete reads them (fewer pieces: the later keys are absent).
// The whole input is also fed to the local client's file parser. FetchComplete must either apply
// everything and raise the update, or report exactly one non-fatal and not raise it; and what it
// applied must survive being registered as defaults and read back.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/game_config_manager.h"
#include "fuzz_common.h"
#include "platform/main_thread.h"
#include "platform/services/services.h"

using namespace tessera;

namespace {
const char* const kFetchOrder[] = {
    "ReviveCoinCost", "RotateBuyCoinCost", "MaxReviveCount", "BuyRotateFromCoinsEnabled", "ReviveScoreConfig",
    "GamesHasToPlayToShowAds", "RewardedAdsRewardList", "PowerupsList", "OutOfCoins2XRewardTrigger",
    "CoinsSpwanScoreInterval", "CoinsColletableReward", "DailyrewardsConfig", "AdmobAdUnitIDsAndroid",
    "AutoGameOver", "MaxRetriesForBestFitHolder", "MaxGoogleLoginAttempts", "RewardedInterstitialReward",
    "LeaderboardRankUpReward", "AllClearBonusReward", "NewHighScoreReward", "MaxRoatatesForReFill",
    "OutOfCoinsRewardConfig", "OutOfCoinsFreeCoinsReward",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    std::string input(reinterpret_cast<const char*>(data), size);

    std::map<std::string, std::string> fileValues;
    std::string fileError;
    if (!LocalRemoteConfigClient::ParsePayload(input, fileValues, fileError)) TESSERA_FUZZ_CHECK(fileValues.empty());

    MainThread::Clear();
    auto remote = std::make_shared<FakeRemoteConfigClient>();
    auto crash = std::make_shared<LocalCrashReporter>();
    Services::SetRemoteConfig(remote);
    Services::SetCrashReporter(crash);

    size_t start = 0;
    for (const char* key : kFetchOrder) {
        if (start > input.size()) break;
        size_t end = input.find('\0', start);
        if (end == std::string::npos) end = input.size();
        remote->SetServerValue(key, input.substr(start, end - start));
        start = end + 1;
    }

    int updates = 0;
    Subscription sub = GameConfigManager::OnRemoteConfigUpdated.Subscribe([&] { ++updates; });
    GameConfigManager manager(GameConfigManager::BuiltInGameConfig());
    manager.SetDefaultsForRemoteConfigAsync();
    MainThread::RunPending();
    TESSERA_FUZZ_CHECK((updates == 1 && crash->NonFatalCount() == 0) || (updates == 0 && crash->NonFatalCount() == 1));

    // Whatever was applied registers as defaults that read back to the same values.
    GameConfig blank = GameConfigManager::BuiltInGameConfig();
    blank.remoteConfig = RemoteConfig{};
    GameConfigManager reread(blank);
    auto defaultsOnly = std::make_shared<FakeRemoteConfigClient>();
    defaultsOnly->SetDefaults(manager.BuildRemoteConfigDefaults());
    Services::SetRemoteConfig(defaultsOnly);
    reread.FetchComplete();
    TESSERA_FUZZ_CHECK(reread.RemoteConfig() == manager.RemoteConfig());

    for (GameMode mode : {GameMode::Match3, GameMode::MatchLine}) (void)manager.GetScorePercentageForReviveByMode(mode);
    (void)manager.GetRewardFromRewardType(RewardType::COINS);

    MainThread::Clear();
    Services::ResetAll();
    return 0;
}
