#pragma once
// A 32-bit event counter. While it follows no source its value is its own
// count; attached to a source as a count observer it counts that source's
// events from the value it had when attached, and countReached is called
// when its value reaches 0 (a counter attached with offset 2^32 - N is
// told after N further events).

#include <cstdint>

namespace ke {

class EventSourceBase;

class EventCounter {
public:
    EventCounter() = default;
    EventCounter(uint32_t count, uint32_t offset, EventSourceBase* followedSource, bool enabled)
        : followedSource(followedSource), count(count), offset(offset), enabled(enabled)
    {
    }
    virtual ~EventCounter() = default;
    // Called when the value reaches 0; does nothing here.
    virtual void countReached() {}

    uint32_t getValue() const;
    EventSourceBase* getFollowedSource() const { return followedSource; }
    void setFollowedSource(EventSourceBase* source) { followedSource = source; }
    uint32_t getCount() const { return count; }
    void setCount(uint32_t value) { count = value; }
    void increment() { ++count; }
    uint32_t getStartCount() const { return startCount; }
    void setStartCount(uint32_t value) { startCount = value; }
    uint32_t getOffset() const { return offset; }
    void setOffset(uint32_t value) { offset = value; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }

private:
    EventSourceBase* followedSource = nullptr;
    uint32_t count = 0;
    uint32_t startCount = 0;
    uint32_t offset = 0;
    bool enabled = false;
};

} // namespace ke
