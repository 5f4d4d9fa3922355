/*
 * Plays the part of an ad network with a queue of delayed reports. Loading an ad queues its
 * outcome; showing one puts up a DesktopAdVideo whose end and close queue the reward and closed
 * reports. Time moves only in Pump, which advances now_ and lets due reports run, on the worker
 * thread or, in the browser, inside Pump itself. With a worker, mutex_ guards the queue and the
 * clock, while showing_ is used without it and so belongs to the main thread. Ads keep a reference
 * to the network, which must outlive them.
 */
#include "platform/services/desktop_ad_network.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/services/desktop_ad_video.h"
#include "platform/thread_name.h"
#include "platform/time.h"
#include "platform/ui/ui.h"

namespace tessera {
namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One rewarded video or rewarded interstitial. Its state is written on the worker thread when
// the load ends and read on the main thread, hence atomic.
class DesktopRewardedAd final : public IRewardedAd, public std::enable_shared_from_this<DesktopRewardedAd> {
public:
    enum class State { Loading, Loaded, Failed, Shown };

    DesktopRewardedAd(DesktopAdNetwork& network, AdFormat format, std::string unitId, RewardedAdCallbacks callbacks)
        : network_(network), format_(format), unitId_(std::move(unitId)), callbacks_(std::move(callbacks)) {}

    // Settles the outcome now and reports it after the load time. The ad must already have a
    // shared_ptr owner, as shared_from_this needs one. With a load time of 0 the worker may call
    // back before LoadRewardedAd has returned.
    void StartLoading() {
        AdFill answer = network_.GetOptions().fill;
        if (unitId_.empty()) answer = AdFill::fail;
        else if (EndsWith(unitId_, "-nofill")) answer = AdFill::nofill;
        else if (EndsWith(unitId_, "-fail")) answer = AdFill::fail;
        // A weak pointer, so a waiting report doesn't keep alive an ad the game has dropped.
        std::weak_ptr<DesktopRewardedAd> weak = shared_from_this();
        const std::string unit = unitId_;
        network_.Report(network_.GetOptions().loadSeconds, [weak, answer, unit] {
            auto self = weak.lock();
            if (!self) return;  // dropped before its load ended
            if (answer == AdFill::fill) {
                self->state_ = State::Loaded;
                if (self->callbacks_.loaded) self->callbacks_.loaded();
                return;
            }
            self->state_ = State::Failed;
            const std::string message = answer == AdFill::nofill ? "No fill (code 3)"
                                        : unit.empty()           ? "No ad unit id (code 1)"
                                                                 : "Network error (code 2)";
            if (self->callbacks_.failedToLoad) self->callbacks_.failedToLoad(message);
        });
    }

    bool IsLoaded() const override { return state_ == State::Loaded; }
    const std::string& UnitId() const override { return unitId_; }

    bool Show() override {
        State expected = State::Loaded;
        // Swaps Loaded for Shown in one step, so an ad plays at most once; while loading, after a
        // failure or on a second call the state stays as it is and the answer is false.
        if (!state_.compare_exchange_strong(expected, State::Shown)) return false;
        Canvas* canvas = CreateUICanvas("AdVideo", DesktopAdVideo::kSortOrder);
        auto* video = canvas->GetObject()->AddComponent<DesktopAdVideo>();
        video->Build(format_ == AdFormat::Rewarded ? "Rewarded video" : "Rewarded break",
                     network_.GetOptions().videoSeconds, network_.TestModeFor(unitId_));
        // The reports hold the callbacks, not the ad: the game may drop the ad while it plays.
        auto callbacks = std::make_shared<RewardedAdCallbacks>(callbacks_);
        DesktopAdNetwork* network = &network_;
        const bool rewardAfterClose = network_.GetOptions().rewardAfterClose;
        video->onEnded = [network, callbacks, rewardAfterClose] {
            if (!rewardAfterClose) network->Report(0, [callbacks] { if (callbacks->userEarnedReward) callbacks->userEarnedReward(); });
        };
        video->onClosed = [network, callbacks, rewardAfterClose](bool ended) {
            // Cleared before the closed report is queued, so by the time the game hears of it this
            // video no longer counts as showing.
            network->SetShowing(nullptr);
            network->Report(0, [callbacks] { if (callbacks->closed) callbacks->closed(); });
            // A skip passes ended as false and earns nothing. Being queued second keeps the reward
            // behind the closed report.
            if (ended && rewardAfterClose) {
                network->Report(0, [callbacks] { if (callbacks->userEarnedReward) callbacks->userEarnedReward(); });
            }
        };
        network_.SetShowing(video);
        TLOG_INFO("ads: showing " << (format_ == AdFormat::Rewarded ? "a rewarded video" : "a rewarded interstitial")
                                  << " of unit '" << unitId_ << "'");
        return true;
    }

private:
    DesktopAdNetwork& network_;
    AdFormat format_;
    std::string unitId_;
    RewardedAdCallbacks callbacks_;
    std::atomic<State> state_{State::Loading};
};

}  // namespace

DesktopAdNetwork::DesktopAdNetwork() : DesktopAdNetwork(Options{}) {}

DesktopAdNetwork::DesktopAdNetwork(Options options) : options_(options) {
#ifndef __EMSCRIPTEN__
    worker_ = std::thread([this] { Work(); });
#endif
}

// Lets the worker end the report it is running; those still queued are dropped. The video may
// outlive the network and its callbacks hold a raw pointer to it, so they are emptied.
DesktopAdNetwork::~DesktopAdNetwork() {
    {
        // Set under the lock, or the worker could test stop_, miss the notify and sleep on, and
        // join would never return.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (DesktopAdVideo* video = showing_.get()) {
        video->onEnded = nullptr;
        video->onClosed = nullptr;
    }
}

void DesktopAdNetwork::Initialize() {
    TLOG_INFO("ads: desktop network ready (" << EnumName(options_.fill) << ", loads take " << options_.loadSeconds << " s)");
}

std::shared_ptr<IRewardedAd> DesktopAdNetwork::LoadRewardedAd(AdFormat format, const std::string& unitId,
                                                              RewardedAdCallbacks callbacks) {
    auto ad = std::make_shared<DesktopRewardedAd>(*this, format, unitId, std::move(callbacks));
    ad->StartLoading();
    return ad;
}

bool DesktopAdNetwork::TestModeFor(const std::string& unitId) const {
    return options_.testMode || unitId.rfind("test", 0) == 0;
}

void DesktopAdNetwork::Report(double delay, std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{now_ + std::max(0.0, delay), nextSeq_++, std::move(fn)});
    }
    wake_.notify_all();
}

bool DesktopAdNetwork::HasDueJob() const {
    return std::any_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= now_; });
}

// With now_ 5 and entries (due 6, seq 0), (due 4, seq 2) and (due 4, seq 1), the last one is
// taken.
DesktopAdNetwork::Job DesktopAdNetwork::TakeDueJob() {
    // The earliest due report first; equal times in the order they were made.
    auto it = std::min_element(jobs_.begin(), jobs_.end(), [this](const Job& a, const Job& b) {
        const bool aDue = a.due <= now_, bDue = b.due <= now_;
        if (aDue != bDue) return aDue;
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    Job job = std::move(*it);
    jobs_.erase(it);
    return job;
}

void DesktopAdNetwork::Work() {
    NameThisThread("ad network");
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || HasDueJob(); });
        if (stop_) return;
        Job job = TakeDueJob();
        // Counted before the lock is released: the job has left the queue, so a waiting Pump would
        // otherwise take the network for idle while fn still runs.
        ++running_;
        // fn runs unlocked because it may call Report, which takes the same mutex.
        lock.unlock();
        if (job.fn) job.fn();
        lock.lock();
        --running_;
        idle_.notify_all();
    }
}

// A smaller now leaves the clock where it is. Waiting from inside a report on the worker would
// never end, since running_ can't reach 0 until that report returns.
void DesktopAdNetwork::Pump(double now, bool waitForReports) {
#ifdef __EMSCRIPTEN__
    // No worker in the browser: the reports due by now run here, between frames.
    now_ = std::max(now_, now);
    // Tested afresh each round, so a report queued with no delay by another one runs in this same
    // Pump.
    while (!stop_ && HasDueJob()) {
        Job job = TakeDueJob();
        if (job.fn) job.fn();
    }
    return;
#endif
    bool due = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = std::max(now_, now);
        due = HasDueJob();
    }
    // The worker only runs reports that are due (a new one wakes it itself): waking it every
    // frame for nothing cost headless runs two thread switches a frame.
    if (due) wake_.notify_all();
    if (!waitForReports) return;
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (!HasDueJob() && running_ == 0); });
}

void DesktopAdNetwork::SetShowing(DesktopAdVideo* video) { showing_ = video; }

DesktopAdVideo* DesktopAdNetwork::ShowingVideo() const { return showing_.get(); }

bool DesktopAdNetwork::IsShowing() const { return showing_.get() != nullptr; }

bool DesktopAdNetwork::FinishShowing() {
    DesktopAdVideo* video = showing_.get();
    if (!video) return false;
    video->Finish();
    return true;
}

bool DesktopAdNetwork::CloseShowing() {
    DesktopAdVideo* video = showing_.get();
    if (!video) return false;
    video->Close();
    return true;
}

bool DesktopAdNetwork::ShowingEnded() const {
    DesktopAdVideo* video = showing_.get();
    return video && video->Ended();
}

}  // namespace tessera
