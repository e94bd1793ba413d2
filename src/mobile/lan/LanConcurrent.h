#pragma once
// Small thread-safe building blocks of the LAN channel.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qm {

// A FIFO shared between threads.
template <typename T>
class ConcurrentQueue {
public:
    // Adds the item only while fewer than `capacity` wait.
    bool TryEnqueue(T item, size_t capacity) {
        std::lock_guard lock(_mutex);
        if (_items.size() >= capacity) return false;
        _items.push_back(std::move(item));
        return true;
    }
    // Adds the item, dropping the oldest once `capacity` wait.
    void EnqueueDroppingOldest(T item, size_t capacity) {
        std::lock_guard lock(_mutex);
        while (!_items.empty() && _items.size() >= capacity) _items.pop_front();
        _items.push_back(std::move(item));
    }
    bool TryDequeue(T& out) {
        std::lock_guard lock(_mutex);
        if (_items.empty()) return false;
        out = std::move(_items.front());
        _items.pop_front();
        return true;
    }
    size_t Count() const {
        std::lock_guard lock(_mutex);
        return _items.size();
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _items.clear();
    }

private:
    mutable std::mutex _mutex;
    std::deque<T> _items;
};

// Holds one value or none; storing replaces, taking empties, both atomically.
template <typename T>
class LatestSlot {
public:
    LatestSlot() = default;
    LatestSlot(const LatestSlot&) = delete;
    LatestSlot& operator=(const LatestSlot&) = delete;
    ~LatestSlot() { delete _value.exchange(nullptr); }

    void Store(T value) { delete _value.exchange(new T(std::move(value)), std::memory_order_acq_rel); }
    std::unique_ptr<T> Take() { return std::unique_ptr<T>(_value.exchange(nullptr, std::memory_order_acq_rel)); }
    void Clear() { delete _value.exchange(nullptr, std::memory_order_acq_rel); }

private:
    std::atomic<T*> _value{nullptr};
};

// Wakes one waiter; the signal stays set until a wait consumes it.
class AutoResetEvent {
public:
    void Set() {
        {
            std::lock_guard lock(_mutex);
            _signalled = true;
        }
        _cv.notify_one();
    }
    // True when signalled within the time.
    bool WaitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        bool got = _cv.wait_for(lock, timeout, [&] { return _signalled; });
        _signalled = false;
        return got;
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _signalled = false;
};

// Owns worker threads so none outlives its owner: finished ones are joined
// when new ones start, the rest by JoinAll, after which nothing starts.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads() { JoinAll(); }

    bool Start(std::function<void()> body) {
        std::lock_guard lock(_mutex);
        if (_closed) return false;
        Reap();
        auto done = std::make_shared<std::atomic<bool>>(false);
        _workers.push_back({std::thread([body = std::move(body), done] {
                                try {
                                    body();
                                } catch (...) {
                                    // A task's failures are its own; the process goes on.
                                }
                                done->store(true, std::memory_order_release);
                            }),
                            done});
        return true;
    }

    // Must not be called from one of the workers.
    void JoinAll() {
        std::vector<Worker> workers;
        {
            std::lock_guard lock(_mutex);
            _closed = true;
            workers.swap(_workers);
        }
        for (auto& w : workers)
            if (w.thread.joinable()) w.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void Reap() {
        for (auto it = _workers.begin(); it != _workers.end();) {
            if (it->done->load(std::memory_order_acquire)) {
                it->thread.join();
                it = _workers.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex _mutex;
    bool _closed = false;
    std::vector<Worker> _workers;
};

}  // namespace qm
