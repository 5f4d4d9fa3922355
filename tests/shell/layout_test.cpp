// Every screen and dialog laid out in the smallest and the largest window the game supports, in
// every language, with the real fonts: a label whose text runs out of its box or has to shrink
// too far to fit it, text that overlaps another label, a button or an icon of the same screen or
// dialog, and (in the smallest window) text too small to read, fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "config/localization_service.h"
#include "online/playfab_manager.h"
#include "shell/leaderboard/leaderboard_dialogs.h"
#include "config/ui_localization.h"
#include "economy/user_profile_manager.h"
#include "game/wallet.h"
#include "platform/wiring.h"
#include "play/power_up_manager.h"
#include "shell/dialog_ids.h"
#include "platform/storage/prefs.h"
#include "platform/gfx/renderer.h"
#include "platform/platform_context.h"
#include "platform/scene/world_drawer.h"
#include "platform/ui/ui.h"
#include "scenarios/game_scenario_fixture.h"
#include "shell/alert_notice.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"

namespace tessera {
namespace {

using nlohmann::json;

struct Window {
    int width;
    int height;
};
// The window's minimum size, and a 4K desktop in landscape.
constexpr Window kSmallest{180, 320};
constexpr Window kLargest{3840, 2160};

struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o, float slack) const {
        return x0 + slack < o.x1 && o.x0 + slack < x1 && y0 + slack < o.y1 && o.y0 + slack < y1;
    }
    bool Contains(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
};

Box Of(const Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

std::string PathOf(const Object* o) {
    std::string path = o->Name();
    for (const Object* p = o->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

bool Visible(const Object* o) { return o && o->ActiveInHierarchy(); }

// The rectangle a scrolling list (or a field) cuts its children to: a row scrolled away is not seen.
std::optional<Box> ClipOf(const Object* o) {
    for (const Object* p = o->Parent(); p; p = p->Parent()) {
        auto* rt = p->GetComponent<RectTransform>();
        for (const auto& c : p->Components()) {
            auto* b = dynamic_cast<const UIBehaviour*>(c.get());
            if (b && rt && b->ClipsChildren()) return Of(rt->ScreenRect());
        }
    }
    return std::nullopt;
}

// The pixels the text of a single-line label covers in its rectangle.
Box TextBox(const UILabel& label, const RectTransform& rt) {
    const Box r = Of(rt.ScreenRect());
    const Vec2 ps = rt.PixelScale();
    const float size = label.DrawnFontSize(rt);
    const Vec2 text = MeasureUIText(label.text, size, label.bold, label.wrap ? rt.rect().w : 0);
    const float w = text.x * ps.x, h = (label.wrap ? text.y : size) * ps.y;
    float x0 = label.alignH == TextAlignH::Left ? r.x0 : label.alignH == TextAlignH::Right ? r.x1 - w : (r.x0 + r.x1 - w) / 2;
    float y0 = (r.y0 + r.y1 - h) / 2;
    return {x0, y0, x0 + w, y0 + h};
}

// Text smaller than this many pixels high does not read in the smallest window.
constexpr float kMinTextPixels = 8;

// The pixels an image covers: its rectangle, or the sprite's shape centred in it.
Box ImageBox(const UIImage& image, const RectTransform& rt) {
    Box r = Of(rt.ScreenRect());
    if (!image.preserveAspect || !PlatformContext::sprites || !PlatformContext::renderer) return r;
    const Vec2i ts = PlatformContext::renderer->TextureSize(PlatformContext::sprites->Get(image.sprite));
    if (ts.x <= 0 || ts.y <= 0) return r;
    const float aspect = static_cast<float>(ts.x) / static_cast<float>(ts.y);
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    if (w / h > aspect) {
        const float inset = (w - h * aspect) / 2;
        return {r.x0 + inset, r.y0, r.x1 - inset, r.y1};
    }
    const float inset = (h - w / aspect) / 2;
    return {r.x0, r.y0 + inset, r.x1, r.y1 - inset};
}

// A single line's letters, without the space the line keeps above capitals and below the baseline:
// an icon may come close to the line, not to its letters.
Box Ink(const Box& line, bool wrapped) {
    if (wrapped) return line;
    const float h = line.y1 - line.y0;
    return {line.x0, line.y0 + 0.15f * h, line.x1, line.y1 - 0.12f * h};
}

bool IsIcon(const UIImage& image) { return image.sprite.rfind("icon_", 0) == 0; }

// A single line may shrink to fit its box, but not below this share of its size: a text that
// needs more is too long to read and wants a shorter translation.
constexpr float kLeastShrink = 0.7f;

// Counts drawn on a corner of their button or icon on purpose (uses left, price, free uses).
bool IsBadge(const Object& label) {
    for (const char* name : {"UsesLeftText", "CostText", "FreeCountText", "UnlockScoreText", "CoinCostText", "NoWifiText"}) {
        if (label.Name() == name) return true;
    }
    return false;
}

class LayoutTest : public testing::GameScenarioTest, public ::testing::WithParamInterface<std::string> {
protected:
    void BootIn(Window w) {
        Shutdown();
        screenWidth = w.width;
        screenHeight = w.height;
        offscreen = true;
        Boot();
        // Switched once the consent screen is up, so that its texts show the redraw too.
        LocalizationService::Instance().SetLocalization(GetParam());
        ASSERT_EQ(LocalizationService::Instance().Localization(), GetParam());
    }
    // Every fault of what is on screen now, one line each.
    // What the player looks at: the newest dialog, else the screen on show.
    static Object* Top() {
        if (DialogManager* dm = DialogManager::Instance(); dm && dm->DialogCount() > 0) {
            if (Object* o = dm->PushedDialogDatas().back().dialogObject.get()) return o;
        }
        ScreenManager* sm = ScreenManager::Instance();
        std::optional<ScreenData> current = sm ? sm->CurrentScreenDataObject() : std::nullopt;
        return current ? current->screenObject.get() : nullptr;
    }
    // `top`: what to look at instead (a card over the rest of a dialog).
    std::vector<std::string> Faults(const std::string& where, bool smallest, Object* top = nullptr) {
        std::vector<std::string> faults;
        if (!top) top = Top();
        if (!top) return {where + ": nothing on screen"};
        auto under = [top](const Object* o) { return o == top || o->IsDescendantOf(top); };
        std::vector<std::pair<const UILabel*, Box>> texts;
        for (UILabel* label : Scene::Current().FindAll<UILabel>()) {
            Object* o = label->GetObject();
            if (!Visible(o) || !under(o) || label->text.empty() || label->color.a < 0.05f) continue;
            auto* rt = o->GetComponent<RectTransform>();
            if (!rt || rt->rect().w <= 0) continue;
            Box text = TextBox(*label, *rt);
            const Box box = Of(rt->ScreenRect());
            if (const std::optional<Box> clip = ClipOf(o)) {
                if (!clip->Overlaps(box, 0.5f)) continue;
                text = {std::max(text.x0, clip->x0), std::max(text.y0, clip->y0), std::min(text.x1, clip->x1),
                        std::min(text.y1, clip->y1)};
            }
            std::ostringstream at;
            at << where << ": " << PathOf(o) << " \"" << label->text << "\"";
            if (!label->wrap && text.x1 - text.x0 > box.x1 - box.x0 + 1.5f) faults.push_back(at.str() + " runs out of its box");
            // Numbers (coins, scores) shrink in their pills as they grow; texts of the table may not.
            const bool translated = o->GetComponent<UILocalization>() != nullptr;
            if (const float drawn = label->DrawnFontSize(*rt); translated && drawn < label->fontSize * kLeastShrink) {
                faults.push_back(at.str() + " shrinks to " + std::to_string(static_cast<int>(100 * drawn / label->fontSize)) +
                                 "% to fit its box");
            }
            if (label->text.find("[ERROR KEY") != std::string::npos || label->text == "[EMPTY]") {
                faults.push_back(at.str() + " has no text in this language");
            }
            if (label->wrap && text.y1 - text.y0 > (box.y1 - box.y0) * 1.15f + 2) faults.push_back(at.str() + " runs below its box");
            const float pixels = label->DrawnFontSize(*rt) * rt->PixelScale().y;
            if (smallest && pixels < kMinTextPixels) {
                std::ostringstream small;
                small << at.str() << " is " << pixels << " px high";
                faults.push_back(small.str());
            }
            texts.emplace_back(label, text);
        }
        // Text against text, and text against a button or icon that is not behind it.
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const Object* a = texts[i].first->GetObject();
                const Object* b = texts[j].first->GetObject();
                if (a->IsDescendantOf(b) || b->IsDescendantOf(a)) continue;
                if (texts[i].second.Overlaps(texts[j].second, 1.0f)) {
                    faults.push_back(where + ": \"" + texts[i].first->text + "\" overlaps \"" + texts[j].first->text + "\"");
                }
            }
        }
        for (UIImage* image : Scene::Current().FindAll<UIImage>()) {
            Object* o = image->GetObject();
            if (!Visible(o) || !under(o) || image->color.a < 0.05f) continue;
            // Buttons and icons: a text must not run under (or touch) one that is not its own.
            const bool button = o->GetComponent<UIButton>() != nullptr;
            if (!button && !IsIcon(*image)) continue;
            auto* rt = o->GetComponent<RectTransform>();
            if (!rt) continue;
            const Box box = button ? Of(rt->ScreenRect()) : ImageBox(*image, *rt);
            for (const auto& [label, text] : texts) {
                const Object* l = label->GetObject();
                if (IsBadge(*l)) continue;
                if (l->IsDescendantOf(o) || o->IsDescendantOf(l)) continue;
                const Object* parent = l->Parent();
                auto* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
                if (prt && box.Contains(Of(prt->ScreenRect()))) continue;  // a background behind the text
                if (button ? text.Overlaps(box, 1.0f) : Ink(text, label->wrap).Overlaps(box, -0.5f)) {
                    faults.push_back(where + ": \"" + label->text + "\" overlaps " + PathOf(o));
                }
            }
        }
        return faults;
    }
    void ExpectClean(const std::string& where, bool smallest, Object* top = nullptr) {
        Frames(2);
        for (const std::string& f : Faults(where, smallest, top)) ADD_FAILURE() << f;
    }
    // The online dialogs as a busy board shows them: the top three with seven-digit scores, then
    // the player (the longest name the game takes) among four-digit ranks, the countdown running,
    // the cheer for a climb, and the name entry a guest is offered.
    void EachLeaderboard(const std::string& where, bool smallest, DIALOGS id) {
        PlayFabManager* pf = PlayFabManager::Instance();
        DialogManager* dm = DialogManager::Instance();
        ASSERT_TRUE(pf && dm);
        pf->PlayFabID = "me";
        pf->UserName = "Maximiliane Wolkenstein-W";
        std::vector<PlayerLeaderboardEntry> entries = {{"a", "WWWWWWWWWWWWWWWWWWWWWWWWW", 0, 9999999},
                                                       {"b", "Konstantinopoulou Athena", 1, 9876543},
                                                       {"c", "x", 2, 8888888}};
        for (int rank = 9991; rank <= 9999; ++rank) {
            const bool me = rank == 9995;
            entries.push_back({me ? "me" : "p" + std::to_string(rank), me ? pf->UserName : "MMMMMMMMMMMMMMMMMMMMMMMMM",
                               rank - 1, 1000000 + rank});
        }
        Object* shown = dm->PushDialog(id);
        ASSERT_NE(shown, nullptr) << EnumName(id);
        Frames(10);
        // Offline, the board says so over everything; the notice is checked, then answered.
        const std::vector<AlertNotice*> alerts = Scene::Current().FindAll<AlertNotice>();
        if (Object* alert = alerts.empty() ? nullptr : alerts.front()->Current()) {
            Frames(20);
            ExpectClean(where + " " + EnumName(id) + " network notice", smallest, alert);
            RunScript("tap AlertOkButton\nwait 0.1\n");
        }
        LeaderboardContainer* board = nullptr;
        if (auto* d = shown->GetComponent<LeaderboardDialog>()) board = d->Selected();
        if (auto* d = shown->GetComponent<LeaderboardDialogGameOver>()) {
            board = d->Selected();
            d->ShowRankUpCheerUp();
        }
        ASSERT_NE(board, nullptr) << EnumName(id);
        board->PopulateLeaderboardData(entries);
        board->nextResetTimer->GetObject()->SetActive(true);
        board->nextResetTimer->timeLeft = std::chrono::system_clock::now() + std::chrono::hours(6 * 24 + 23);
        Frames(120);  // the climb and the scroll to the player's row
        ExpectClean(where + " " + EnumName(id), smallest);
        pf->UserName.clear();
        board->TryShowNameEntryWidget();
        ASSERT_TRUE(board->nameEntryWidget);
        Frames(30);
        ExpectClean(where + " " + EnumName(id) + " name entry", smallest, board->nameEntryWidget.get());
        while (dm->DialogCount() > 0) dm->PopDialog(dm->PushedDialogDatas().back());
        Frames(20);
    }
    void EachDialog(const std::string& where, bool smallest) {
        for (DIALOGS id : {DIALOGS::PAUSE, DIALOGS::REVIVE, DIALOGS::OUT_OF_COINS, DIALOGS::PRE_OUT_OF_MOVES,
                           DIALOGS::SCREENSHOT_SHARE, DIALOGS::ADS_BREAK_REWARDED_INTERSTITIAL,
                           DIALOGS::SETTINGS, DIALOGS::POWERUP_UNLOCKED, DIALOGS::DAILY_REWARD,
                           DIALOGS::MILESTONE_REWARD, DIALOGS::REWARD, DIALOGS::LANGUAGE_SETTINGS,
                           DIALOGS::EXIT_QUESTION}) {
            DialogManager* dm = DialogManager::Instance();
            ASSERT_NE(dm, nullptr);
            if (!dm->PushDialog(id)) continue;
            Frames(30);
            ExpectClean(where + " " + EnumName(id), smallest);
            while (dm->DialogCount() > 0) dm->PopDialog(dm->PushedDialogDatas().back());
            Frames(20);
        }
    }
};

TEST_P(LayoutTest, EveryScreenAndDialogFitsTheSmallestAndTheLargestWindow) {
    for (const Window w : {kSmallest, kLargest}) {
        const bool smallest = w.width == kSmallest.width;
        const std::string size = std::to_string(w.width) + "x" + std::to_string(w.height);
        SCOPED_TRACE(size);
        Prefs::DeleteKey(ScreenManager::kConsentKey);
        BootIn(w);
        Prefs::SetInt("VANTOR_COINS", 999999);  // six digits in every coin pill
        RunScript("wait 1\n");  // the panel's opening animation
        ExpectClean(size + " consent", smallest);
        RunScript("tap AcceptButton\nwait 0.05\n");
        ExpectClean(size + " loading", smallest);
        RunScript("wait 2\n");
        ExpectClean(size + " main menu", smallest);
        EachDialog(size + " main menu", smallest);
        EachLeaderboard(size + " main menu", smallest, DIALOGS::LEADERBOARD);
        // Power-ups in all three states: two-digit free uses, a price, the score that unlocks one.
        PowerUpManager::SetPowerupUnlocked(PowerUpType::ROCKET);
        PowerUpManager::SetPowerupUnlocked(PowerUpType::REFRESH);
        if (UserProfileManager* upm = UserProfileManager::Instance()) {
            upm->AddInventoryUseageLeft("ROCKET", 99 - upm->GetUserInventoryUseageLeft("ROCKET"));
            upm->RemoveInventoryUseageLeft("REFRESH", upm->GetUserInventoryUseageLeft("REFRESH"));
        }
        for (const char* mode : {"Match3", "MatchLine"}) {
            RunScript(std::string("mode ") + mode + "\nwait 3\n");
            ExpectClean(size + " " + mode, smallest);
        }
        EachDialog(size + " in game", smallest);
        EachLeaderboard(size + " in game", smallest, DIALOGS::LEADERBOARD_GAMEOVER);
        // A fresh game (the dialogs left the last one paused) that ends below a best out of reach,
        // so that the card shows its best row; then one that beats a small best, so that the hud
        // and the card show the new-best badge.
        for (const int best : {100000, 1}) {
            const std::string where = size + (best > 1 ? " game over" : " new best game over");
            Prefs::SetInt("HIGHSCORE", best);
            // Back to six digits in the coin pill, whatever the last game brought in.
            Wallet& wallet = Wired<Wallet>::Get();
            if (wallet.Coins() > 999000) wallet.RemoveCoins(wallet.Coins() - 999000, "test");
            RunScript("mode Match3\nwait 3\n");
            RunScript(
                "board 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 "
                "1212121212 21212121..\ndeal 0:0:3 10 10\ndrag slot 0 to cell 9 8\nwait 1\n");
            if (best == 1) {
                ASSERT_NE(FindUIObjectByName("NewHighScoreBadge"), nullptr);
                ExpectClean(where + " hud", smallest);
            }
            RunScript(best > 1 ? "wait 11\n" : "wait 16\n");  // a new best is cheered before the card
            ExpectClean(where, smallest);  // the share dialog, when it opened
            if (DialogManager::Instance()->DialogCount() > 0) RunScript("key back\nwait 1\n");
            ASSERT_EQ(RunScript("dump\n").back()["screen"], "GAMEOVER");
            ASSERT_EQ(FindUIObjectByName("NewHighScoreBadge") != nullptr, best == 1);
            ExpectClean(where + " card", smallest);
        }
    }
}

std::vector<std::string> Languages() {
    std::vector<std::string> names;
    for (const auto& language : LocalizationService::OfferedLanguages()) names.push_back(language.name);
    return names;
}
INSTANTIATE_TEST_SUITE_P(EveryLanguage, LayoutTest, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace tessera
