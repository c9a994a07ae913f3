// The semihosting add-on of a Nerio instance; its event sources live in
// the event add-on it is given.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioInstanceEvent;

class NerioInstanceSemihosting {
public:
    NerioInstanceSemihosting(NerioInstance* instance, NerioInstanceEvent* events) : instance(instance), events(events)
    {
    }
    virtual ~NerioInstanceSemihosting() = default;
    NerioInstanceSemihosting(const NerioInstanceSemihosting&) = delete;
    NerioInstanceSemihosting& operator=(const NerioInstanceSemihosting&) = delete;

    NerioInstance* getInstance() const { return instance; }
    NerioInstanceEvent* getEventHandler() const { return events; }

private:
    NerioInstance* instance;
    NerioInstanceEvent* events;
};

} // namespace r0main
} // namespace nerio
