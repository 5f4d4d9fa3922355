/*
 * Keeps one table of texts for the current language and answers key lookups from it. The first
 * call of Instance picks a starting language and passes it to SetLocalization, which loads the
 * table, stores the name and then tells the listeners. Translate and TranslateFormat go through
 * Instance, so the first text asked for can trigger that load. Load falls back to English when a
 * language has no usable file.
 */
#include "config/localization_service.h"

#include <cctype>
#include <memory>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/storage/prefs.h"
#include "platform/system_language.h"

namespace tessera {
namespace {

std::unique_ptr<LocalizationService>& Slot() {
    static std::unique_ptr<LocalizationService> instance;
    return instance;
}

// Letters only, 1 to 40 of them. With no dot or slash allowed, the path FileOf builds from an
// accepted name stays directly inside the localization folder.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string StartingLanguage() {
    // SetLocalization stores the name it is given, so the system language decides only while no
    // name is stored.
    const std::string stored = Prefs::GetString(LocalizationService::kStoredKey);
    return stored.empty() ? SystemLanguage::Name() : stored;
}

}  // namespace

const std::vector<LocalizationService::Language>& LocalizationService::OfferedLanguages() {
    static const std::vector<Language> languages = {
        {"English", "English"},      {"German", "Deutsch"},       {"French", "Français"},
        {"Spanish", "Español"},      {"Portuguese", "Português"}, {"Italian", "Italiano"},
        {"Russian", "Русский"},      {"Turkish", "Türkçe"},       {"Japanese", "日本語"},
        {"Chinese", "简体中文"},
    };
    return languages;
}

LocalizationService::LocalizationService() = default;

LocalizationService& LocalizationService::Instance() {
    auto& slot = Slot();
    if (!slot) {
        // The slot is filled before the language is loaded, because SetLocalization raises
        // OnChangeLocalization and a listener may call Translate. That call must find this object
        // rather than start building a second one.
        slot.reset(new LocalizationService());
        slot->SetLocalization(StartingLanguage());
    }
    return *slot;
}

void LocalizationService::Restart() {
    auto& slot = Slot();
    // Instance already loads the starting language when it creates the object; going on would load
    // it and notify the listeners twice.
    if (!slot) {
        Instance();
        return;
    }
    slot->SetLocalization(StartingLanguage());
}

bool LocalizationService::LoadTable(const std::string& name, LanguageTable& out) {
    out.clear();
    if (!IsPlainName(name)) {
        TLOG_ERROR("Localization: \"" << name << "\" is not a language name");
        return false;
    }
    std::string text;
    if (!Assets::ReadText(FileOf(name), text)) {
        TLOG_INFO("Localization: no file for " << name);
        return false;
    }
    std::string error;
    if (!ParseLanguageTable(text, out, error)) {
        TLOG_ERROR("Localization: \"" << FileOf(name) << "\" is malformed (" << error << ")");
        return false;
    }
    return true;
}

void LocalizationService::Load(const std::string& name) {
    if (LoadTable(name, table_)) {
        loaded_ = name;
        return;
    }
    // Set before the English attempt, so LoadedLanguage reports English even if that fails as well
    // and the table ends up empty.
    loaded_ = DefaultLocalizationName;
    if (name != DefaultLocalizationName && LoadTable(DefaultLocalizationName, table_)) return;
    TLOG_ERROR("Localization: no usable English file; every text shows its key");
    table_.clear();
}

void LocalizationService::SetLocalization(const std::string& name) {
    Load(name);
    // A language without a usable file shows English (LoadDefault) and says so; the name asked
    // for stays stored, so the next start tries it again.
    localization_ = loaded_ == name ? name : std::string(DefaultLocalizationName);
    Prefs::SetString(kStoredKey, name);
    TLOG_INFO("Localization: " << localization_ << (localization_ == name ? "" : " (for " + name + ")"));
    // Raised last, so listeners that read texts or Localization() already see the new state.
    OnChangeLocalization.Raise();
}

std::string LocalizationService::GetTextByKey(std::string_view key) const {
    if (key.empty()) return "[EMPTY]";
    auto it = table_.find(key);
    // The error text names the key, so a missing entry can be recognised on screen.
    if (it == table_.end()) return "[ERROR KEY " + std::string(key) + "]";
    return it->second;
}

std::string LocalizationService::Format(std::string_view key, const std::vector<std::string>& args) const {
    return FormatText(GetTextByKey(key), args);
}

std::string LocalizationService::ParceNewLine(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a backslash directly followed by n is replaced; a backslash at the very end or
        // before another character is copied as it is. The four characters a, backslash, n, b
        // become three, so the reserved size is enough.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Translate(std::string_view key) { return LocalizationService::Instance().GetTextByKey(key); }

std::string TranslateFormat(std::string_view key, const std::vector<std::string>& args) {
    return LocalizationService::Instance().Format(key, args);
}

}  // namespace tessera
