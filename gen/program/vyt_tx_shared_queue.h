#pragma once

#include "host/condition_variable.h"
#include "host/critical_section.h"
#include "host/named_critical_section_lock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace vyt {

// Bounded first-in-first-out queue between producer threads and one
// consumer. Producers wait while it is full; the consumer waits while it is
// empty. Once the consumer has closed it, producers no longer wait and their
// entries are refused (after the consumer has finished what was queued), so
// nobody waits for a consumer that is gone.
template <class T>
class TxSharedQueue {
public:
    explicit TxSharedQueue(size_t max_size) : max_size_(max_size < 1 ? 1 : max_size)
    {
        newCriticalSection(&section_);
    }
    ~TxSharedQueue() { deleteCriticalSection(&section_); }

    TxSharedQueue(const TxSharedQueue&) = delete;
    TxSharedQueue& operator=(const TxSharedQueue&) = delete;

    // Appends `entry`, waiting while the queue is full. Answers the entry's
    // sequence number (counting from 1), or 0 when the queue is closed and
    // the entry was not taken.
    uint64_t push(T&& entry)
    {
        NamedCriticalSectionLock lock(&section_, "TxSharedQueue::push");
        while (!closed_ && entries_.size() >= max_size_)
            not_full_.sleep(&section_);
        if (closed_) {
            // What was queued before the close comes first.
            while (!drained_)
                done_cond_.sleep(&section_);
            return 0;
        }
        entries_.push_back(std::move(entry));
        not_empty_.wakeOne();
        return ++pushed_;
    }

    // Takes the first entry, waiting while the queue is empty.
    T pop()
    {
        NamedCriticalSectionLock lock(&section_, "TxSharedQueue::pop");
        while (entries_.empty())
            not_empty_.sleep(&section_);
        T entry = std::move(entries_.front());
        entries_.pop_front();
        not_full_.wakeOne();
        return entry;
    }

    // The consumer has finished with the entry it took last.
    void mark_done()
    {
        NamedCriticalSectionLock lock(&section_, "TxSharedQueue::mark_done");
        ++done_;
        done_cond_.wakeAll();
    }

    // Waits until the consumer has finished entry `seq` or closed the queue.
    void wait_done(uint64_t seq)
    {
        NamedCriticalSectionLock lock(&section_, "TxSharedQueue::wait_done");
        while (done_ < seq && !(closed_ && drained_))
            done_cond_.sleep(&section_);
    }

    // The consumer takes no more entries; answers those still queued, which
    // it finishes before calling mark_drained.
    std::deque<T> close()
    {
        NamedCriticalSectionLock lock(&section_, "TxSharedQueue::close");
        closed_ = true;
        std::deque<T> rest;
        rest.swap(entries_);
        not_full_.wakeAll();
        done_cond_.wakeAll();
        return rest;
    }

    void mark_drained()
    {
        NamedCriticalSectionLock lock(&section_, "TxSharedQueue::mark_drained");
        drained_ = true;
        done_cond_.wakeAll();
    }

    bool closed()
    {
        NamedCriticalSectionLock lock(&section_, "TxSharedQueue::closed");
        return closed_;
    }

    // Removes and answers every entry still queued.
    std::deque<T> take_all()
    {
        NamedCriticalSectionLock lock(&section_, "TxSharedQueue::take_all");
        std::deque<T> all;
        all.swap(entries_);
        not_full_.wakeAll();
        return all;
    }

    size_t max_size() const { return max_size_; }

private:
    CriticalSectionHolder section_;
    zv::ConditionVariable not_empty_;
    zv::ConditionVariable not_full_;
    zv::ConditionVariable done_cond_;
    std::deque<T> entries_;
    const size_t max_size_;
    uint64_t pushed_ = 0;
    uint64_t done_ = 0;
    bool closed_ = false;
    bool drained_ = false;
};

} // namespace vyt
