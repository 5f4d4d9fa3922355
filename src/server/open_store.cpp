/*
 * Turns the store options into an engine or a printable description; in both, a non-empty Redis
 * address wins over the SQLite path, so they agree.
 */
#include "server/open_store.h"

#include "server/redis_store.h"
#include "server/sqlite_store.h"

namespace tessera::server {

std::unique_ptr<Store> OpenStore(const StoreOptions& options) {
    if (!options.redisAddress.empty()) return std::make_unique<RedisStore>(options.redisAddress);
    return std::make_unique<SqliteStore>(options.sqlitePath);
}

std::string DescribeStore(const StoreOptions& options) {
    if (!options.redisAddress.empty()) return "redis " + options.redisAddress;
    return "sqlite " + options.sqlitePath;
}

}  // namespace tessera::server
