// Admin commands on the store, for a studio: list players, set a prize, look at a player, a
// board or a player's analytics events. They act on the store directly, so they need no title secret, only access to the data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "server/clock.h"
#include "server/store.h"
#include "server/title.h"

namespace tessera::server {

struct AdminCommand {
    enum class Kind { None, Players, Grant, Stats, Leaderboard, Events } kind = Kind::None;
    std::string player;
    std::string statistic;
    long long value = 0;
    int64_t limit = 100;
};

// Returns the process exit code: 0 done, 1 refused (unknown player or statistic, bad value).
int RunAdmin(const AdminCommand& cmd, Store& store, const Title& title, const Clock& clock, FILE* out, FILE* err);

}  // namespace tessera::server
