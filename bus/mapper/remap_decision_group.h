#pragma once
// Remembers the channels built on an owner's remap answers, so that one
// call gives them all up when the owner's state changes, and tells answers
// that went stale while their request was still on its way.
//
// Protocol: while answering "remap" the owner attaches its group with a
// fresh key (RemapRequest::attachDecisionGroup); the mapper settles the key
// against the channel the request produced; the owner calls
// currentDecision when its state changes; a mapper calls resetDecisions on
// its own group when its reset is asserted. A channel with an access in
// flight is given up at once but its decision waits until the channel has
// no access left.

#include "bus/channel/access_direction.h"
#include "bus/mapper/remap_decision_key.h"

#include <cstddef>
#include <cstdint>

namespace pv {

template <class A>
class Channel;

class RemapDecisionGroup {
public:
    class RemapDecisionGroup_Impl;

    RemapDecisionGroup();
    // Gives up every current decision and begins a new generation; retired
    // decisions stay with the implementation while an operation holds it.
    virtual ~RemapDecisionGroup();
    RemapDecisionGroup(const RemapDecisionGroup&) = delete;
    RemapDecisionGroup& operator=(const RemapDecisionGroup&) = delete;

    // Called when the group has no decision and no outstanding key left.
    virtual void onIdle() {}

    // The current key; counts one more outstanding key.
    RemapDecisionKey nextDecisionKey();
    // Ends the key's pending state and records the channel under the
    // decision, or gives the channel up when the key is stale or the
    // channel covers nothing. A null channel only gives the key back.
    // Answers whether the key was stale.
    bool settleReadDecision(Channel<AccessRead>* channel, const RemapDecisionKey& key);
    bool settleWriteDecision(Channel<AccessWrite>* channel, const RemapDecisionKey& key);
    // Gives up every channel decided so far; earlier keys become stale.
    void currentDecision();
    // Marks an interconnect reset on every channel of a decision, then as
    // currentDecision; earlier keys are stale on both counts.
    void resetDecisions();
    // Gives a key back without settling it.
    void releaseDecisionKey();
    bool isIdle() const;
    // Some decision's channel (or awaited channel) has an access in flight.
    bool anyChannelInUse() const;

    // State, for the owner and the tests.
    uint64_t epoch() const;
    uint64_t generation() const;
    uint32_t outstandingKeys() const;
    // Current and retired decisions of one direction.
    size_t currentCount(bool read) const;
    size_t retiredCount(bool read) const;

private:
    RemapDecisionGroup_Impl* impl_;
};

} // namespace pv
