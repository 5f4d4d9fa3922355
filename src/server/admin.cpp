/*
 * Runs one admin command per call, with one switch case for each kind. Commands about a statistic
 * find its definition in the title, work out the version current at this moment, and use name and
 * version as the key into the store. Results go to out as text lines, tab-separated for listings,
 * and refusals go to err with exit code 1. The checks come before the store is written, so a
 * refused command changes nothing.
 */
#include "server/admin.h"

#include <climits>

namespace tessera::server {

int RunAdmin(const AdminCommand& cmd, Store& store, const Title& title, const Clock& clock, FILE* out, FILE* err) {
    // Read once, so that Stats resolves the versions of all its statistics for the same instant.
    const int64_t now = clock.NowMs();
    switch (cmd.kind) {
        case AdminCommand::Kind::None: return 0;
        case AdminCommand::Kind::Players: {
            // An empty name prints as "-", which keeps the column filled for whoever splits the
            // line on tabs.
            for (const auto& a : store.ListPlayers(0, cmd.limit))
                std::fprintf(out, "%s\t%s\t%s\t%s\n", a.id.c_str(), a.displayName.empty() ? "-" : a.displayName.c_str(),
                             FormatUtc(a.createdMs).c_str(), FormatUtc(a.lastLoginMs).c_str());
            return 0;
        }
        case AdminCommand::Kind::Grant: {
            const auto* def = title.Find(cmd.statistic);
            if (!def) {
                std::fprintf(err, "no statistic %s in title %s\n", cmd.statistic.c_str(), title.TitleId().c_str());
                return 1;
            }
            // Both ends are allowed: 0 and 2147483647 pass, -1 and 2147483648 are refused. The
            // field is a long long, so the larger number can arrive here intact and be caught.
            if (cmd.value < 0 || cmd.value > INT32_MAX) {
                std::fprintf(err, "the value must be between 0 and 2147483647\n");
                return 1;
            }
            if (!store.GetAccount(cmd.player)) {
                std::fprintf(err, "no player %s\n", cmd.player.c_str());
                return 1;
            }
            const auto version = title.VersionAt(*def, now).version;
            // One row goes in, so values[0] is its result. The line prints what the store
            // returned, not cmd.value, as the row is written with the statistic's aggregation.
            const auto values = store.WriteStatistics(cmd.player, {{def->name, version, def->aggregation, true, cmd.value}});
            std::fprintf(out, "%s %s = %lld\n", cmd.player.c_str(), def->name.c_str(), static_cast<long long>(values[0]));
            return 0;
        }
        case AdminCommand::Kind::Stats: {
            if (!store.GetAccount(cmd.player)) {
                std::fprintf(err, "no player %s\n", cmd.player.c_str());
                return 1;
            }
            // The values come back in the order of the keys, and the loop below pairs them by
            // index; keep keys unchanged between the read and the print.
            std::vector<StatKey> keys;
            for (const auto& def : title.Statistics()) keys.push_back({def.name, title.VersionAt(def, now).version});
            const auto values = store.ReadStatistics(cmd.player, keys);
            for (size_t i = 0; i < keys.size(); ++i)
                if (values[i])
                    std::fprintf(out, "%s\t%lld\t(version %lld)\n", keys[i].name.c_str(), static_cast<long long>(*values[i]),
                                 static_cast<long long>(keys[i].version));
            return 0;
        }
        case AdminCommand::Kind::Events: {
            // Tells an unknown player, exit code 1, from a known one with no events, who gets
            // empty output and 0.
            if (!store.GetAccount(cmd.player)) {
                std::fprintf(err, "no player %s\n", cmd.player.c_str());
                return 1;
            }
            for (const auto& e : store.ReadPlayerEvents(cmd.player, 0, cmd.limit))
                std::fprintf(out, "%s\t%s\t%s\n", FormatUtc(e.timestampMs).c_str(), e.name.c_str(), e.body.c_str());
            return 0;
        }
        case AdminCommand::Kind::Leaderboard: {
            const auto* def = title.Find(cmd.statistic);
            if (!def) {
                std::fprintf(err, "no statistic %s in title %s\n", cmd.statistic.c_str(), title.TitleId().c_str());
                return 1;
            }
            const auto version = title.VersionAt(*def, now).version;
            // Positions in the store start at 0 and are printed from 1, so the top entry shows as
            // 1.
            for (const auto& e : store.Top({def->name, version}, 0, cmd.limit))
                std::fprintf(out, "%lld\t%s\t%s\t%lld\n", static_cast<long long>(e.position + 1), e.playFabId.c_str(),
                             e.displayName.empty() ? "-" : e.displayName.c_str(), static_cast<long long>(e.value));
            return 0;
        }
    }
    return 0;
}

}  // namespace tessera::server
