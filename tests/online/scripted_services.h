#pragma once
// Stand-ins the online tests steer: a games-account provider whose sign-in succeeds or fails as
// told (answering from another thread, as a phone's would), and a transport that holds every
// request until the test lets it through (or never).
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/game_services.h"
#include "platform/services/http_transport.h"

namespace tessera::testing {

class ScriptedGameServices : public IGameServices {
public:
    bool signInSucceeds = false;
    std::string serverAuthCode;
    std::string displayName;
    int authenticateCalls = 0;

    void Configure(bool, bool, const std::string&) override {}
    void Activate() override {}
    void Authenticate(std::function<void(bool)> done) override {
        ++authenticateCalls;
        const bool ok = signInSucceeds;
        std::thread([done, ok] { done(ok); }).join();
    }
    std::string GetServerAuthCode() override { return serverAuthCode; }
    std::string GetUserDisplayName() override { return displayName; }
};

class GatedTransport : public IHttpTransport {
public:
    void Post(HttpRequest request, std::function<void(HttpResponse)> done) override {
        std::lock_guard lock(mutex_);
        held_.emplace_back(std::move(request), std::move(done));
    }
    size_t Held() {
        std::lock_guard lock(mutex_);
        return held_.size();
    }
    // Sends everything held to the real backend now and delivers the answers.
    void Release() {
        std::deque<std::pair<HttpRequest, std::function<void(HttpResponse)>>> now;
        {
            std::lock_guard lock(mutex_);
            now.swap(held_);
        }
        for (auto& [request, done] : now) done(HttpLibTransport::Send(request));
    }

private:
    std::mutex mutex_;
    std::deque<std::pair<HttpRequest, std::function<void(HttpResponse)>>> held_;
};

}  // namespace tessera::testing
