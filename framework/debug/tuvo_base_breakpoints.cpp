// The breakpoint store of TUVOBase. A component that implements breakpoints
// binds them on its user-implementation port and the store is not used;
// otherwise the store checks each request against what the component
// published, keeps it, and tells the debuggers. It watches nothing itself:
// the component reports hits through breakpointHit.
#include "framework/debug/tuvo_base.h"

#include <algorithm>
#include <cstring>

namespace ke {

namespace {

const char* typeName(uint32_t type)
{
    static const char* const names[] = {"PROGRAM", "MEMORY", "REGISTER", "INST_STEP", "PROGRAM_RANGE", "EXCEPTION"};
    return type < sizeof names / sizeof names[0] ? names[type] : "UNKNOWN";
}

bool isProgramType(uint32_t type)
{
    return type == eslapi::TUVO_BPT_PROGRAM || type == eslapi::TUVO_BPT_INST_STEP ||
           type == eslapi::TUVO_BPT_PROGRAM_RANGE;
}

// The address lies in a block of the space (a range wholly in that block).
bool addressInBlocks(const TUVOMemorySpace& space, const eslapi::TUVOBptRequest_t& request)
{
    const uint64_t address = request.address.address;
    for (const TUVOMemoryBlock& block : space.blocks) {
        if (address < block.startAddress || address - block.startAddress >= block.size)
            continue;
        if (request.type != eslapi::TUVO_BPT_PROGRAM_RANGE)
            return true;
        return request.rangeSize <= block.size - (address - block.startAddress);
    }
    return false;
}

} // namespace

uint32_t TUVOBase::allocateBreakpointId()
{
    for (;;) {
        do
            ++lastBreakpointId;
        while (lastBreakpointId == 0 || lastBreakpointId == 0xFFFFFFFF);
        if (findBreakpoint(lastBreakpointId) == nullptr)
            return lastBreakpointId;
    }
}

Breakpoint* TUVOBase::findBreakpoint(uint32_t id)
{
    for (std::vector<Breakpoint>* list : {&programBreakpoints, &registerBreakpoints, &memoryBreakpoints})
        for (Breakpoint& record : *list)
            if (record.id == id)
                return &record;
    return nullptr;
}

void TUVOBase::refreshBreakpointValues()
{
    for (std::vector<Breakpoint>* list : {&programBreakpoints, &registerBreakpoints, &memoryBreakpoints})
        for (Breakpoint& record : *list)
            if (record.request.type == eslapi::TUVO_BPT_MEMORY || record.request.type == eslapi::TUVO_BPT_REGISTER)
                record.currentValue = record.GetCurrentValue(*this);
}

void TUVOBase::endSingleStep()
{
    auto step = std::find_if(programBreakpoints.begin(), programBreakpoints.end(),
                             [this](const Breakpoint& record) { return record.id == stepBreakpointId; });
    if (step != programBreakpoints.end())
        programBreakpoints.erase(step);
    stepBreakpointId = 0xFFFFFFFF;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptSet(eslapi::TUVOBptRequest_t* request, uint32_t* breakpointId)
{
    if (!userImplementation.TUVOBptSet.isUnbound())
        return userImplementation.TUVOBptSet(request, breakpointId);
    if (request == nullptr || breakpointId == nullptr) {
        reportError("TUVOBptSet(): Both pointer arguments 'request' and 'breakpoint_id' must not be 0.\n");
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    }
    *breakpointId = 0;
    const uint32_t type = request->type;
    if (type == eslapi::TUVO_BPT_MEMORY || type == eslapi::TUVO_BPT_REGISTER) {
        if (request->triggerType == 0) {
            reportError("TUVOBptSet(): No trigger type bit set in 'triggerType' for breakpoint of type 'TUVO_BPT_%s'.",
                        typeName(type));
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        }
        if ((request->triggerType & ~7u) != 0) {
            reportError("TUVOBptSet(): Unsupported trigger type bit set in 'triggerType' for breakpoint of type "
                        "'TUVO_BPT_%s'.",
                        typeName(type));
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        }
    }
    if (type >= 6 && type <= 0x7FFF) {
        reportError("TUVOBptSet(): Unknown and unsupported breakpoint type '%u'.", type);
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    }
    if (type == eslapi::TUVO_BPT_EXCEPTION) {
        reportError("TUVOBptSet(): Breakpoint type 'eslapi::TUVO_BPT_EXCEPTION' is not supported.");
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    }
    if (type >= 0x8000) {
        reportError("TUVOBptSet(): There was an attempt to use an unknown user defined breakpoint type in this model.");
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    }
    if ((targetFeatures.supportedBreakpointTypes & (1u << type)) == 0) {
        reportError("TUVOBptSet(): Breakpoints of type 'TUVO_BPT_%s' are not supported in this model.", typeName(type));
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    }
    const uint32_t conditionOperator = request->formalCondition.conditionOperator;
    if (conditionOperator >= 7 && conditionOperator <= 10) {
        reportError("TUVOBptSet(): Unsupported condition operator set in 'formalCondition.conditionOperator'.");
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    }
    if (type != eslapi::TUVO_BPT_REGISTER) {
        if (request->address.memorySpace >= memorySpaces.size()) {
            reportError("TUVOBptSet(): Cannot find memory space requested by breakpoint.");
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        }
        if (!addressInBlocks(memorySpaces[request->address.memorySpace], *request)) {
            reportError("TUVOBptSet(): Breakpoint for invalid address requested.");
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        }
    }
    const bool hasText = request->conditionText[0] != '\0';
    if (hasText && request->formalConditionUsed == 0) {
        reportError("TUVOBptSet(): Free form breakpoint conditions are not supported.");
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    }
    if (!hasText && request->formalConditionUsed == 0) {
        request->formalConditionUsed = 1;
        request->formalCondition.conditionOperator = 0;
    }
    Breakpoint record;
    record.id = allocateBreakpointId();
    record.request = *request;
    const eslapi::TUVOReturn_t stored = storeBreakpoint(record);
    if (stored != eslapi::TUVO_STATUS_OK)
        return stored;
    *breakpointId = record.id;
    callbackObj.refresh(4);
    return eslapi::TUVO_STATUS_OK;
}

// Step 13 of setting: the list by type, and the current value of memory and
// register breakpoints.
eslapi::TUVOReturn_t TUVOBase::storeBreakpoint(Breakpoint& record)
{
    const eslapi::TUVOBptRequest_t& request = record.request;
    if (isProgramType(request.type)) {
        programBreakpoints.push_back(record);
        return eslapi::TUVO_STATUS_OK;
    }
    if (request.type == eslapi::TUVO_BPT_MEMORY) {
        for (uint32_t k = 0; k < targetFeatures.memorySpaceCount; ++k) {
            eslapi::TUVOMemorySpaceInfo_t info;
            std::memset(&info, 0, sizeof info);
            uint32_t got = 0;
            if (TUVOMemGetSpaces(k, 1, &got, &info) != eslapi::TUVO_STATUS_OK || got != 1) {
                reportError("TUVOBptSet(): No memory space with index %u found when querying for memory breakpoint.",
                            request.address.memorySpace);
                return eslapi::TUVO_STATUS_GENERAL_ERROR;
            }
            if (info.memSpaceId != request.address.memorySpace)
                continue;
            // Spaces read their capability flags from the entry at that
            // position; a merged space has none and so takes neither bit.
            const bool own = request.address.memorySpace < memorySpaces.size();
            const bool trigger1 = own && memorySpaces[request.address.memorySpace].bptTrigger1Flag;
            const bool trigger2 = own && memorySpaces[request.address.memorySpace].bptTrigger2Flag;
            if (((request.triggerType & 1) && !trigger1) || ((request.triggerType & 2) && !trigger2))
                return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
            record.valueSize = std::min<uint32_t>(8, (info.bitsPerUnit + 7) / 8);
            record.currentValue = record.GetCurrentValue(*this);
            break;
        }
        memoryBreakpoints.push_back(record);
        return eslapi::TUVO_STATUS_OK;
    }
    // A register breakpoint.
    for (uint32_t k = 0;; ++k) {
        eslapi::TUVORegisterInfo_t info;
        std::memset(&info, 0, sizeof info);
        uint32_t got = 0;
        if (TUVORegGetMap(0xFFFFFFFF, k, 1, &got, &info) != eslapi::TUVO_STATUS_OK || got != 1) {
            reportError("TUVOBptSet(): No register with index %u found when querying registers for register "
                        "breakpoint.",
                        request.registerNumber);
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        }
        if (info.regNumber == request.registerNumber)
            break;
    }
    bool trigger1 = false;
    bool trigger2 = false;
    if (request.registerNumber < registerDescriptions.size()) {
        trigger1 = registerDescriptions[request.registerNumber].bptTrigger1Flag;
        trigger2 = registerDescriptions[request.registerNumber].bptTrigger2Flag;
    }
    if (((request.triggerType & 1) && !trigger1) || ((request.triggerType & 2) && !trigger2))
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    record.currentValue = record.GetCurrentValue(*this);
    registerBreakpoints.push_back(record);
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                              eslapi::TUVOBptDescription_t* breakpoints)
{
    if (actualCount == nullptr) {
        reportError("TUVOBptGetList(): pointer 'actualNumOfBpts' must not be zero.");
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    }
    if (breakpoints == nullptr) {
        reportError("TUVOBptGetList(): pointer 'breakpoints' must not be zero.");
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    }
    *actualCount = 0;
    if (!userImplementation.TUVOBptGetList.isUnbound())
        return userImplementation.TUVOBptGetList(startIndex, desiredCount, actualCount, breakpoints);
    uint32_t number = 0;
    for (const std::vector<Breakpoint>* list : {&programBreakpoints, &registerBreakpoints, &memoryBreakpoints})
        for (const Breakpoint& record : *list) {
            if (*actualCount >= desiredCount)
                return eslapi::TUVO_STATUS_OK;
            if (number++ < startIndex)
                continue;
            breakpoints[*actualCount].id = record.id;
            breakpoints[*actualCount].request = record.request;
            ++*actualCount;
        }
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptRead(uint32_t breakpointId, eslapi::TUVOBptRequest_t* request)
{
    if (!userImplementation.TUVOBptRead.isUnbound())
        return userImplementation.TUVOBptRead(breakpointId, request);
    if (request == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    const Breakpoint* record = findBreakpoint(breakpointId);
    if (record == nullptr)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    *request = record->request;
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptClear(uint32_t breakpointId)
{
    if (!userImplementation.TUVOBptClear.isUnbound())
        return userImplementation.TUVOBptClear(breakpointId);
    std::size_t removed = 0;
    for (std::vector<Breakpoint>* list : {&programBreakpoints, &registerBreakpoints, &memoryBreakpoints}) {
        const auto gone = std::remove_if(list->begin(), list->end(), [breakpointId](const Breakpoint& record) {
            return record.id == breakpointId || (breakpointId == 0xFFFFFFFF && record.request.transient != 0);
        });
        removed += static_cast<std::size_t>(list->end() - gone);
        list->erase(gone, list->end());
    }
    if (removed == 0)
        return eslapi::TUVO_STATUS_GENERAL_ERROR;
    callbackObj.refresh(4);
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptConfigure(uint32_t breakpointId, eslapi::TUVOBptConfigure_t configuration)
{
    if (!userImplementation.TUVOBptConfigure.isUnbound())
        return userImplementation.TUVOBptConfigure(breakpointId, configuration);
    Breakpoint* record = findBreakpoint(breakpointId);
    if (record == nullptr) {
        reportError("TUVOBptConfigure(): No breakpoint with id=%u found.", breakpointId);
        return eslapi::TUVO_STATUS_GENERAL_ERROR;
    }
    record->request.enabled = configuration == 1 ? 1 : 0;
    if (record->request.enabled)
        record->currentValue = record->GetCurrentValue(*this);
    callbackObj.refresh(4);
    return eslapi::TUVO_STATUS_OK;
}

} // namespace ke
