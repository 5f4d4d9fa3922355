#pragma once
// LocalizationService: every text the player reads, by key, in the current language.
//
// A language file is the asset "Localization/<Name>.csv" (see language_table.h). The current
// language starts as the stored setting "localization"; without one, the device's system
// language (simplified Chinese is "Chinese"). Setting a language loads its file, stores the name
// and raises OnChangeLocalization, after which every localised text redraws itself. A language
// whose file is missing or malformed shows English instead, while the name asked for stays
// stored so that the next start tries it again; with no usable English file either, the table
// is empty and every key shows its error text.
//
// It sits among the configuration readers so that every subsystem that shows text can reach it.
// A plain object, created on first use.
#include <string>
#include <string_view>
#include <vector>

#include "config/language_table.h"
#include "platform/event.h"

namespace tessera {

class LocalizationService {
public:
    static constexpr const char* LocalizationPath = "Localization/";
    static constexpr const char* DefaultLocalizationName = "English";
    static constexpr const char* kStoredKey = "localization";

    // A language the settings offer: its name (the file's name) and its name in itself.
    struct Language {
        const char* name;
        const char* ownName;
    };
    static const std::vector<Language>& OfferedLanguages();

    // Raised after every change of language (and after the first load).
    inline static Event<> OnChangeLocalization;

    // Created on first use; reads the stored (or system) language then.
    static LocalizationService& Instance();
    // Reads the stored (or system) language again and loads it: a new scene on another data
    // folder, or a test.
    static void Restart();

    // The current language's name.
    const std::string& Localization() const { return localization_; }
    // Makes `name` the current language (see above). Setting the current language again reloads
    // it and announces the change.
    void SetLocalization(const std::string& name);
    // The language whose table is loaded: the current one, or English when its file is unusable.
    const std::string& LoadedLanguage() const { return loaded_; }

    // "[EMPTY]" for an empty key, "[ERROR KEY <key>]" for a key the table lacks.
    std::string GetTextByKey(std::string_view key) const;
    // The text of `key` with {0}, {1}, ... replaced by args.
    std::string Format(std::string_view key, const std::vector<std::string>& args) const;
    bool HasKey(std::string_view key) const { return table_.find(key) != table_.end(); }

    // Each two-character sequence backslash-n in `text` becomes a line break.
    static std::string ParceNewLine(std::string text);

    // Reads the language file of `name` into `out`; false when it is missing or malformed
    // (logged). Names that are not plain words are refused, so a stored value cannot reach
    // another asset.
    static bool LoadTable(const std::string& name, LanguageTable& out);
    // The asset path of a language's file.
    static std::string FileOf(const std::string& name) { return std::string(LocalizationPath) + name + ".csv"; }

private:
    LocalizationService();
    void Load(const std::string& name);

    std::string localization_ = DefaultLocalizationName;
    std::string loaded_;
    LanguageTable table_;
};

// GetTextByKey of the current language.
std::string Translate(std::string_view key);
// Format of the current language.
std::string TranslateFormat(std::string_view key, const std::vector<std::string>& args);

}  // namespace tessera
