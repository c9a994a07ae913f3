#pragma once

#include "host/thread_helpers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace vyt {

// A worker thread that consumes the entries of a queue Q of T in order.
// The consumer answers true for an entry after which the worker ends; it
// still finishes the entries queued by then, so none is lost.
template <class T, class Q>
class TxActiveObject {
public:
    using consumer = std::function<bool(T&)>;

    // Starts the worker; throws std::system_error when the thread cannot be
    // created.
    TxActiveObject(size_t max_size, consumer consume, const std::string& thread_name)
        : queue_(max_size), consume_(std::move(consume))
    {
        thread_ = std::thread([this] { run(); });
        pthread_t handle = thread_.native_handle();
        zv::setThreadName(&handle, thread_name);
    }

    virtual ~TxActiveObject()
    {
        (void)queue_.take_all();
    }

    TxActiveObject(const TxActiveObject&) = delete;
    TxActiveObject& operator=(const TxActiveObject&) = delete;

    // Ends the worker after everything queued so far, `stop_entry` last.
    void shutdown(T&& stop_entry)
    {
        if (!thread_.joinable())
            return;
        // The worker cannot wait for itself; its join below fails instead.
        if (thread_.get_id() != std::this_thread::get_id())
            queue_.push(std::move(stop_entry));
        try {
            thread_.join();
        } catch (const std::system_error& e) {
            std::cerr << "thread join threw system_error: " << e.what() << ", code "
                      << e.code().value() << std::endl;
            if (thread_.joinable())
                std::terminate();
        }
        stop_ = true;
    }

    Q& queue() { return queue_; }
    bool on_worker() const { return thread_.get_id() == std::this_thread::get_id(); }

private:
    void run()
    {
        while (!stop_) {
            T entry = queue_.pop();
            const bool last = consume_(entry);
            queue_.mark_done();
            if (last)
                stop_ = true;
        }
        for (T& entry : queue_.close())
            consume_(entry);
        queue_.mark_drained();
    }

    Q queue_;
    consumer consume_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

} // namespace vyt
