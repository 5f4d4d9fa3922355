/*
 * Sets up local reminders, the daily reward timer, the review request, result sharing and
 * analytics, and gives the scenario driver commands and dump fields to steer and inspect them.
 * Texts and limits come from JSON assets; the two tuning parsers read into locals and store only
 * once the whole text is accepted, so a bad file leaves the earlier values in force. Sharing
 * values sit in one process-wide record that the game-over template reads when it builds a screen.
 * AddServiceTemplates has to run before BuildServices for a configured share link to serve as the
 * review fallback, and storage has to be open before BuildAnalytics for any sink to be made.
 */
#include "app/services_setup.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/scenario.h"
#include "shell/rewards/daily_reward_controller.h"
#include "game/game_manager.h"
#include "platform/assets.h"
#include "platform/enum_util.h"
#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/platform_context.h"
#include "online/player_events.h"
#include "online/playfab_client.h"
#include "platform/services/analytics_file_sink.h"
#include "platform/storage/store.h"
#include "platform/wall_clock.h"
#include "platform/services/desktop_notifications.h"
#include "platform/services/services.h"
#include "app/shell_setup.h"
#include "services/analytics_manager.h"
#include "services/firebase_initializer.h"
#include "services/fps_manager.h"
#include "services/notifications_manager.h"
#include "services/rating_requester.h"
#include "services/review_prompt.h"
#include "services/screenshot_helper.h"
#include "services/share_screenshot_dialog.h"
#include "services/share_texts.h"
#include "shell/ingame/game_over_screen.h"

namespace tessera {
namespace {

using nlohmann::json;

// Reads one optional note. An absent key is a success that leaves `out` as the caller filled it,
// while a present object replaces all three texts, so a field it omits becomes empty instead of
// keeping its old text. A field that is not a string throws, which NotificationsTuning::Apply
// catches.
bool ReadNote(const json& j, const char* key, LocalNoteContent& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_object()) {
        error = std::string(key) + " is not an object";
        return false;
    }
    out.title = it->value("title", "");
    out.subTitle = it->value("subTitle", "");
    out.body = it->value("body", "");
    return true;
}

// notification open background|foreground [KEY=VALUE ...]: the player opens the app from a
// reminder carrying that user data, with the app in the background (or not yet running) or in
// front. Like a tap on a phone, it brings a backgrounded app back.
Routine NotificationCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    if (args.size() < 2 || args[0] != "open" || (args[1] != "background" && args[1] != "foreground")) {
        driver.Fail("usage: notification open background|foreground [KEY=VALUE ...]");
        co_return;
    }
    OpenedLocalNotification opened;
    // Taken from the argument alone, not from the app's real state, so a scenario can announce
    // either case whatever the window is doing.
    opened.isAppInForeground = args[1] == "foreground";
    for (size_t i = 2; i < args.size(); ++i) {
        // Splits at the first '=', so "a=b=c" gives key "a" with value "b=c", and "a=" gives an
        // empty value. An '=' in first place would mean an empty key and is refused. A repeated
        // key keeps its last value.
        const size_t eq = args[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            driver.Fail("notification: '" + args[i] + "' is not KEY=VALUE");
            co_return;
        }
        opened.userData[args[i].substr(0, eq)] = args[i].substr(eq + 1);
    }
    ILocalNotifications::NotificationOpened.Raise(opened);
    // Listeners have already been told of the opening when these events are queued. They are
    // injected only if the app really is in the background, so "background" with the app in front
    // raises the notification and nothing more.
    if (PlatformContext::inBackground && PlatformContext::input) {
        PlatformContext::input->Inject(RawInputEvent::Of(RawInputEvent::Type::Restored));
        PlatformContext::input->Inject(RawInputEvent::Of(RawInputEvent::Type::FocusGained));
    }
    co_await NextFrame();
}

// clock set TIME | clock shift SECONDS | clock zone NAME: the date and time move as when the
// player sets the device's clock (TIME as --clock reads it; SECONDS may be negative) or travels
// to another time zone.
Routine ClockCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    if (args.size() != 2 || (args[0] != "set" && args[0] != "shift" && args[0] != "zone")) {
        driver.Fail("usage: clock set TIME | clock shift SECONDS | clock zone NAME");
        co_return;
    }
    if (args[0] == "set") {
        const auto at = WallClock::Parse(args[1]);
        if (!at) {
            driver.Fail("clock set: '" + args[1] + "' is not a UTC time such as 2026-12-24T18:30:00Z");
            co_return;
        }
        // Shift takes a distance, so the wanted time is turned into its difference from the
        // present one: from 18:00:00 to 18:30:00 is a shift of 30 minutes, and an earlier time
        // gives a negative shift.
        WallClock::Shift(*at - WallClock::Now());
    } else if (args[0] == "shift") {
        char* end = nullptr;
        const double seconds = std::strtod(args[1].c_str(), &end);
        // strtod stops at the first character it cannot use, so the whole argument counts only if
        // `end` reached the terminator: "-3600" passes, "12x" and "" do not. It also accepts "inf"
        // and "nan", which the finite check turns away.
        if (end == args[1].c_str() || *end != '\0' || !std::isfinite(seconds) || std::abs(seconds) > 1.0e10) {
            driver.Fail("clock shift: '" + args[1] + "' is not a number of seconds");
            co_return;
        }
        // The seconds are read as a double, so fractions are allowed; the cast cuts them to the
        // clock's own tick.
        WallClock::Shift(std::chrono::duration_cast<WallClock::Clock::duration>(std::chrono::duration<double>(seconds)));
    } else if (!WallClock::SetTimeZone(args[1])) {
        driver.Fail("clock zone: '" + args[1] + "' is not a time-zone name");
        co_return;
    }
    co_await NextFrame();
}

json DailyRewardField() {
    DailyRewardController* daily = DailyRewardController::Instance();
    // Without a controller the field is JSON null, which tells a missing timer apart from one
    // whose reward is not yet due.
    if (!daily) return nullptr;
    return {{"canRewardNow", daily->CanRewardNow()},
            {"next", WallClock::Format(daily->NextRewardTime())},
            {"autoShow", daily->AutoShowDailyReward()}};
}

json NotificationsField() {
    json out = json::object();
    NotificationsManager* nm = NotificationsManager::Instance();
    out["gamemodeToLanuch"] = nm ? nm->gamemodeToLanuch : std::string();
    json pending = json::array();
    // Only the desktop service can list its reminders. With another one "pending" is still
    // written, as an empty list, so a reader of the dump finds the key either way.
    if (auto* desktop = dynamic_cast<DesktopNotifications*>(&Services::Notifications())) {
        const auto now = WallClock::Now();
        for (const auto& p : desktop->PendingReminders()) {
            // Whole seconds cut toward zero: 90.7 seconds ahead is dumped as 90, and a reminder
            // already due shows zero or a negative number. `now` is read once before the loop so
            // that the entries share one reference time.
            const auto in = std::chrono::duration_cast<std::chrono::seconds>(p.notification.fireAt - now).count();
            pending.push_back({{"id", p.id}, {"inSeconds", in}, {"userData", p.notification.userData}});
        }
    }
    out["pending"] = pending;
    return out;
}

void LoadTuning(NotificationsManager& manager) {
    std::string text, error;
    if (!Assets::ReadText(NotificationsTuning::kAssetPath, text)) {
        TLOG_ERROR("notifications: \"" << NotificationsTuning::kAssetPath << "\" is missing; no reminder texts");
        return;
    }
    if (!NotificationsTuning::Apply(text, manager, error)) {
        TLOG_ERROR("notifications: \"" << NotificationsTuning::kAssetPath << "\" is unreadable (" << error
                                       << "); no reminder texts");
    }
}

// Starts with the built-in values, which stay in use until SharingTuning::Apply accepts a text.
struct Sharing {
    std::string screenshotName = "screenshot_gameover";
    std::vector<ScoreReferenceToShare> references;
};
Sharing& TheSharing() {
    static Sharing sharing;
    return sharing;
}

// Extends the plain game-over screen. The record is read each time a screen is built, so tuning
// applied later reaches only screens built after it.
Object* GameOverScreenWithShareTemplate(Object* parent) {
    Object* root = GameOverScreenTemplate(parent);
    auto* helper = root->AddComponent<ScreenshotHelper>();
    helper->captureRect = root->FindDeep("Card");
    helper->screenshotName = TheSharing().screenshotName;
    helper->scoreReferenceToShares = TheSharing().references;
    return root;
}

}  // namespace

bool SharingTuning::Apply(const std::string& text, std::string& error) {
    // Parsing without exceptions yields a discarded value for malformed text. That is not an
    // object either, so one check covers both bad syntax and a wrong top-level type.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    try {
        // Starts from the built-in values, not from the current record: a text without
        // "screenshotName" or "scoreReferenceToShares" puts back the default name or an empty
        // list.
        Sharing parsed;
        parsed.screenshotName = j.value("screenshotName", parsed.screenshotName);
        // The name becomes a file in the data folder: no folders, no hidden files.
        if (parsed.screenshotName.empty() || parsed.screenshotName.find_first_of("/\\") != std::string::npos ||
            parsed.screenshotName[0] == '.') {
            error = "screenshotName must be a plain file name";
            return false;
        }
        if (auto it = j.find("scoreReferenceToShares"); it != j.end()) {
            for (const json& r : *it) {
                ScoreReferenceToShare ref;
                // A missing gameMode throws from at() and one that is not a string throws from
                // get(); both end in the catch below. This message is for a string that names no
                // mode.
                if (!TryParseEnum(r.at("gameMode").get<std::string>(), ref.gameMode)) {
                    error = "a scoreReferenceToShares entry has no known gameMode";
                    return false;
                }
                ref.score = r.value("score", ref.score);
                ref.highscoreRefForEvent = r.value("highscoreRefForEvent", ref.highscoreRefForEvent);
                parsed.references.push_back(ref);
            }
        }
        // These reads can throw on a wrong type, so they come before the first assignment to
        // shared state. Moving them below it could leave new thresholds beside an old name or
        // link. An absent key keeps the current value.
        const std::string appName = j.value("appName", AppInfo::APP_NAME);
        const std::string link = j.value("shareLink", AppInfo::PLAYSTORE_SHARE_LINK);
        TheSharing() = std::move(parsed);
        AppInfo::APP_NAME = appName;
        AppInfo::PLAYSTORE_SHARE_LINK = link;
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

void AddServiceTemplates(ShellTemplates& templates) {
    std::string text, error;
    if (!Assets::ReadText(SharingTuning::kAssetPath, text)) {
        TLOG_ERROR("sharing: \"" << SharingTuning::kAssetPath << "\" is missing; using the built-in values");
    } else if (!SharingTuning::Apply(text, error)) {
        TLOG_ERROR("sharing: \"" << SharingTuning::kAssetPath << "\" is unreadable (" << error << "); using the built-in values");
    }
    // Replaces the template of a game-over entry already in the list and adds none, so that entry
    // has to be gathered before this call.
    for (ScreenData& screen : templates.screens) {
        if (screen.sCREEN == SCREENS::GAMEOVER) screen.screenTemplate = &GameOverScreenWithShareTemplate;
    }
    // Appended without looking for an existing entry, so a second call on the same list would add
    // the dialog twice.
    templates.dialogs.push_back({DIALOGS::SCREENSHOT_SHARE, &ShareScreenshotDialogTemplate, {}});
}

bool NotificationsTuning::Apply(const std::string& text, NotificationsManager& manager, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    try {
        // Starts empty, so a text without the list clears the manager's game reminders. The daily
        // notes, the count and the delay instead fall back to what the manager already holds.
        std::vector<GameModeLocalNoteContent> contents;
        if (auto it = j.find("gameModeLocalNoteContents"); it != j.end()) {
            if (!it->is_array()) {
                error = "gameModeLocalNoteContents is not a list";
                return false;
            }
            for (const json& c : *it) {
                GameModeLocalNoteContent content;
                // The object test has to come first, because value() throws on anything else and
                // the caller would get the library's message instead of this one.
                if (!c.is_object() || !TryParseEnum(c.value("gameMode", ""), content.gameMode)) {
                    error = "a gameModeLocalNoteContents entry has no known gameMode";
                    return false;
                }
                content.title = c.value("title", "");
                content.subTitle = c.value("subTitle", "");
                content.body = c.value("body", "");
                contents.push_back(std::move(content));
            }
        }
        // Work on copies: ReadNote may fill the first note before the second fails, and the
        // manager must not be left with half of the new text.
        LocalNoteContent daily = manager.dailyRewardLocalNote, remainder = manager.dailyRewardLocalNoteRemainder;
        if (!ReadNote(j, "dailyRewardLocalNote", daily, error) || !ReadNote(j, "dailyRewardLocalNoteRemainder", remainder, error)) {
            return false;
        }
        const int32_t count = j.value("gameModeLocalNoteMaxNumber", manager.gameModeLocalNoteMaxNumber);
        const int32_t hours = j.value("gameModeLocalNoteDelayInHours", manager.gameModeLocalNoteDelayInHours);
        // Zero is accepted for both; only negative numbers reject the text.
        if (count < 0 || hours < 0) {
            error = "negative reminder count or delay";
            return false;
        }
        // From here on nothing is checked or read from the JSON, so the manager takes over the
        // five values together.
        manager.gameModeLocalNoteContents = std::move(contents);
        manager.dailyRewardLocalNote = daily;
        manager.dailyRewardLocalNoteRemainder = remainder;
        manager.gameModeLocalNoteMaxNumber = count;
        manager.gameModeLocalNoteDelayInHours = hours;
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

// The review request: its thresholds and the store page "Rate" opens, from "Configs/Review"
// (built-in thresholds when it is missing or unreadable; no store page: no request at all).
void BuildRatingRequester() {
    Object* o = Object::Create("RatingRequester");
    // Kept inactive while the thresholds and the review flow are filled in, so that the component
    // wakes with its final settings.
    o->SetActive(false);
    auto* requester = o->AddComponent<RatingRequester>();
    std::string storeLink;
    std::string text;
    if (Assets::ReadText("Configs/Review", text)) {
        const json j = json::parse(text, nullptr, false);
        if (j.is_object()) {
            auto number = [&j](const char* key, int32_t& out) {
                auto it = j.find(key);
                // The range is tested at 64 bits before narrowing, so a huge number cannot wrap
                // into a plausible one. For instance 30 is taken, while -1, 100001, 2.5 and "30"
                // leave the built-in threshold untouched.
                if (it != j.end() && it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() <= 100000) {
                    out = it->get<int32_t>();
                }
            };
            number("gamesPlayedAfterInstall", requester->gamesPlayedAfterInstall);
            number("gamesPlayedBetweenRequests", requester->gamesPlayedBetweenRequests);
            number("daysAfterInstall", requester->daysAfterInstall);
            number("daysBetweenRequests", requester->daysBetweenRequests);
            if (j.value("requestMode", std::string("GameBased")) == "TimeBased") requester->requestMode = RequestMode::TimeBased;
            storeLink = j.value("storeLink", std::string());
        } else {
            TLOG_ERROR("review: \"Configs/Review\" is unreadable; built-in thresholds, no store page");
        }
    }
    // This link may come from "Configs/Sharing", which AddServiceTemplates loads; run later, it
    // would no longer reach this requester.
    if (storeLink.empty()) storeLink = AppInfo::PLAYSTORE_SHARE_LINK;
    if (storeLink.empty()) TLOG_INFO("review: no store page address configured; the game never asks for a review");
    requester->reviewFlow = std::make_shared<ReviewPrompt>(storeLink);
    o->SetActive(true);
}

void BuildAnalytics() {
    AnalyticsManager& manager = AnalyticsManager::Instance();
    Analytics::Set(&manager);
    // The sink of a scene built before writes out what it holds and closes first.
    manager.SetSink(nullptr);
    // Checked after the old sink is dropped, so a run with analytics off keeps a registered
    // manager that has no sink.
    if (analyticsOff) {
        TLOG_INFO("analytics is off this run");
        return;
    }
    std::vector<std::shared_ptr<IAnalyticsSink>> sinks;
    if (Storage::IsOpen()) sinks.push_back(std::make_shared<AnalyticsFileSink>(Storage::DataDir()));
    // With a backend the events also go there, kept in the store until it has taken them.
    if (Storage::IsOpen() && PlayFabClient::Instance().IsConfigured()) {
        // One object with two owners: as a sink it receives the events, and the sender component
        // in the scene works on that same instance. Two separate instances would leave the sender
        // with nothing to send.
        auto events = std::make_shared<PlayerEvents>();
        sinks.push_back(events);
        Object::Create("PlayerEventSender")->AddComponent<PlayerEventSender>()->events = events;
    }
    // Stays null when storage is closed, and Initialize is still called. A single sink is passed
    // as it is; the combining wrapper is made only for two.
    std::shared_ptr<IAnalyticsSink> sink;
    if (sinks.size() == 1) sink = sinks.front();
    if (sinks.size() > 1) sink = std::make_shared<AnalyticsSinks>(std::move(sinks));
    FirebaseInitializer::Initialize(std::move(sink));
}

// The manager stays registered and loses only its sink, the same step BuildAnalytics takes before
// it sets a new one.
void ShutdownAnalytics() { AnalyticsManager::Instance().SetSink(nullptr); }

void BuildServices() {
    Object* o = Object::Create("NotificationsManager");
    // Inactive until the tuning is loaded, so the manager does not wake with its reminder texts
    // still unset.
    o->SetActive(false);
    auto* notifications = o->AddComponent<NotificationsManager>();
    LoadTuning(*notifications);
    o->SetActive(true);
    // After the manager: it is torn down after it too, so the reminder set at quit can read it.
    Object::Create("DailyRewardController")->AddComponent<DailyRewardController>();

    // The game-in-progress reminders follow its record.
    static Subscription saved = GameManager::OnGameSaved.Subscribe([](const GameSaved& e) {
        if (NotificationsManager* nm = NotificationsManager::Instance()) nm->ScheduleGamePlaySaveLocalNotification(e.mode);
    });
    static Subscription cleared = GameManager::OnGameSaveCleared.Subscribe([](const GameSaveCleared&) {
        if (NotificationsManager* nm = NotificationsManager::Instance()) nm->CancelGamePlaySaveLocalNotifications();
    });
    BuildRatingRequester();
    Object::Create("FPSManager")->AddComponent<FPSManager>();
    ScenarioDriver::RegisterCommand("notification", NotificationCommand);
    ScenarioDriver::RegisterDumpField("notifications", NotificationsField);
    ScenarioDriver::RegisterCommand("clock", ClockCommand);
    ScenarioDriver::RegisterDumpField("clock", [] { return json(WallClock::Format(WallClock::Now())); });
    ScenarioDriver::RegisterDumpField("dailyReward", DailyRewardField);
}

}  // namespace tessera
