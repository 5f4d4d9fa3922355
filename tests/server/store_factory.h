// The stores the contract tests run against, each fresh for its test.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace tessera::server::testing {

enum class StoreKind { Sqlite, Redis };

std::string StoreName(StoreKind kind);
// A fresh, empty store of the kind; the SQLite file lives in a folder removed at exit.
std::unique_ptr<Store> MakeStore(StoreKind kind);
std::string TempDir();
int FreePort();

}  // namespace tessera::server::testing
