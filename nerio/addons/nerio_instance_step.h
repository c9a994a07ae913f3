// The stepping add-on of a Nerio instance: clients set the remaining-steps
// counter, read it and the step counter (both the component's, behind
// three delegates), choose the event buffer a synchronous step returns,
// and run a synchronous step, which the instance answers when simulation
// time stops again.
#pragma once

#include "nerio/addons/state_delegates.h"
#include "nerio/codec/nerio_log.h"

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceStep {
public:
    static constexpr uint64_t kNoEventBuffer = 0xFFFFFFFFFFFFFFFFull;

    // Attaches at once when instance is not null.
    explicit NerioInstanceStep(NerioInstance* instance);
    virtual ~NerioInstanceStep();
    NerioInstanceStep(const NerioInstanceStep&) = delete;
    NerioInstanceStep& operator=(const NerioInstanceStep&) = delete;

    void attachTo(NerioInstance* instance);
    NerioInstance* getInstance() const { return instance; }
    uint64_t getSyncStepEventBufferId() const { return syncStepEventBufferId; }

    void setRemainingStepSetDelegate(const RemainingStepSetDelegate& delegate) { remainingSetDelegate = delegate; }
    void setRemainingStepGetDelegate(const RemainingStepGetDelegate& delegate) { remainingGetDelegate = delegate; }
    void setStepCounterGetDelegate(const StepCounterGetDelegate& delegate) { counterGetDelegate = delegate; }

private:
    void step_setup(NerioReceivedRequest& request);
    void step_getRemainingSteps(NerioReceivedRequest& request);
    void step_getStepCounterValue(NerioReceivedRequest& request);
    void step_syncStep(NerioReceivedRequest& request);
    void step_syncStepSetup(NerioReceivedRequest& request);
    // "unit", "instruction" when absent; anything but the two units is refused.
    std::string readUnit(NerioReceivedRequest& request);
    void setRemainingSteps(uint64_t steps, const std::string& unit);
    void answerNumber(NerioReceivedRequest& request, uint64_t value);

    NerioInstance* instance = nullptr;
    RemainingStepSetDelegate remainingSetDelegate;
    RemainingStepGetDelegate remainingGetDelegate;
    StepCounterGetDelegate counterGetDelegate;
    NerioLog log;
    uint64_t syncStepEventBufferId = kNoEventBuffer;
};

} // namespace r0main
} // namespace nerio
