// The add-on set of a Nerio instance: owns the optional add-ons (events,
// resources, breakpoints, memory, ...) that serve the instance's further
// functions. The event add-on is created with the set; the others are
// created by their creators on first use. All are destroyed with the set,
// in reverse order of the slots.
#pragma once

#include <memory>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioInstanceEvent;

class NerioInstanceAddOns {
public:
    // Creates the event add-on at once and stores it in the instance.
    explicit NerioInstanceAddOns(NerioInstance& instance);
    ~NerioInstanceAddOns();
    NerioInstanceAddOns(const NerioInstanceAddOns&) = delete;
    NerioInstanceAddOns& operator=(const NerioInstanceAddOns&) = delete;

    NerioInstance& getInstance() const { return instance; }
    // The event add-on, created on the first request.
    NerioInstanceEvent& createEvent();
    NerioInstanceEvent& getEvent() { return createEvent(); }

private:
    NerioInstance& instance;
    std::unique_ptr<NerioInstanceEvent> event;
};

} // namespace r0main
} // namespace nerio
