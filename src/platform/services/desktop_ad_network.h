#pragma once
// DesktopAdNetwork: the ad client of a desktop build. There is no ad network for a desktop
// program, so this one behaves like a real one and generates what it shows:
// - a load takes `loadSeconds` of the client's clock and then fills, finds no fill or fails;
// - a shown ad is a generated full-screen "video" over everything the game draws, with a
//   countdown and a close button: closed before the countdown ends it is a skip, played to the
//   end it earns the reward (the close button then ends it);
// - every report comes from the client's worker thread (in the browser, from Pump between
//   frames).
//
// How a unit fills: an empty unit id fails ("no ad unit"); an id ending in "-nofill" or "-fail"
// always answers so; any other id answers as `fill` says (the --ads option). An id starting
// with "test" (and `testMode`) shows the "test ad" label, as development builds of real
// networks do.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ref.h"
#include "platform/services/ad_client.h"

namespace tessera {

class DesktopAdVideo;

class DesktopAdNetwork final : public IAdClient {
public:
    struct Options {
        AdFill fill = AdFill::fill;
        double loadSeconds = 1.0;   // of the client's clock
        float videoSeconds = 5.0f;  // real time the video plays before its reward is earned
        bool testMode = false;
        // The earned-reward report follows the close report instead of preceding it (some
        // networks send them so).
        bool rewardAfterClose = false;
    };
    DesktopAdNetwork();
    explicit DesktopAdNetwork(Options options);
    ~DesktopAdNetwork() override;

    const Options& GetOptions() const { return options_; }

    void Initialize() override;
    std::shared_ptr<IRewardedAd> LoadRewardedAd(AdFormat format, const std::string& unitId,
                                                RewardedAdCallbacks callbacks) override;
    void Pump(double now, bool waitForReports) override;
    bool IsShowing() const override;
    bool FinishShowing() override;
    bool CloseShowing() override;
    bool ShowingEnded() const override;

    // The generated video's object (tests and screenshots); null when none is up.
    DesktopAdVideo* ShowingVideo() const;

    // Used by the ads and the video: runs `fn` on the worker thread once the clock reaches
    // now + delay (reports due at once keep their order).
    void Report(double delay, std::function<void()> fn);
    bool TestModeFor(const std::string& unitId) const;
    void SetShowing(DesktopAdVideo* video);

private:
    struct Job {
        double due = 0;
        uint64_t seq = 0;
        std::function<void()> fn;
    };
    void Work();
    bool HasDueJob() const;
    // Removes and returns the report to run next; the caller holds the lock and knows one is due.
    Job TakeDueJob();

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    double now_ = 0;
    uint64_t nextSeq_ = 0;
    int running_ = 0;
    bool stop_ = false;
    std::thread worker_;
    Ref<DesktopAdVideo> showing_;
};

}  // namespace tessera
