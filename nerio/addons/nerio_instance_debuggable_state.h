// The debuggable-state add-on of a Nerio instance: a client asks the
// instance to enter a debuggable state and polls whether it has. Both
// flags live in the component, behind its two delegates.
#pragma once

#include "nerio/addons/state_delegates.h"

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceDebuggableState {
public:
    // Attaches at once when instance is not null.
    explicit NerioInstanceDebuggableState(NerioInstance* instance);
    virtual ~NerioInstanceDebuggableState();
    NerioInstanceDebuggableState(const NerioInstanceDebuggableState&) = delete;
    NerioInstanceDebuggableState& operator=(const NerioInstanceDebuggableState&) = delete;

    // Once only: a second attach raises NerioInternalError and changes nothing.
    void attachTo(NerioInstance* instance);
    NerioInstance* getInstance() const { return instance; }

    DebuggableStateRequestDelegate requestDelegate;
    DebuggableStateAcknowledgeDelegate acknowledgeDelegate;

private:
    void debuggableState_setRequest(NerioReceivedRequest& request);
    void debuggableState_getAcknowledge(NerioReceivedRequest& request);

    NerioInstance* instance = nullptr;
};

} // namespace r0main
} // namespace nerio
