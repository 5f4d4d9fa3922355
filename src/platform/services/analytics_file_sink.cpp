#include "platform/services/analytics_file_sink.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/log.h"
#include "platform/thread_name.h"

namespace tessera {
namespace fs = std::filesystem;

namespace {
// How long the worker gathers lines after the first of a burst, and how many make it write at once.
constexpr std::chrono::milliseconds kGather{200};
constexpr size_t kBatchLines = 64;
}  // namespace

AnalyticsFileSink::AnalyticsFileSink(std::string folder, int64_t sizeCap)
    : folder_(std::move(folder)), sizeCap_(sizeCap > 0 ? sizeCap : kDefaultSizeCap) {}

AnalyticsFileSink::~AnalyticsFileSink() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool AnalyticsFileSink::Open(std::string& status) {
    if (worker_.joinable() || file_.is_open()) {
        status = "available";
        return true;
    }
    std::error_code ec;
    if (folder_.empty() || !fs::is_directory(folder_, ec)) {
        status = "no data folder '" + folder_ + "'";
        return false;
    }
    file_.open(Path(), std::ios::app | std::ios::binary);
    if (!file_) {
        status = "cannot write " + Path();
        return false;
    }
    const auto size = fs::file_size(Path(), ec);
    size_ = ec ? 0 : static_cast<int64_t>(size);
#ifndef __EMSCRIPTEN__
    worker_ = std::thread([this] { Run(); });
#endif
    status = "available";
    return true;
}

std::string AnalyticsFileSink::Line(const AnalyticsRecord& record) {
    using nlohmann::ordered_json;
    ordered_json line;
    line["time"] = AnalyticsTimeText(record.timeMs);
    line["name"] = record.name;
    ordered_json params = ordered_json::object();
    for (const auto& [k, v] : record.params) params[k] = v;
    line["params"] = std::move(params);
    ordered_json user = ordered_json::object();
    for (const auto& [k, v] : record.userProperties) user[k] = v;
    line["user_properties"] = std::move(user);
    // Invalid UTF-8 in a player's name must not throw away the event.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsFileSink::Write(const AnalyticsRecord& record) {
#ifdef __EMSCRIPTEN__
    // No threads in the browser; the file is in memory until the page persists the folder.
    if (!file_.is_open()) return;
    Append(Line(record));
    file_.flush();
    return;
#endif
    if (!worker_.joinable()) return;
    std::string line = Line(record);
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(line));
        // The first line of a burst wakes the worker, which then gathers; a full batch hurries it.
        wake = queue_.size() == 1 || queue_.size() >= kBatchLines;
    }
    if (wake) wake_.notify_one();
}

void AnalyticsFileSink::Flush() {
    if (!worker_.joinable()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    ++flushing_;
    wake_.notify_one();
    drained_.wait(lock, [this] { return (queue_.empty() && !writing_) || stop_; });
    --flushing_;
}

void AnalyticsFileSink::Append(const std::string& line) {
    const int64_t bytes = static_cast<int64_t>(line.size()) + 1;
    if (size_ > 0 && size_ + bytes > sizeCap_) {
        file_.close();
        std::error_code ec;
        fs::rename(Path(), OlderPath(), ec);
        if (ec) TLOG_ERROR("analytics: could not move " << Path() << " aside: " << ec.message());
        file_.clear();
        file_.open(Path(), ec ? (std::ios::app | std::ios::binary) : (std::ios::trunc | std::ios::binary));
        // Also when the move failed: the file then grows by another cap before the next try.
        size_ = 0;
    }
    if (!file_) return;
    file_ << line << '\n';
    size_ += bytes;
}

void AnalyticsFileSink::Run() {
    NameThisThread("analytics");
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty() && stop_) break;
        wake_.wait_for(lock, kGather, [this] { return stop_ || flushing_ > 0 || queue_.size() >= kBatchLines; });
        std::deque<std::string> batch;
        batch.swap(queue_);
        writing_ = true;
        lock.unlock();
        for (const std::string& line : batch) Append(line);
        file_.flush();
        lock.lock();
        writing_ = false;
        if (queue_.empty()) drained_.notify_all();
    }
    file_.flush();
    drained_.notify_all();
}

}  // namespace tessera
