#include "platform/main_thread.h"

#include <mutex>
#include <vector>

namespace tessera {
namespace {
std::mutex& QueueMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
std::function<void()>& WakeHandler() {
    static std::function<void()> wake;
    return wake;
}
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    std::function<void()> wake;
    {
        std::lock_guard lock(QueueMutex());
        Queue().push_back(std::move(fn));
        wake = WakeHandler();
    }
    if (wake) wake();
}

void MainThread::SetWakeHandler(std::function<void()> wake) {
    std::lock_guard lock(QueueMutex());
    WakeHandler() = std::move(wake);
}

int MainThread::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(QueueMutex());
        batch.swap(Queue());
    }
    for (auto& fn : batch) {
        if (fn) fn();
    }
    return static_cast<int>(batch.size());
}

void MainThread::Clear() {
    std::lock_guard lock(QueueMutex());
    Queue().clear();
}

bool MainThread::HasPending() {
    std::lock_guard lock(QueueMutex());
    return !Queue().empty();
}

}  // namespace tessera
