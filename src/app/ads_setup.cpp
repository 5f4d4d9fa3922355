#include "app/ads_setup.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/scenario.h"
#include "app/shell_setup.h"
#include "platform/enum_util.h"
#include "platform/object.h"
#include "platform/services/services.h"
#include "services/ad_displayer.h"
#include "services/ads_break_dialog.h"

namespace tessera {
namespace {

using nlohmann::json;

// ad watch | ad skip: the video on show plays to its end and is closed, or is closed now. The
// command returns once the game has heard the outcome.
Routine AdCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    if (args.size() != 1 || (args[0] != "watch" && args[0] != "skip")) {
        driver.Fail("usage: ad watch|skip");
        co_return;
    }
    IAdClient& ads = Services::Ads();
    if (!ads.IsShowing()) {
        driver.Fail("ad " + args[0] + ": no ad is on show");
        co_return;
    }
    if (args[0] == "watch") {
        ads.FinishShowing();
        co_await NextFrame();  // the earned-reward report goes out
    }
    ads.CloseShowing();
    // The close report arrives the next frame; the outcome is decided two frames later.
    for (int i = 0; i < 4; ++i) co_await NextFrame();
}

json AdsField() {
    json out = json::object();
    IAdClient& client = Services::Ads();
    out["showing"] = client.IsShowing();
    AdDisplayer* ads = AdDisplayer::Instance();
    out["videoReady"] = ads && ads->IsRewardedAdReady();
    out["interstitialReady"] = ads && ads->IsRewardedInterstitialAdReady();
    out["placement"] = EnumName(ads ? ads->CURR_REWARDED_ADS : REWARDED_ADS::NONE);
    out["interstitialPlacement"] = EnumName(ads ? ads->rewardedInterstitialPlacement : RewardedInterstitialPlacement::none);
    return out;
}

}  // namespace

bool ParseAdOptions(const std::string& fill, double loadSeconds, DesktopAdNetwork::Options& out, std::string& error) {
    DesktopAdNetwork::Options options = out;
    AdFill parsed{};
    if (!TryParseEnum(fill, parsed) || EnumName(parsed) != fill) {
        error = "--ads must be fill, nofill or fail, not '" + fill + "'";
        return false;
    }
    if (!std::isfinite(loadSeconds) || loadSeconds < 0 || loadSeconds > 600) {
        error = "--ad-load-seconds must lie from 0 to 600";
        return false;
    }
    options.fill = parsed;
    options.loadSeconds = loadSeconds;
    out = options;
    return true;
}

void AddAdTemplates(ShellTemplates& templates) {
    templates.dialogs.push_back({DIALOGS::ADS_BREAK_REWARDED_INTERSTITIAL, &AdsBreakDialogTemplate, {}});
}

void BuildAds() {
    Object::Create("AdDisplayer")->AddComponent<AdDisplayer>();
    ScenarioDriver::RegisterCommand("ad", AdCommand);
    ScenarioDriver::RegisterDumpField("ads", AdsField);
}

}  // namespace tessera
