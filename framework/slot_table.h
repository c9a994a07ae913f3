#pragma once
// A table of pointers that hands out stable slot indices: a freed slot is
// reused before the table grows, the most recently freed first. Entries
// live in a ke::FixedVector (N inline, the rest on the heap). A free slot
// holds the free-chain link 2 * next + 1 (all ones ends the chain), so
// every free entry has bit 0 set and every live one, a pointer, has it
// clear. The table is never walked with the vector's walk protocol.

#include "framework/fixed_vector.h"

#include <cstddef>
#include <cstdint>

namespace ke {

template <typename T, size_t N>
class SlotTable {
public:
    static constexpr uint64_t none = ~static_cast<uint64_t>(0);

    SlotTable() = default;
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    // The index of the slot that now holds the value.
    size_t insertSlot(T value)
    {
        if (freeHead_ == none) {
            const size_t index = entries_.size();
            entries_.pushBack(value);
            return index;
        }
        const size_t index = static_cast<size_t>(freeHead_ / 2);
        freeHead_ = link(entries_.at(index));
        entries_.at(index) = value;
        --freeCount_;
        return index;
    }

    void freeSlot(size_t index)
    {
        if (index + 1 == entries_.size()) {
            entries_.popBack();
        } else {
            ++freeCount_;
            if (entries_.size() != freeCount_) {
                entries_.at(index) = fromLink(freeHead_);
                freeHead_ = 2 * static_cast<uint64_t>(index) + 1;
            }
        }
        if (entries_.size() == freeCount_)
            reset();
    }

    // The last live slot, or `none`.
    uint64_t lastLiveSlot() const
    {
        for (size_t i = entries_.size(); i > 0; --i)
            if (isLive(i - 1))
                return i - 1;
        return none;
    }

    // Live-slot positions; a position at or past size() is the end.
    size_t firstLive() const { return nextLive(0); }
    size_t nextLive(size_t position) const
    {
        while (position < entries_.size() && !isLive(position))
            ++position;
        return position;
    }
    size_t next(size_t position) const { return nextLive(position + 1); }
    // The live slot before the position, or size() (the end) when none.
    size_t previous(size_t position) const
    {
        while (position > 0) {
            --position;
            if (isLive(position))
                return position;
        }
        return entries_.size();
    }

    bool isLive(size_t index) const { return (link(entries_.at(index)) & 1) == 0; }
    T at(size_t index) const { return entries_.at(index); }
    size_t size() const { return entries_.size(); }
    size_t liveCount() const { return entries_.size() - static_cast<size_t>(freeCount_); }
    uint64_t freeHead() const { return freeHead_; }
    uint64_t freeCount() const { return freeCount_; }

private:
    static uint64_t link(T value) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value)); }
    static T fromLink(uint64_t value) { return reinterpret_cast<T>(static_cast<uintptr_t>(value)); }

    void reset()
    {
        entries_.clear();
        freeCount_ = 0;
        freeHead_ = none;
    }

    FixedVector<T, N> entries_;
    uint64_t freeHead_ = none;
    uint64_t freeCount_ = 0;
};

} // namespace ke
