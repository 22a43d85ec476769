// A clerk's desk for the tests of two clerks on one database: work given to
// it runs on a thread of its own, so the record objects made there reach the
// database through that thread's own SQLite connection, as a second program
// would.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

class Desk {
public:
    Desk() : thread_([this] { Loop(); }) {}
    // What a desk keeps of its work must be let go on its thread before
    // this runs (a derived desk's destructor does it through Run).
    virtual ~Desk() {
        Post(std::packaged_task<void()>());
        thread_.join();
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // Runs `work` at the desk and waits for it; its error reaches the caller.
    void Run(std::function<void()> work) {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        Post(std::move(task));
        done.get();
    }

private:
    void Post(std::packaged_task<void()> task) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        }
        ready_.notify_one();
    }
    void Loop() {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty(); });
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            if (!task.valid()) return;
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::packaged_task<void()>> queue_;
    std::thread thread_;
};
