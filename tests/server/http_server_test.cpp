// Starting and stopping the HTTP side: a stop must never be lost, however early it comes, or a
// SIGTERM (or a test's teardown) would wait for ever on a loop that never ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>

#include "server_fixture.h"

namespace tessera::server::testing {
namespace {

using namespace std::chrono_literals;

// Runs `work` on its own thread; a run that does not end in time fails the test at once
// instead of hanging the whole suite.
void EndsInTime(const char* what, const std::function<void()>& work) {
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << what << " did not end";
        std::_Exit(1);
    }
}

class HttpServerLifecycle : public ::testing::Test {
protected:
    ManualClock clock_{kNoonWednesday};
    Title title_ = LoadTitle();
    MappedGoogleVerifier google_{std::map<std::string, GoogleAccount>{}};
    std::unique_ptr<Store> store_ = MakeStore(StoreKind::Sqlite);
    ServiceOptions options_ = [] {
        ServiceOptions o;
        o.secretKey = kSecret;
        return o;
    }();
    Service service_{*store_, title_, clock_, google_, options_};
};

TEST_F(HttpServerLifecycle, AStopBeforeTheLoopStartsIsKept) {
    HttpServer http(service_, HttpOptions{"127.0.0.1", 0, 2, nullptr});
    ASSERT_TRUE(http.Bind());
    http.Stop();
    EndsInTime("a loop stopped before it ran", [&] { http.Run(); });
}

TEST_F(HttpServerLifecycle, AStopRightAfterTheStartEndsTheLoop) {
    // Under load the loop's thread may not have run yet when the stop comes.
    for (int i = 0; i < 50; ++i) {
        HttpServer http(service_, HttpOptions{"127.0.0.1", 0, 2, nullptr});
        ASSERT_TRUE(http.Bind());
        std::thread loop([&] { http.Run(); });
        http.Stop();
        EndsInTime("a loop stopped as it started", [&] { loop.join(); });
    }
}

}  // namespace
}  // namespace tessera::server::testing
