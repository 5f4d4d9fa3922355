#include "store_factory.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "server/sqlite_store.h"

namespace tessera::server::testing {
namespace {

struct Scratch {
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/tessera-server-test-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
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

std::string StoreName(StoreKind kind) { return kind == StoreKind::Sqlite ? "Sqlite" : "Redis"; }

std::unique_ptr<Store> MakeStore(StoreKind kind) {
    static std::atomic<int> counter{0};
    if (kind == StoreKind::Sqlite)
        return std::make_unique<SqliteStore>(TempDir() + "/store" + std::to_string(counter++) + ".db");
    throw std::runtime_error("no such store");
}

}  // namespace tessera::server::testing
