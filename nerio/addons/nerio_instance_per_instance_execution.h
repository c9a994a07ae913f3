// The per-instance execution add-on of a Nerio instance: a client switches
// the execution of one instance on or off and reads the switch; the flag
// is the component's, behind its two delegates.
#pragma once

#include "nerio/addons/state_delegates.h"
#include "nerio/codec/nerio_log.h"

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstancePerInstanceExecution {
public:
    // Attaches at once when instance is not null.
    explicit NerioInstancePerInstanceExecution(NerioInstance* instance);
    virtual ~NerioInstancePerInstanceExecution();
    NerioInstancePerInstanceExecution(const NerioInstancePerInstanceExecution&) = delete;
    NerioInstancePerInstanceExecution& operator=(const NerioInstancePerInstanceExecution&) = delete;

    void attachTo(NerioInstance* instance);
    NerioInstance* getInstance() const { return instance; }

    void setExecutionStateSetDelegate(const ExecutionStateSetDelegate& delegate) { stateSetDelegate = delegate; }
    void setExecutionStateGetDelegate(const ExecutionStateGetDelegate& delegate) { stateGetDelegate = delegate; }

private:
    void perInstanceExecution_setState(NerioReceivedRequest& request);
    void perInstanceExecution_getState(NerioReceivedRequest& request);

    NerioInstance* instance = nullptr;
    ExecutionStateSetDelegate stateSetDelegate;
    ExecutionStateGetDelegate stateGetDelegate;
    NerioLog log;
};

} // namespace r0main
} // namespace nerio
