// The stores the contract tests run against, each fresh for its test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/store.h"

namespace tessera::server::testing {

enum class StoreKind { Sqlite, Redis };

class ChildProcess;

// A redis-server of the test's own on a free loopback port.
class RedisServer {
public:
    RedisServer(const std::string& dir, bool appendOnly);
    ~RedisServer();
    std::string Address() const;
    void Kill();
    void Restart();

private:
    void Start(const std::vector<std::string>& args);
    std::string dir_;
    int port_ = 0;
    std::vector<std::string> args_;
    std::unique_ptr<ChildProcess> process_;
};

RedisServer& SharedRedis();

std::string StoreName(StoreKind kind);
// A fresh, empty store of the kind; the SQLite file lives in a folder removed at exit.
std::unique_ptr<Store> MakeStore(StoreKind kind);
std::string TempDir();
int FreePort();

}  // namespace tessera::server::testing
