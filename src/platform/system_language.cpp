/*
 * Turns the locale settings of the environment into one English language name. NameFrom walks the
 * variables in order and cuts each value into entries; NameOfLocale reduces an entry to its
 * language code and looks it up in a fixed table, with Chinese decided apart by script or region.
 * Two results steer the search: an empty name means the entry says nothing, kUnknown means it
 * names a language the table lacks.
 */
#include "platform/system_language.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace tessera {
namespace {

// Keys must be lower case, as the code is lowered before the lookup. Codes may share a name: nb,
// nn and no are all Norwegian. Chinese is absent because the code alone does not settle its name.
const std::map<std::string, const char*>& Names() {
    static const std::map<std::string, const char*> names = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
        {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
        {"nl", "Dutch"},     {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
        {"fi", "Finnish"},   {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
        {"he", "Hebrew"},    {"hu", "Hungarian"},  {"is", "Icelandic"},  {"id", "Indonesian"},
        {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},
        {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},
        {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
        {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sh", "SerboCroatian"},
        {"sk", "Slovak"},    {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},
        {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
        {"hi", "Hindi"},     {"ms", "Malay"},
    };
    return names;
}

// The cast matters: tolower is undefined for a negative char.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string SystemLanguage::NameOfLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier], with '-' accepted for '_' ("zh-Hans").
    std::string value = locale.substr(0, locale.find_first_of(".@"));
    for (char& c : value) {
        if (c == '-') c = '_';
    }
    // "C.UTF-8" has already been cut to "C" here. The test comes before lowering, so it is
    // case-sensitive.
    if (value.empty() || value == "C" || value == "POSIX") return {};
    const std::string lower = Lower(value);
    const std::string language = lower.substr(0, lower.find('_'));
    if (language == "zh") {
        // "zh_Hant_TW" leaves "hant_tw". Plain "zh" needs the size test, since substr(3) would
        // throw on it.
        const std::string rest = lower.size() > 2 ? lower.substr(3) : std::string();
        const bool traditional = rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" ||
                                 rest == "mo" || rest.ends_with("_tw") || rest.ends_with("_hk") || rest.ends_with("_mo");
        return traditional ? "ChineseTraditional" : "Chinese";
    }
    auto it = Names().find(language);
    return it == Names().end() ? kUnknown : it->second;
}

std::string SystemLanguage::NameFrom(const std::function<const char*(const char*)>& lookup) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* raw = lookup(variable);
        if (!raw || !*raw) continue;
        const std::string value = raw;
        // LANGUAGE lists preferences; the first one we can name wins.
        size_t start = 0;
        bool unnamed = false;
        // With <=, a value ending in ':' yields one last empty entry, which is passed over; start
        // then moves past the size and the loop ends.
        while (start <= value.size()) {
            size_t end = value.find(':', start);
            if (end == std::string::npos) end = value.size();
            const std::string name = NameOfLocale(value.substr(start, end - start));
            if (!name.empty() && name != kUnknown) return name;
            if (name == kUnknown) unnamed = true;
            start = end + 1;
        }
        // "xx:de" gives German, but "xx" alone stops here, so a lower-ranked variable cannot
        // override a language that was asked for.
        if (unnamed) return kUnknown;
    }
    return kUnknown;
}

std::string SystemLanguage::Name() {
    return NameFrom([](const char* variable) { return std::getenv(variable); });
}

}  // namespace tessera
