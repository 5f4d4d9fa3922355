/*
 * Keeps one queue behind one mutex: Post appends under the lock, and RunPending swaps the whole
 * queue out under it. The waker and the queued functions are called with the lock released, so
 * either may call Post again.
 */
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
MainThread::Waker* waker = nullptr;  // guarded by QueueMutex
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    Waker* wake = nullptr;
    {
        std::lock_guard lock(QueueMutex());
        Queue().push_back(std::move(fn));
        wake = waker;
    }
    if (wake) wake->Wake();
}

void MainThread::SetWaker(Waker* w) {
    std::lock_guard lock(QueueMutex());
    waker = w;
}

int MainThread::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(QueueMutex());
        // The swap leaves an empty queue behind, so a function that posts while the batch runs
        // cannot extend this batch.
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
