#pragma once
// HTTP(S) transport for the game's backend calls: one POST of a JSON body, answered on a worker
// thread. Nothing outside platform/ talks to a network library; the backend client in online/
// goes through this interface, and tests hand it a transport of their own.
//
// The callback runs on a worker thread (never the main thread): callers hop back with
// MainThread::Post before they touch game state.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessera {

struct HttpRequest {
    std::string baseUrl;  // "http://127.0.0.1:8080" or "https://host"
    std::string path;     // "/Client/GetLeaderboard"
    std::string body;     // JSON text
    std::vector<std::pair<std::string, std::string>> headers;
    double connectTimeoutSeconds = 4;
    double readTimeoutSeconds = 6;
};

struct HttpResponse {
    // The HTTP status of the answer; 0 when none arrived (see transportError).
    int status = 0;
    std::string body;
    // Why no answer arrived (refused, timed out, bad address...); empty when one did.
    std::string transportError;
    bool Answered() const { return transportError.empty() && status != 0; }
};

class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;
    // Queues the request; `done` runs once, on a worker thread, with the answer or the failure.
    virtual void Post(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
    // Blocks until no request is queued or under way (each is bounded by its time-outs). Only
    // headless runs call it, between frames, so that an answer arrives the same number of frames
    // after its request on every run; the game in a window never waits on the network.
    virtual void WaitIdle() {}
};

// The transport of the browser build: the page's fetch. Answers arrive between frames, on the
// main thread (there are no workers in the page); callers still hop with MainThread::Post, which
// then runs them in a later frame. The backend must allow the page's origin (cross-origin).
class FetchTransport : public IHttpTransport {
public:
    void Post(HttpRequest request, std::function<void(HttpResponse)> done) override;
};

// The transport of the desktop build: cpp-httplib (OpenSSL for https) on a few worker threads.
// Destroying it stops taking work, drops what has not started and waits for the requests under
// way (each bounded by its time-outs).
class HttpLibTransport : public IHttpTransport {
public:
    explicit HttpLibTransport(int workers = 3);
    ~HttpLibTransport() override;
    void Post(HttpRequest request, std::function<void(HttpResponse)> done) override;
    void WaitIdle() override;

    // One blocking request on the calling thread (the workers' body; tests and tools).
    static HttpResponse Send(const HttpRequest& request);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    int busy_ = 0;  // queued or under way
    std::deque<std::pair<HttpRequest, std::function<void(HttpResponse)>>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace tessera
