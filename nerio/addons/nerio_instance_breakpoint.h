// The breakpoint add-on of an instance: the breakpoint table (ids are
// table indexes, freed ids reused last first), the four breakpoint
// functions, the supported conditions and the actions. Every breakpoint a
// client sets or deletes goes to the component through the set and delete
// delegates; hits are published as NERIO_BREAKPOINT_HIT events once the
// add-on is bound to the instance's event add-on.
#pragma once

#include "nerio/addons/breakpoint_delegates.h"
#include "nerio/codec/nerio_log.h"
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/breakpoint_condition_info.h"
#include "nerio/records/breakpoint_info.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioEventEmitter;
class NerioInstance;
class NerioInstanceEvent;
class NerioReceivedRequest;

class NerioInstanceBreakpoint {
public:
    using SetDelegate = BreakpointSetDelegate;
    using DeleteDelegate = BreakpointDeleteDelegate;
    using StopDelegate = BreakpointStopDelegate;

    // The most breakpoints at once: a peer cannot grow the table further.
    static constexpr uint64_t kMaxBreakpoints = uint64_t(1) << 20;

    // Attaches when an instance is given.
    explicit NerioInstanceBreakpoint(NerioInstance* instance);
    virtual ~NerioInstanceBreakpoint();
    NerioInstanceBreakpoint(const NerioInstanceBreakpoint&) = delete;
    NerioInstanceBreakpoint& operator=(const NerioInstanceBreakpoint&) = delete;

    // Stores the instance and registers the breakpoint functions.
    void attachTo(NerioInstance* instance);
    // Declares the event source NERIO_BREAKPOINT_HIT in the event add-on,
    // its streams fed by this add-on's emitter. Raises NerioInternalError
    // when the add-on is bound already.
    void setEventHandler(NerioInstanceEvent* events);

    void setDelegate1(const SetDelegate& delegate) { setBreakpoint = delegate; }
    void setDelegate2(const DeleteDelegate& delegate) { deleteBreakpointDelegate = delegate; }
    void setDelegate3(const StopDelegate& delegate) { stopBreakpoint = delegate; }
    const SetDelegate& getDelegate1() const { return setBreakpoint; }
    const DeleteDelegate& getDelegate2() const { return deleteBreakpointDelegate; }

    // Taken as given; duplicates are not checked.
    void addCondition(const std::string& name, const std::string& type, const std::string& description,
                      const std::vector<std::string>& bptTypes);
    const std::vector<BreakpointConditionInfo>& getConditions() const { return conditions; }

    // Null beyond the table or for a free slot.
    BreakpointInfo* getBreakpointInfo(uint64_t bptId)
    {
        return bptId < table.size() && table[bptId].bptId == bptId ? &table[bptId] : nullptr;
    }
    // Removes a used breakpoint through the delete delegate; a refusal is
    // answered and changes nothing.
    NerioErrorCode deleteBreakpoint(uint64_t bptId);
    // Null when the breakpoint has no action.
    const BreakpointAction* getAction(uint64_t bptId) const;

    // Hits reported by the component. The action runs first (a failed one
    // deletes the breakpoint); the event follows unless noCallback.
    void notifyBreakpointHit(uint64_t bptId, uint64_t time, uint64_t pc, uint64_t pcSpaceId);
    void notifyBreakpointHitData(uint64_t bptId, uint64_t time, uint64_t pc, uint64_t pcSpaceId, uint64_t accessAddr,
                                 uint64_t accessSize, const std::string& accessRw, const std::vector<uint64_t>& data);
    void notifyBreakpointHitRegister(uint64_t bptId, uint64_t time, uint64_t pc, uint64_t pcSpaceId,
                                     const std::string& accessRw, const std::vector<uint64_t>& data);
    // The common start of a hit: true when an event has been begun that the
    // caller fills and emits (never when no stream is enabled).
    bool beginBreakpointHit(uint64_t bptId, uint64_t time, uint64_t pc, uint64_t pcSpaceId);
    // The stop delegate when one is installed; otherwise, unless dontStop,
    // simulationTime_stop to the registry through the instance's own
    // adapter (a failure raises).
    void stopAfterHit(BreakpointInfo*& breakpoint, uint64_t value);

    NerioInstance* getInstance() const { return instance; }
    // Null until setEventHandler.
    NerioEventEmitter* getEmitter() const { return emitter.get(); }
    NerioInstanceEvent* getEventHandler() const { return eventHandler; }

private:
    void breakpoint_set(NerioReceivedRequest& request);
    void breakpoint_delete(NerioReceivedRequest& request);
    void breakpoint_getList(NerioReceivedRequest& request);
    void breakpoint_getAdditionalConditions(NerioReceivedRequest& request);
    // Each answers false after sending the error response.
    bool readBreakpoint(NerioReceivedRequest& request, BreakpointInfo& breakpoint, BreakpointAction& action);
    bool checkConditions(NerioReceivedRequest& request, const BreakpointInfo& breakpoint);
    bool checkInterception(NerioReceivedRequest& request, const InterceptionParams& params);
    void subscribeRegistryChanges();
    NerioErrorCode registryChanged(const std::map<std::string, NerioValue>& fields);
    NerioErrorCode performAction(const BreakpointAction& action);
    void runAction(uint64_t bptId);
    // Without an event handler there is nowhere to emit to; without an
    // enabled stream an event would go nowhere.
    bool hasStreams() const;
    // Begins the event on every stream with the four common fields (and
    // DONTSTOP when set); true.
    bool beginHitEvent(uint64_t time, uint64_t pc, uint64_t bptId, const std::string& type, uint64_t pcSpaceId,
                       bool dontStop);
    uint64_t allocateId();
    void freeId(uint64_t bptId);
    void sendError(NerioReceivedRequest& request, NerioErrorCode code, const std::string& message,
                   const std::string& dataJson = std::string());

    NerioInstance* instance = nullptr;
    std::unique_ptr<NerioEventEmitter> emitter;
    NerioInstanceEvent* eventHandler = nullptr;
    std::vector<BreakpointInfo> table;
    std::vector<uint64_t> freeIds;
    std::map<uint64_t, BreakpointAction> actions;
    std::vector<BreakpointConditionInfo> conditions;
    SetDelegate setBreakpoint;
    DeleteDelegate deleteBreakpointDelegate;
    StopDelegate stopBreakpoint;
    NerioLog log;
    bool registrySubscribed = false;
    // The type and rscId of the breakpoint whose hit is being reported, read
    // before its action may delete it.
    uint64_t hitRscId = 0;
};

} // namespace r0main
} // namespace nerio
