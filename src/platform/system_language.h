#pragma once
// The device's system language, as the name of a language in English ("German", "Japanese"),
// read from the environment the way gettext does: LANGUAGE (a colon-separated list of
// preferences), then LC_ALL, LC_MESSAGES and LANG. The "C" and "POSIX" locales say nothing and
// are passed over. Simplified Chinese ("zh", "zh_CN", "zh_SG", "zh_Hans") is "Chinese";
// traditional Chinese ("zh_TW", "zh_HK", "zh_MO", "zh_Hant") is "ChineseTraditional". A
// language without a name here is "Unknown", and so is an environment that names none.
#include <functional>
#include <string>

namespace tessera {

class SystemLanguage {
public:
    static constexpr const char* kUnknown = "Unknown";

    // From the process environment.
    static std::string Name();
    // From `lookup` (a variable's value, or nullptr when it is not set); for tests.
    static std::string NameFrom(const std::function<const char*(const char*)>& lookup);
    // The language of one locale value ("pt_BR.UTF-8", "de", "zh_Hant_TW"); empty for "C",
    // "POSIX" or an empty value.
    static std::string NameOfLocale(const std::string& locale);
};

}  // namespace tessera
