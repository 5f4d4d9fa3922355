// Picks the storage engine from the command line.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace tessera::server {

struct StoreOptions {
    std::string sqlitePath = "tessera-server.db";
    std::string redisAddress;  // HOST:PORT; set: Redis instead of SQLite
};

std::unique_ptr<Store> OpenStore(const StoreOptions& options);
std::string DescribeStore(const StoreOptions& options);

}  // namespace tessera::server
