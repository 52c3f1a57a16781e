// Ends the test program when a step that must end promptly hangs, so that a
// deadlock fails its test at once instead of waiting for the run's timeout.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class TWatchdog {
public:
    TWatchdog(std::chrono::milliseconds limit, std::string what)
        : what_(std::move(what)), thread_([this, limit] { Watch(limit); })
    {
    }
    ~TWatchdog()
    {
        {
            std::lock_guard guard(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        thread_.join();
    }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

private:
    void Watch(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        if (!finished_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "hung: %s\n", what_.c_str());
            std::abort();
        }
    }

    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::string what_;
    std::thread thread_;
};
