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
    NerioLog log;
};

} // namespace r0main
} // namespace nerio
