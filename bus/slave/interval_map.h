#pragma once
// A map of the whole 64-bit address space into regions: each entry covers
// from its start up to the next entry's start. It starts as one region
// from 0; the slave keeps its storage regions and both mode maps in one.

#include <cstdint>
#include <iterator>
#include <map>

namespace pv {

template <class T>
class IntervalMap {
public:
    typedef std::map<uint64_t, T> Map;
    typedef typename Map::const_iterator const_iterator;

    explicit IntervalMap(const T& initial = T()) { regions_.emplace(0, initial); }

    // The region holding `address`.
    const_iterator find(uint64_t address) const { return std::prev(regions_.upper_bound(address)); }
    const T& at(uint64_t address) const { return find(address)->second; }
    // The start of the region after `region`, or false for the last one.
    bool nextStart(const_iterator region, uint64_t& start) const
    {
        const auto next = std::next(region);
        if (next == regions_.end())
            return false;
        start = next->first;
        return true;
    }

    // `value` over [first, last]; an empty or reversed range changes nothing.
    void assign(uint64_t first, uint64_t last, const T& value)
    {
        if (last < first)
            return;
        if (last != ~uint64_t(0) && regions_.find(last + 1) == regions_.end())
            regions_.emplace(last + 1, at(last + 1));
        const auto from = regions_.lower_bound(first);
        const auto to = last == ~uint64_t(0) ? regions_.end() : regions_.find(last + 1);
        regions_.erase(from, to);
        regions_[first] = value;
    }

    const_iterator begin() const { return regions_.begin(); }
    const_iterator end() const { return regions_.end(); }
    size_t size() const { return regions_.size(); }

private:
    Map regions_;
};

} // namespace pv
