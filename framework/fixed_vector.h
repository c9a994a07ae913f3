#pragma once
// A short list of pointers whose first N entries live inside the object, so
// that short lists never allocate; further entries spill into a heap part.
// The list may change while it is being walked: observers remove
// themselves, or each other, from inside the notification that walks it.
// A removal during a walk only nulls the entry (or trims it when it is the
// last), walks skip null entries, and the outermost walk squeezes them out
// when it ends. Removals do not keep the order of the entries. The vector
// never owns what its entries point to.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ke {

template <typename T, size_t N>
class FixedVector {
    static_assert(N >= 1, "a FixedVector needs at least one inline entry");

public:
    // Thrown by appendInline when the inline part is full. Each vector type
    // has its own.
    class OutOfSpace : public std::runtime_error {
    public:
        OutOfSpace() : std::runtime_error("A ke::FixedVector has run out of space") {}
    };

    class Iteration;
    class ReverseIteration;

    FixedVector() = default;
    ~FixedVector() { releaseHeap(); }

    // A walked list is not copied: a copy would carry the walk state along.
    FixedVector(const FixedVector&) = delete;
    FixedVector& operator=(const FixedVector&) = delete;

    // Null entries left by removals during a walk are counted.
    size_t size() const { return static_cast<size_t>(inlineCount_) + overflow_.size(); }
    bool empty() const { return size() == 0; }
    // The entries that are not null.
    size_t liveCount() const
    {
        if (iterationDepth_ == 0)
            return size();
        size_t live = 0;
        for (size_t i = 0; i < size(); ++i)
            live += at(i) != nullptr ? 1 : 0;
        return live;
    }
    bool iterating() const { return iterationDepth_ > 0; }

    T& at(size_t i) { return i < N ? items_[i] : overflow_[i - N]; }
    const T& at(size_t i) const { return i < N ? items_[i] : overflow_[i - N]; }
    T& operator[](size_t i) { return at(i); }
    const T& operator[](size_t i) const { return at(i); }
    bool isNull(size_t i) const { return at(i) == nullptr; }
    // size() - 1; precondition: not empty.
    size_t lastIndex() const { return size() - 1; }

    void pushBack(T value)
    {
        if (inlineCount_ < N)
            items_[inlineCount_++] = value;
        else
            overflow_.push_back(value);
    }

    // Uses the inline part only; a full inline part throws OutOfSpace and
    // leaves the vector unchanged.
    void appendInline(T value)
    {
        if (inlineCount_ >= N)
            throw OutOfSpace();
        items_[inlineCount_++] = value;
    }

    T& back() { return at(size() - 1); }
    const T& back() const { return at(size() - 1); }
    bool backIsNull() const { return back() == nullptr; }

    // During a walk the null entries that then end the list go too, so the
    // last entry is never null.
    void popBack()
    {
        dropLast();
        if (iterationDepth_ > 0) {
            while (!empty() && backIsNull())
                dropLast();
        }
    }

    void eraseAt(size_t i)
    {
        if (iterationDepth_ > 0) {
            if (i == size() - 1)
                popBack();
            else
                at(i) = nullptr;
            return;
        }
        at(i) = back();
        dropLast();
    }

    // Removes the first entry equal to the value; answers whether there was one.
    bool erase(T value)
    {
        for (size_t i = 0; i < size(); ++i) {
            if (at(i) == value) {
                eraseAt(i);
                return true;
            }
        }
        return false;
    }

    // Removes every entry equal to the value.
    void eraseAll(T value)
    {
        size_t i = 0;
        while (i < size()) {
            if (at(i) == value)
                eraseAt(i); // the same index now holds the moved entry, or null
            else
                ++i;
        }
    }

    // Empties the vector and keeps the heap part's storage.
    void clear()
    {
        overflow_.clear();
        inlineCount_ = 0;
    }

    // Empties the vector and frees the heap part's storage.
    void releaseHeap()
    {
        std::vector<T>().swap(overflow_);
        inlineCount_ = 0;
    }

    // Squeezes out null entries now; answers the new size. The last entry
    // moves into each gap, so entries may move to lower positions.
    size_t compact()
    {
        for (size_t i = 0; i < size(); ++i) {
            if (at(i) != nullptr)
                continue;
            at(i) = back();
            dropLast();
            while (!empty() && backIsNull())
                dropLast();
        }
        return size();
    }

    // The walk protocol; Iteration and ReverseIteration run it for a scope.
    void beginIteration() { ++iterationDepth_; }
    void endIteration()
    {
        if (--iterationDepth_ == 0)
            compact();
    }
    // Advances a position past null entries; nothing outside a walk.
    void skipNulls(size_t& position) const
    {
        while (iterationDepth_ > 0 && position < size() && at(position) == nullptr)
            ++position;
    }

private:
    void dropLast()
    {
        if (!overflow_.empty())
            overflow_.pop_back();
        else
            --inlineCount_;
    }

    T items_[N];
    uint64_t inlineCount_ = 0;
    std::vector<T> overflow_;
    int32_t iterationDepth_ = 0;
};

// A forward walk for a scope: it ends when the guard is left, also by an
// exception. The size is read anew at every step, so entries appended
// during the walk are visited; entries removed before the walk reaches them
// are not.
//
//     for (Observer* o : FixedVector<Observer*, 4>::Iteration(list))
//         o->notify();
template <typename T, size_t N>
class FixedVector<T, N>::Iteration {
public:
    explicit Iteration(FixedVector& vector) : vector_(vector)
    {
        vector_.skipNulls(position_);
        vector_.beginIteration();
    }
    ~Iteration() { vector_.endIteration(); }

    Iteration(const Iteration&) = delete;
    Iteration& operator=(const Iteration&) = delete;

    bool done() const { return position_ >= vector_.size(); }
    size_t position() const { return position_; }
    T& current() { return vector_.at(position_); }
    void next()
    {
        if (done())
            return; // the visit removed entries at or below the position
        ++position_;
        vector_.skipNulls(position_);
    }

    // For range-for over the guard itself.
    class Cursor {
    public:
        explicit Cursor(Iteration& walk) : walk_(walk) {}
        T& operator*() { return walk_.current(); }
        Cursor& operator++()
        {
            walk_.next();
            return *this;
        }
        bool operator!=(const Cursor&) const { return !walk_.done(); }

    private:
        Iteration& walk_;
    };
    Cursor begin() { return Cursor(*this); }
    Cursor end() { return Cursor(*this); }

private:
    FixedVector& vector_;
    size_t position_ = 0;
};

// A backward walk for a scope, from the last entry down to entry 0.
template <typename T, size_t N>
class FixedVector<T, N>::ReverseIteration {
public:
    explicit ReverseIteration(FixedVector& vector) : vector_(vector), position_(vector.size())
    {
        vector_.beginIteration();
        if (position_ > 0)
            --position_;
        else
            position_ = kEnd;
    }
    ~ReverseIteration() { vector_.endIteration(); }

    ReverseIteration(const ReverseIteration&) = delete;
    ReverseIteration& operator=(const ReverseIteration&) = delete;

    bool done() const { return position_ == kEnd; }
    size_t position() const { return position_; }
    T& current() { return vector_.at(position_); }
    void next()
    {
        if (position_ == kEnd)
            return;
        // A visit that trimmed the list leaves the position past its end.
        if (position_ > vector_.size())
            position_ = vector_.size();
        do
            position_ = position_ == 0 ? kEnd : position_ - 1;
        while (position_ != kEnd && vector_.at(position_) == nullptr);
    }

private:
    static constexpr size_t kEnd = ~static_cast<size_t>(0);
    FixedVector& vector_;
    size_t position_;
};

} // namespace ke
