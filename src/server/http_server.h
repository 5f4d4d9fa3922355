// The HTTP side: POST /Client/<Operation> and /Server/<Operation> on a thread pool, one log
// line per request (operation, player, status, microseconds).
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/service.h"

namespace httplib {
class Server;
}

namespace tessera::server {

struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port
    int threads = 32;
    FILE* log = stdout;  // nullptr: no request log
    // Web pages that may call the API from another origin (the browser build's page), each
    // exactly as a browser sends it: "http://127.0.0.1:8000". Empty: no cross-origin calls.
    std::vector<std::string> allowedOrigins;
};

// Whether `origin` names a page's origin that can be allowed: http or https, a host, an optional
// port, nothing else (no "*", no path). Says why not in `why`.
bool IsAllowableOrigin(const std::string& origin, std::string& why);

class HttpServer {
public:
    HttpServer(Service& service, HttpOptions options);
    ~HttpServer();

    // Binds the socket; false when the address is taken.
    bool Bind();
    int Port() const { return port_; }
    // Serves until Stop(); returns once every answer in progress has been sent.
    void Run();
    void Stop();

private:
    void LogLine(const std::string& op, const std::string& player, int status, long long micros);
    bool OriginAllowed(const std::string& origin) const;

    Service& service_;
    HttpOptions options_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
    std::mutex logMutex_;
    // The listen loop ignores a stop that comes before it runs; these let Stop() wait for it.
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> stopRequested_{false};
};

}  // namespace tessera::server
