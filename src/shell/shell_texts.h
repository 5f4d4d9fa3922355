/*
 * Gathers the shell's English wording as compile-time constants. Each one points to a string
 * literal, so it is valid for the whole run, needs no set-up and must not be freed.
 */
#pragma once
// Every text the shell's screens and dialogs show, in one place until the localisation table
// takes them over.
namespace tessera {

struct ShellTexts {
    static constexpr const char* kGameTitle = "TESSERA";
    static constexpr const char* kTagline = "Drag the pieces. Clear the board.";
    static constexpr const char* kLoading = "Loading";

    static constexpr const char* kConsentTitle = "Before you play";
    // Adjacent literals are joined with nothing between them, so each piece needs its own trailing
    // space. The last sentence repeats the wording of kAccept, kTerms and kPrivacyPolicy, which
    // should change along with it.
    static constexpr const char* kConsentBody =
        "Tessera keeps your progress, coins and high scores on this device. To improve the game we "
        "collect anonymous usage data and may show rewarded videos.\n\nBy tapping Accept you agree to "
        "our Terms of Service and Privacy Policy.";
    static constexpr const char* kPrivacyPolicy = "Privacy Policy";
    static constexpr const char* kTerms = "Terms of Service";
    static constexpr const char* kAccept = "Accept";

    static constexpr const char* kMatchLineTitle = "Lines";
    static constexpr const char* kMatchLineHint = "Fill rows and columns";
    static constexpr const char* kMatch3Title = "Colours";
    static constexpr const char* kMatch3Hint = "Group three of a colour";
    // The trailing space separates the word from a score put after it, as in "Best 1200".
    static constexpr const char* kBestPrefix = "Best ";
    static constexpr const char* kDailyGift = "Daily gift";
    static constexpr const char* kDailyGiftLater = "Come back later";

    static constexpr const char* kOutOfCoinsTitle = "Out of coins";
    static constexpr const char* kOutOfCoinsBody = "You need more coins for this. Clear lines and collect coins on the board to earn more.";
    static constexpr const char* kOutOfCoinsOk = "OK";
};

}  // namespace tessera
