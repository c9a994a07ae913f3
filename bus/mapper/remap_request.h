#pragma once
// The question a mapper asks its owner through "remap" for an access that
// has no route yet. The owner answers with a master port number (or
// 0xFFFFFFFE for OK without a slave, anything else not below the port count
// for ABORT) and may first change the page, the attributes and the
// decision's flags, name an intermediary or an extra handler, attach
// decision groups, capture the transaction or answer the access itself.

#include "bus/channel/access_direction.h"
#include "bus/mapper/remap_decision_key.h"
#include "bus/mapper/remap_request_attributes.h"
#include "bus/transaction_attributes.h"
#include "bus/tx_result.h"

#include <cstdint>
#include <vector>

namespace pv {

class AccessBuffer;
class RemapDecisionGroup;
class RemapTransactionIntermediary;
template <class A>
class EndPointObserver;

class RemapRequest : public RemapRequestAttributes {
public:
    struct DecisionEntry {
        RemapDecisionGroup* group;
        RemapDecisionKey key;
    };

    // What captureTransaction shows of the access.
    struct CapturedAccess {
        uint64_t address = 0;
        AccessBuffer* transaction = nullptr;
        TransactionAttributes* attributes = nullptr;
    };

    enum Outcome : int32_t { NoOutcome = 0, Captured = 1, Responded = 2 };

    RemapRequest() = default;
    virtual ~RemapRequest() = default;
    RemapRequest(const RemapRequest&) = delete;
    RemapRequest& operator=(const RemapRequest&) = delete;

    // Routes the access as decided so far and shows it as the downstream
    // side will see it (operation code translated) for the rest of "remap".
    virtual const CapturedAccess* captureTransaction() = 0;
    // Answers the access with `result`; nothing goes downstream and the
    // channel is invalidated.
    virtual void respond(Tx_Result result) = 0;

    // Appends the group with a fresh key (the group counts it as pending).
    void attachDecisionGroup(RemapDecisionGroup& group);
    void keepChannelRangeIfAllowed()
    {
        if (mayKeepChannelRange)
            keepChannelRange = true;
    }
    void requireChannelRemap()
    {
        keepChannelRange = false;
        mayKeepChannelRange = false;
    }
    EndPointObserver<AccessRead>* readHandler() const
    {
        return isRead ? static_cast<EndPointObserver<AccessRead>*>(extraHandler) : nullptr;
    }
    EndPointObserver<AccessWrite>* writeHandler() const
    {
        return isRead ? nullptr : static_cast<EndPointObserver<AccessWrite>*>(extraHandler);
    }
    void setExtraHandler(EndPointObserver<AccessRead>* handler) { extraHandler = handler; }
    void setExtraHandler(EndPointObserver<AccessWrite>* handler) { extraHandler = handler; }

    // The live attribute record of the channel: changes apply downstream.
    TransactionAttributes* channelAttributes = nullptr;
    bool dataless = false;
    bool invalidateChannel = false;
    bool mayKeepChannelRange = true;
    std::vector<DecisionEntry> decisionGroups;
    RemapTransactionIntermediary* intermediary = nullptr;
    // An EndPointObserver of the request's direction (set through
    // setExtraHandler).
    void* extraHandler = nullptr;
    int32_t outcome = NoOutcome;
};

} // namespace pv
