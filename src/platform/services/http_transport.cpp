/*
 * Runs blocking HTTP POSTs on a fixed set of worker threads fed from one queue. Post adds a job
 * and wakes a worker, which sends it and calls the callback on its own thread. One mutex guards
 * the queue, the stop flag and busy_, the count WaitIdle waits on.
 */
#include "platform/services/http_transport.h"

#include <httplib.h>

#include <cmath>

namespace tessera {
namespace {

// Splits seconds into whole seconds and microseconds: 2.5 gives {2, 500000}. Zero, negative and
// NaN values all fail the comparison and become 1 second.
std::pair<time_t, time_t> SplitSeconds(double seconds) {
    if (!(seconds > 0)) seconds = 1;
    const double whole = std::floor(seconds);
    return {static_cast<time_t>(whole), static_cast<time_t>((seconds - whole) * 1e6)};
}

}  // namespace

HttpLibTransport::HttpLibTransport(int workers) {
    if (workers < 1) workers = 1;
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

HttpLibTransport::~HttpLibTransport() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued jobs were counted by Post and will not reach the decrement in Work, so they are
        // taken off here. Their callbacks are not run.
        busy_ -= static_cast<int>(queue_.size());
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) {
        if (t.joinable()) t.join();
    }
}

void HttpLibTransport::Post(HttpRequest request, std::function<void(HttpResponse)> done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.emplace_back(std::move(request), std::move(done));
        ++busy_;
    }
    wake_.notify_one();
}

void HttpLibTransport::Work() {
    for (;;) {
        std::pair<HttpRequest, std::function<void(HttpResponse)>> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Checked before the queue is read, so a stopping worker takes no further job.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResponse response = Send(job.first);
        // Runs without the lock, so the callback may call Post. busy_ drops only afterwards, so
        // when it reaches zero the callbacks have finished as well.
        if (job.second) job.second(std::move(response));
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}

void HttpLibTransport::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return busy_ <= 0 || stopping_; });
}

HttpResponse HttpLibTransport::Send(const HttpRequest& request) {
    HttpResponse out;
    try {
        httplib::Client client(request.baseUrl);
        if (!client.is_valid()) {
            out.transportError = "invalid backend address";
            return out;
        }
        auto [cs, cus] = SplitSeconds(request.connectTimeoutSeconds);
        auto [rs, rus] = SplitSeconds(request.readTimeoutSeconds);
        client.set_connection_timeout(cs, cus);
        client.set_read_timeout(rs, rus);
        client.set_write_timeout(rs, rus);
        client.set_keep_alive(false);
        client.enable_server_certificate_verification(true);
        httplib::Headers headers;
        for (const auto& [name, value] : request.headers) headers.emplace(name, value);
        auto result = client.Post(request.path, headers, request.body, "application/json");
        // False only when no HTTP answer came. A 404 or 500 is an answer: it fills status and body
        // and leaves transportError empty.
        if (!result) {
            out.transportError = httplib::to_string(result.error());
            return out;
        }
        out.status = result->status;
        out.body = result->body;
    } catch (const std::exception& e) {
        out.transportError = e.what();
    }
    return out;
}

}  // namespace tessera
