#pragma once
// The ordered list of partners of a directed connector. Nearly every
// connector has at most one partner on each side, so the first entry lives
// inside the list and only a second one moves the entries to the heap.

#include <cstddef>
#include <utility>
#include <vector>

namespace ke {

template <class T>
class ConnectionList {
public:
    T* begin() { return heap_.empty() ? &one_ : heap_.data(); }
    T* end() { return begin() + size(); }
    const T* begin() const { return heap_.empty() ? &one_ : heap_.data(); }
    const T* end() const { return begin() + size(); }
    std::size_t size() const { return heap_.empty() ? inlineCount_ : heap_.size(); }
    bool empty() const { return size() == 0; }

    void push_back(T item)
    {
        if (heap_.empty() && inlineCount_ == 0) {
            one_ = item;
            inlineCount_ = 1;
        } else if (heap_.empty()) {
            heap_.reserve(2);
            heap_.push_back(one_);
            heap_.push_back(item);
            inlineCount_ = 0;
        } else {
            heap_.push_back(item);
        }
    }

    // Removes the entry at `position`, keeping the order of the rest; answers
    // the position of the entry that followed it.
    T* erase(T* position)
    {
        const std::size_t index = static_cast<std::size_t>(position - begin());
        if (heap_.empty())
            inlineCount_ = 0;
        else
            heap_.erase(heap_.begin() + static_cast<std::ptrdiff_t>(index));
        return begin() + index;
    }

    void swap(ConnectionList& other)
    {
        std::swap(one_, other.one_);
        std::swap(inlineCount_, other.inlineCount_);
        heap_.swap(other.heap_);
    }

    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

private:
    // Used while the heap part is empty; its count is then 0 or 1.
    T one_{};
    std::size_t inlineCount_ = 0;
    std::vector<T> heap_;
};

} // namespace ke
