/*
 * Makes what the store tests run on: a scratch folder, free ports, redis-server processes and the
 * stores themselves. MakeStore gives a new SQLite file in the scratch folder or a new key prefix
 * on one shared redis-server, and a process-wide counter keeps the names apart. The folder and the
 * shared server are function-local statics, created at first use and torn down at exit. A
 * RedisServer can also be killed and restarted on its own port and folder, which lets a test look
 * at what survives.
 */
#include "store_factory.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "server/redis_store.h"
#include "server/sqlite_store.h"
#include "server_process.h"

namespace tessera::server::testing {
namespace {

struct Scratch {
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/tessera-server-test-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::string TempDir() {
    static Scratch scratch;
    return scratch.path;
}

// Binds to port 0 so the system picks a port, reads the number back and closes the socket. Nothing
// reserves the port afterwards, so it should be used soon.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

// The empty --save turns snapshots off, so the append-only file is what can bring data back after
// Kill(). With appendfsync always, writes are synced to it before they are acknowledged.
RedisServer::RedisServer(const std::string& dir, bool appendOnly) : dir_(dir) {
    port_ = FreePort();
    std::vector<std::string> args = {"/usr/bin/redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                                     "--save", "", "--dir", dir, "--daemonize", "no", "--protected-mode", "yes"};
    if (appendOnly) args.insert(args.end(), {"--appendonly", "yes", "--appendfsync", "always"});
    else args.insert(args.end(), {"--appendonly", "no"});
    Start(args);
    args_ = args;
}

// Constructing a RedisStore is the readiness probe: while it throws StoreError, the loop waits 10
// ms and tries again, up to 500 times, or about five seconds of sleep.
void RedisServer::Start(const std::vector<std::string>& args) {
    process_ = std::make_unique<ChildProcess>(args, dir_ + "/redis.log");
    for (int i = 0; i < 500; ++i) {
        try {
            RedisStore probe(Address());
            return;
        } catch (const StoreError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    throw std::runtime_error("redis-server did not start; see " + dir_ + "/redis.log");
}

// process_ is null after Kill() without a Restart(), and then there is nothing to stop.
RedisServer::~RedisServer() {
    if (process_) {
        process_->Signal(SIGTERM);
        process_->Wait();
    }
}

// SIGKILL gives the server no chance to shut down in order. Waiting before the reset means the old
// process is gone when Restart() takes the same port.
void RedisServer::Kill() {
    process_->Signal(SIGKILL);
    process_->Wait();
    process_.reset();
}

void RedisServer::Restart() { Start(args_); }

std::string RedisServer::Address() const { return "127.0.0.1:" + std::to_string(port_); }

// TempDir() finishes its own static before this one is complete, so at exit the server stops first
// and its folder is removed after it.
RedisServer& SharedRedis() {
    static RedisServer server(TempDir(), false);
    return server;
}

std::string StoreName(StoreKind kind) { return kind == StoreKind::Sqlite ? "Sqlite" : "Redis"; }

std::unique_ptr<Store> MakeStore(StoreKind kind) {
    // Both kinds draw from one counter: if the first store is SQLite it gets store0.db, and a
    // Redis store made next gets the prefix "t1:".
    static std::atomic<int> counter{0};
    if (kind == StoreKind::Sqlite)
        return std::make_unique<SqliteStore>(TempDir() + "/store" + std::to_string(counter++) + ".db");
    // Every store of the process shares one redis-server, each under its own key prefix.
    return std::make_unique<RedisStore>(SharedRedis().Address(), std::string("t").append(std::to_string(counter++)).append(":"));
}

}  // namespace tessera::server::testing
