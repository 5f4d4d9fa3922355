#include "server/http_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "server/api_error.h"
#include "server/requests.h"

namespace tessera::server {

bool IsAllowableOrigin(const std::string& origin, std::string& why) {
    static const std::regex form(R"(^https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?$|^https?://\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?$)");
    if (std::regex_match(origin, form)) return true;
    why = "'" + origin + "' is not an origin: give scheme, host and port, as http://127.0.0.1:8000 (no '*', no path)";
    return false;
}

bool HttpServer::OriginAllowed(const std::string& origin) const {
    return !origin.empty() &&
           std::find(options_.allowedOrigins.begin(), options_.allowedOrigins.end(), origin) != options_.allowedOrigins.end();
}

HttpServer::HttpServer(Service& service, HttpOptions options)
    : service_(service), options_(std::move(options)), http_(std::make_unique<httplib::Server>()) {
    auto& s = *http_;
    const int threads = options_.threads > 0 ? options_.threads : 8;
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.set_payload_max_length(kMaxBodyBytes);
    s.set_tcp_nodelay(true);
    s.set_keep_alive_max_count(10000);
    s.set_keep_alive_timeout(5);
    s.set_read_timeout(10, 0);
    s.set_write_timeout(10, 0);

    s.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        Request r{req.path, req.body, req.get_header_value("X-Authorization"), req.get_header_value("X-SecretKey"),
                  req.remote_addr};
        Answer a = service_.Handle(r);
        res.status = a.status;
        // A page of an allowed origin may read the answer; any other page's browser withholds it.
        const std::string origin = req.get_header_value("Origin");
        if (OriginAllowed(origin)) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
        if (a.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(a.retryAfterSeconds));
        res.set_content(a.body, "application/json");
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        LogLine(req.path.size() > 1 ? req.path.substr(1) : req.path, a.player, a.status,
                static_cast<long long>(us.count()));
    });
    // A browser asks before a cross-origin POST with a JSON body. Only the listed origins hear
    // yes, and only for the client's headers: the title secret never comes from a page.
    s.Options(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (!OriginAllowed(origin)) {
            res.status = 403;
            res.set_content(R"({"code":403,"status":"Forbidden","error":"OriginNotAllowed",)"
                            R"("errorMessage":"This page's origin may not call the API."})",
                            "application/json");
            LogLine(req.path.size() > 1 ? req.path.substr(1) : req.path, "", res.status, 0);
            return;
        }
        res.status = 204;
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Access-Control-Allow-Methods", "POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type, X-Authorization, X-PlayFabSDK");
        res.set_header("Access-Control-Max-Age", "600");
        res.set_header("Vary", "Origin");
    });
    // Whatever httplib refuses itself (a body past the limit, a GET) still gets an envelope.
    s.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        ApiError e = res.status == 413 ? ApiError(ErrorCode::BodyTooLarge, "The request body is larger than 65536 bytes.")
                                       : ApiError(ErrorCode::InvalidAPIEndpoint, "The requested operation does not exist.");
        res.status = e.HttpStatus();
        res.set_content(e.ToJson().dump(), "application/json");
        LogLine(req.path.size() > 1 ? req.path.substr(1) : req.path, "", res.status, 0);
    });
}

HttpServer::~HttpServer() = default;

bool HttpServer::Bind() {
    int listening = -1;
    http_->set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host.c_str());
        if (port_ <= 0) return false;
    } else {
        if (!http_->bind_to_port(options_.host.c_str(), options_.port)) return false;
        port_ = options_.port;
    }
    // The library listens with a queue of 5; many players connecting at once would see their
    // connections dropped and retried a second later. Listening again only resizes the queue.
    if (listening >= 0) ::listen(listening, 1024);
    return true;
}

void HttpServer::Run() {
    started_ = true;
    if (!stopRequested_) http_->listen_after_bind();
    finished_ = true;
}

void HttpServer::Stop() {
    stopRequested_ = true;
    // A stop that came before the loop started listening would be lost and Run would never
    // return: wait until the loop is running (or has ended) before stopping it.
    while (started_ && !finished_ && !http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_->stop();
}

void HttpServer::LogLine(const std::string& op, const std::string& player, int status, long long micros) {
    if (!options_.log) return;
    // The path is the caller's text: nothing but printable ASCII reaches the log.
    std::string safeOp = op.substr(0, 120);
    for (char& c : safeOp)
        if (c < 0x21 || c > 0x7E) c = '?';
    char line[320];
    const int n = std::snprintf(line, sizeof line, "%s %s %d %lldus\n", safeOp.c_str(),
                                player.empty() ? "-" : player.c_str(), status, micros);
    if (n <= 0) return;
    std::lock_guard lock(logMutex_);
    std::fwrite(line, 1, static_cast<size_t>(std::min(n, static_cast<int>(sizeof line) - 1)), options_.log);
}

}  // namespace tessera::server
