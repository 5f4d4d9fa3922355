/*
 * Builds the settings panel and connects its controls to the dialog component, each choice taking
 * effect at once with no confirming step. Button listeners hold a Ref to the dialog and test it,
 * so a tap that arrives after the dialog has gone does nothing. The colour symbol switch and the
 * language change event are subscribed through the dialog's bag instead, which OnDestroy clears.
 * The theme, language and link buttons all end in methods of SettingsDialog that can also be
 * called directly.
 */
#include "shell/settings_dialog.h"

#include <string>
#include <vector>

#include "board/board_look.h"
#include "config/app_info.h"
#include "config/localization_service.h"
#include "config/ui_localization.h"
#include "platform/enum_util.h"
#include "platform/services/browser.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/ingame/sound_switches.h"
#include "shell/sound/play_sound_effects.h"
#include "shell/theme/theme_manager.h"

namespace tessera {

// A key that was never stored reads as 0, so the symbols are off until the player turns them on.
bool ColourSymbolsSetting::Get() { return Prefs::GetInt(kStoredKey, 0) != 0; }

void ColourSymbolsSetting::Set(bool on) {
    Prefs::SetInt(kStoredKey, on ? 1 : 0);
    // Prefs keeps the choice for later and BoardLook holds the live value, so both have to be
    // written together.
    BoardLook::colourSymbols = on;
}

namespace {

// The empty check is repeated here because RateApp and the two page methods can be called without
// going through a greyed button. `what` is used for the log line only.
void OpenLink(const std::string& url, const char* what) {
    if (url.empty()) {
        TLOG_INFO("settings: no address for " << what << " yet");
        return;
    }
    Browser::OpenUrl(url);
}

}  // namespace

void SettingsDialog::RateApp() { OpenLink(AppInfo::PLAYSTORE_LINK, "the store page"); }
void SettingsDialog::OpenFacebookPage() { OpenLink(AppInfo::FACEBOOK_LINK, "the Facebook page"); }
void SettingsDialog::OpenTwitterPage() { OpenLink(AppInfo::TWITTER_LINK, "the Twitter page"); }

void SettingsDialog::SelectTheme(const std::string& themeName) {
    ThemeManager* tm = ThemeManager::Instance();
    if (!tm) return;
    // The comparison is on text, which works because the theme buttons pass the same EnumName
    // string that is built here.
    if (EnumName(tm->currThemeID()) == themeName) return;
    tm->OnThemeSelected(themeName);
}

void SettingsDialog::ChooseLanguage() {
    DialogManager* dm = DialogManager::Instance();
    // A false result from PushDialog means the language dialog did not open, so the tap falls
    // through to cycling.
    if (dm && dm->PushDialog(DIALOGS::LANGUAGE_SETTINGS)) return;
    NextLanguage();
}

void SettingsDialog::NextLanguage() {
    const auto& offered = LocalizationService::OfferedLanguages();
    if (offered.empty()) return;
    LocalizationService& service = LocalizationService::Instance();
    // Starting at 0 sends a current language that is not on the list to the first one offered.
    // With three languages and the last one current, (2 + 1) % 3 wraps to 0 as well.
    size_t next = 0;
    for (size_t i = 0; i < offered.size(); ++i) {
        if (service.Localization() == offered[i].name) next = (i + 1) % offered.size();
    }
    service.SetLocalization(offered[next].name);
}

namespace {

constexpr float kRowCaptionSize = 52;
// In the 940-wide panel a left edge of 70 and a row of 800 leave the same 70 on the right.
constexpr float kRowLeft = 70;
constexpr float kRowWidth = 800;

// y is measured from the panel's top edge and grows more negative downwards. The label is created
// empty because Localize supplies its text from `key`.
UILabel* RowCaption(Object* parent, const char* name, const char* key, float y, float width = 480) {
    UILabel* caption = Localize(CreateUILabel(parent, name, "", kRowCaptionSize, DialogLook::BodyColor()), key);
    caption->bold = true;
    caption->SetAlignment(TextAlignH::Left);
    caption->rectTransform()->Place(UIAnchor::TopLeft, {kRowLeft, y}, {width, 72});
    return caption;
}

// The return after the switch serves a value outside the named themes. Leaving out a default case
// lets a compiler warn here when a theme is added to the enum.
const char* ThemeKey(THEMES id) {
    switch (id) {
        case THEMES::PinkBunny: return "themePinkBunny";
        case THEMES::BrownTeddy: return "themeBrownTeddy";
        case THEMES::WhiteCow: return "themeWhiteCow";
    }
    return "themePinkBunny";
}

// Has to cover the same themes as ThemeKey, since each button takes its picture from here and its
// label from there.
const char* ThemeSprite(THEMES id) {
    switch (id) {
        case THEMES::PinkBunny: return "character_bunny";
        case THEMES::BrownTeddy: return "character_teddy";
        case THEMES::WhiteCow: return "character_cow";
    }
    return "character_bunny";
}

void AddThemeButtons(Object* panel, Ref<SettingsDialog> ref, float y) {
    Object* row = CreateUIObject("Themes", panel);
    row->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, y}, {kRowWidth, 260});
    ThemeManager* tm = ThemeManager::Instance();
    // With no ThemeManager the first theme is marked as current, though SelectTheme then ignores
    // taps.
    const THEMES current = tm ? tm->currThemeID() : THEMES::PinkBunny;
    // A further theme needs an entry here, a new loop count, new centring offsets below, and a
    // case in both ThemeKey and ThemeSprite.
    const THEMES all[] = {THEMES::PinkBunny, THEMES::BrownTeddy, THEMES::WhiteCow};
    for (int i = 0; i < 3; ++i) {
        const THEMES id = all[i];
        const std::string name = EnumName(id);
        const bool selected = id == current;
        UIButton* b = CreateUIIconButton(row, "Theme" + name + "Button", ThemeSprite(id), "circle",
                                         selected ? Color::FromHex(0xFFD166) : Color::FromHex(0xE4E8F0));
        // (i - 1) * 260 gives -260, 0 and 260. The 250-wide labels at the same offsets reach 260 +
        // 125 = 385 from the middle, inside the row's half width of 400.
        b->rectTransform()->Place(UIAnchor::Top, {(i - 1) * 260.0f, 0}, {180, 180});
        if (Object* icon = b->GetObject()->FindChild("Icon")) icon->GetComponent<RectTransform>()->Stretch(14, 10, 14, 18);
        if (selected) {
            UIImage* ring = CreateUIImage(b->GetObject(), "Selected", "ring", Color::FromHex(0xF29F38));
            ring->rectTransform()->Stretch(-8, -8, -8, -8);
            // The ring is drawn over the button and reaches 8 past its edges, so it must not catch
            // the taps meant for the button.
            ring->raycastTarget = false;
        }
        UILabel* label = Localize(CreateUILabel(row, "Theme" + name + "Label", "", 48, DialogLook::MutedColor()), ThemeKey(id));
        label->bold = selected;
        label->rectTransform()->Place(UIAnchor::Top, {(i - 1) * 260.0f, -190}, {250, 64});
        // `name` is captured by value because it ends with this pass of the loop, long before a
        // tap.
        b->AddListener([ref, name] { if (ref) ref->SelectTheme(name); });
    }
}

// Creates a link button that is greyed while its address is empty. The caller adds the listener,
// and `url` is used here only for that test.
UIButton* LinkButton(Object* parent, const char* name, const char* key, const std::string& url, Color tint, Vec2 at,
                     Vec2 size) {
    UIButton* b = CreateUIButton(parent, name, "");
    b->rectTransform()->Place(UIAnchor::Bottom, at, size);
    StyleButton(b, tint, 50);
    if (Object* l = b->GetObject()->FindChild("Label")) Localize(l->GetComponent<UILabel>(), key);
    b->interactable = !url.empty();
    return b;
}

}  // namespace

// Builds the whole dialog under `parent` and returns its root. Rows hung from the top use negative
// offsets and those hung from the bottom positive ones, so changing the panel's height of 1580
// alters only the space between the two groups.
Object* SettingsDialogTemplate(Object* parent) {
    DialogFrame f = BuildDialogFrame(parent, "SettingsDialog", "", {940, 1580});
    Localize(f.title, "settingsTitle");
    Object* panel = f.panel->GetObject();
    auto* dialog = f.root->AddComponent<SettingsDialog>();
    // Listeners capture this Ref rather than the raw pointer, because it can be tested once the
    // dialog has gone.
    Ref<SettingsDialog> ref = dialog;

    Object* switches = CreateUIObject("SoundSwitches", panel);
    switches->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -215}, {560, 220});
    BuildSoundSwitches(switches);

    RowCaption(panel, "ThemeCaption", "settingsTheme", -450);
    AddThemeButtons(panel, ref, -525);

    // Colour symbols: a caption with its hint, the switch on the right.
    // As wide as the switch leaves: some languages need it.
    RowCaption(panel, "ColourSymbolsCaption", "settingsColourSymbols", -800, 630);
    UILabel* hint = Localize(CreateUILabel(panel, "ColourSymbolsHint", "", 48, DialogLook::MutedColor()),
                             "settingsColourSymbolsHint");
    hint->SetAlignment(TextAlignH::Left);
    hint->rectTransform()->Place(UIAnchor::TopLeft, {kRowLeft, -872}, {630, 62});
    // The switch begins at 940 - 60 - 170 = 710, just right of the caption and hint, which end at
    // 70 + 630 = 700.
    UIToggle* symbols = CreateUIToggle(panel, "ColourSymbolsToggle", ColourSymbolsSetting::Get());
    symbols->rectTransform()->Place(UIAnchor::TopRight, {-60, -805}, {170, 86});
    // Subscribed after the toggle got its stored value, so building the dialog does not write the
    // setting back.
    dialog->subscriptions += symbols->onValueChanged.Subscribe([](bool on) { ColourSymbolsSetting::Set(on); });

    // Language: the current one's own name; a tap opens the list of languages.
    RowCaption(panel, "LanguageCaption", "settingsLanguage", -985);
    UIButton* language = CreateUIButton(panel, "LanguageButton", "");
    language->rectTransform()->Place(UIAnchor::TopRight, {-60, -965}, {360, 112});
    StyleButton(language, DialogLook::SecondaryButton(), 48);
    if (Object* l = language->GetObject()->FindChild("Label")) {
        UILabel* label = l->GetComponent<UILabel>();
        // Shows the language's own name, or its plain identifier when it is not among those
        // offered. The label is held by Ref because this also runs later, from the change event.
        auto show = [label = Ref<UILabel>(label)] {
            if (!label) return;
            const std::string& current = LocalizationService::Instance().Localization();
            label->text = current;
            for (const auto& offered : LocalizationService::OfferedLanguages()) {
                if (current == offered.name) label->text = offered.ownName;
            }
        };
        // Called once by hand, since the event reports only later changes.
        show();
        dialog->subscriptions += LocalizationService::OnChangeLocalization.Subscribe(show);
    }
    language->AddListener([ref] { if (ref) ref->ChooseLanguage(); });

    UIButton* rate = LinkButton(panel, "RateButton", "settingsRate", AppInfo::PLAYSTORE_LINK, DialogLook::WarningButton(),
                                {0, 250}, {620, 140});
    rate->AddListener([ref] { if (ref) ref->RateApp(); });
    // At -175 and 175 with a width of 330, the two page buttons end 10 short of the middle on each
    // side, leaving a gap of 20.
    UIButton* facebook = LinkButton(panel, "FacebookButton", "settingsFacebook", AppInfo::FACEBOOK_LINK,
                                    Color::FromHex(0x4267B2), {-175, 100}, {330, 120});
    facebook->AddListener([ref] { if (ref) ref->OpenFacebookPage(); });
    UIButton* twitter = LinkButton(panel, "TwitterButton", "settingsTwitter", AppInfo::TWITTER_LINK,
                                   Color::FromHex(0x1DA1F2), {175, 100}, {330, 120});
    twitter->AddListener([ref] { if (ref) ref->OpenTwitterPage(); });

    // The version is handed over as an argument, so the translated text decides where it appears.
    UILabel* version = Localize(CreateUILabel(panel, "VersionText", "", 48, DialogLook::MutedColor()), "settingsVersion",
                                {TESSERA_VERSION});
    version->rectTransform()->Place(UIAnchor::Bottom, {0, 26}, {600, 62});

    UIButton* close = AddDialogCloseButton(f, "SettingsCloseButton");
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    // `true` ties the sound to the root being enabled, so nothing has to play it when the dialog
    // opens.
    f.root->AddComponent<PlaySoundEffects>(SFX::POPUP_OPEN, true);
    return f.root;
}

}  // namespace tessera
