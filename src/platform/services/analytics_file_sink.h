#pragma once
// The analytics sink of a desktop: one JSON line per event in "analytics.jsonl" of the data
// folder, with its time, name, parameters and user properties:
//
//   {"time":"2026-12-24T21:00:00.123Z","name":"game_over","params":{"game_mode":"match3",...},
//    "user_properties":{"user_lang":"English","total_games":"4","coins":"120"}}
//
// The frame never waits for the disk: Write only queues the line, a worker thread appends it.
// Lines come in bursts (a game's end logs several at once), so the worker gathers them for a
// moment and wakes once per burst, not once per line: each wake-up is a thread that may take
// the core the frame runs on.
// When the file would grow past the size cap it becomes "analytics.1.jsonl" (replacing the older
// one) and a new file starts, so at most two files are kept.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/analytics_sink.h"

namespace tessera {

class AnalyticsFileSink : public IAnalyticsSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kOlderFileName = "analytics.1.jsonl";
    static constexpr int64_t kDefaultSizeCap = 4 * 1024 * 1024;

    explicit AnalyticsFileSink(std::string folder, int64_t sizeCap = kDefaultSizeCap);
    ~AnalyticsFileSink() override;
    AnalyticsFileSink(const AnalyticsFileSink&) = delete;
    AnalyticsFileSink& operator=(const AnalyticsFileSink&) = delete;

    bool Open(std::string& status) override;
    void Write(const AnalyticsRecord& record) override;
    // Waits until every queued line is on disk.
    void Flush() override;

    std::string Path() const { return folder_ + "/" + kFileName; }
    std::string OlderPath() const { return folder_ + "/" + kOlderFileName; }
    // The JSON line of a record (without the line end).
    static std::string Line(const AnalyticsRecord& record);

private:
    void Run();
    void Append(const std::string& line);

    std::string folder_;
    int64_t sizeCap_;
    std::ofstream file_;  // worker thread only, once open
    int64_t size_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<std::string> queue_;
    int flushing_ = 0;  // callers waiting in Flush
    bool writing_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace tessera
