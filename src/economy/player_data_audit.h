#pragma once
// What the player owns, as the store keeps it: the coin balance, the high score of each mode,
// the profile (power-up uses) and the saved game of each mode. For durability runs, which kill
// the game at random moments and then check that nothing committed was lost:
//
//   PlayerDataCommitLog log(std::cout);   // while it lives, one line per write (below)
//   DumpStoredPlayerData(std::cout);      // what a fresh start would find, one line per key
//
// Commit log lines (a line is printed only once what it reports has happened):
//   write VANTOR_COINS <n>            the balance is about to be written
//   commit VANTOR_COINS <n>           it has been written (it survives a kill from now on)
//   commit HIGHSCORE <n>              the Match3 high score has been written
//   commit MATCH_LINE_HIGHSCORE <n>   the MatchLine high score has been written
//   write USER_PROFILE <seq> <json>   the profile was handed to the save system (seq counts up)
//   commit USER_PROFILE <seq>         that save's transaction has completed
//   failed USER_PROFILE <seq>         that save failed (the stored profile is unchanged)
// The save system writes in call order, so after a kill the store holds the profile of the last
// committed seq or of a later write.
//
// Dump lines: "<key> <compact JSON value>", "<key> absent" or "<key> unreadable" (stored, but
// not JSON), for the keys in kPlayerDataPrefsKeys and kPlayerDataSaveKeys, in that order.
#include <array>
#include <iosfwd>

#include "platform/event.h"

namespace tessera {

inline constexpr std::array<const char*, 3> kPlayerDataPrefsKeys{"VANTOR_COINS", "HIGHSCORE", "MATCH_LINE_HIGHSCORE"};
inline constexpr std::array<const char*, 3> kPlayerDataSaveKeys{"USER_PROFILE", "MatchLine", "Match3"};

class PlayerDataCommitLog {
public:
    explicit PlayerDataCommitLog(std::ostream& out);
    PlayerDataCommitLog(const PlayerDataCommitLog&) = delete;
    PlayerDataCommitLog& operator=(const PlayerDataCommitLog&) = delete;

private:
    std::ostream& out_;
    SubscriptionBag subscriptions_;
};

// Reads every key from the open store, waiting for the save system (main thread, before the
// game runs: it drains the main-thread queue).
void DumpStoredPlayerData(std::ostream& out);

}  // namespace tessera
