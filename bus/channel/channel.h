#pragma once
// The reference-counted path of accesses of one direction to one address
// region. A master keeps the channels it has obtained; the components on
// the path push handlers on it and observe it, so that later accesses go
// straight to its head handler instead of travelling the bus again.
//
// References and uses share one 64-bit word (bits 0-31 references, 32-63
// uses); the channel is destroyed when the word reaches 0. The request
// dispatch is inline: it is the fast path of every cached access.

#include "bus/access_buffer.h"
#include "bus/address_range.h"
#include "bus/channel/bus_master_observer.h"
#include "bus/channel/channel_ranges.h"
#include "bus/channel/reset_generations.h"
#include "bus/channel/type_translation_tables.h"
#include "bus/transaction_attributes.h"
#include "bus/tx_result.h"
#include "framework/fixed_vector.h"

#include <cstddef>
#include <cstdint>

namespace pv {

template <class A>
class DownstreamRequest;

template <class A>
class Channel {
public:
    typedef ke::range_t<uint64_t> Range;

    class Handler {
    public:
        virtual ~Handler() = default;
        virtual Tx_Result handle(DownstreamRequest<A>& request) = 0;
        // A handler was pushed above this one.
        virtual void handlerPushed(Channel* /*channel*/) {}
    };

    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void channelInvalidated(Channel* channel) = 0;
        virtual void channelRemapped(Channel* /*channel*/, const ChannelRanges& /*previous*/) {}
    };

    class DestroyedAndEmptyObserver {
    public:
        virtual ~DestroyedAndEmptyObserver() = default;
        virtual void channelDestroyedAndEmpty(Channel* channel) = 0;
    };

    enum HandlerState : uint32_t {
        Open = 0,        // appended handlers only, or none
        Provisional = 1, // one provisional head; the next push empties the stack
        Pushed = 2,      // a further push replaces the top
    };

    typedef ke::FixedVector<Handler*, 3> HandlerStack;
    typedef ke::FixedVector<Observer*, 8> ObserverList;
    typedef ke::FixedVector<DestroyedAndEmptyObserver*, 1> DestroyedAndEmptyList;
    typedef ke::FixedVector<BusMasterObserver*, 2> RevokeObserverList;

    Channel() = default;
    // Runs the invalidation with nobody exempt, then frees the lists.
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // --- references and uses
    void addReference() { ++counts_; }
    // At 0 the channel is destroyed; answers whether it was.
    bool release()
    {
        if (--counts_ != 0)
            return false;
        destroy();
        return true;
    }
    void acquireUse() { counts_ += useUnit; }
    bool releaseUse()
    {
        counts_ -= useUnit;
        if (counts_ != 0)
            return false;
        destroy();
        return true;
    }
    bool isInUse() const { return (counts_ >> 32) != 0; }
    uint32_t referenceCount() const { return static_cast<uint32_t>(counts_); }
    uint32_t useCount() const { return static_cast<uint32_t>(counts_ >> 32); }

    // --- ranges
    const Range& upstreamRange() const { return ranges_.upstream; }
    const Range& downstreamRange() const { return ranges_.downstream; }
    const ChannelRanges& ranges() const { return ranges_; }
    void setRanges(const Range& upstream, const Range& downstream)
    {
        ranges_.upstream = upstream;
        ranges_.downstream = downstream;
    }
    uint64_t toUpstream(uint64_t address) const
    {
        return address - ranges_.downstream.first + ranges_.upstream.first;
    }
    Range toUpstream(const Range& range) const { return ranges_.toUpstream(range); }
    uint64_t toDownstream(uint64_t address) const
    {
        return ranges_.downstream.first + address - ranges_.upstream.first;
    }
    // Narrows the channel to the part of its downstream range inside `range`
    // and moves range.first to `newBase`, then tells every observer. A
    // channel without upstream range is left alone.
    void remap(const Range& range, uint64_t newBase);

    // --- handler stack
    void pushHandler(Handler* handler);
    bool pushHandlerIfRanged(Handler* handler);
    // Appends without a push: a provisional head is dropped first; the state
    // is otherwise unchanged.
    void appendHandler(Handler* handler);
    // Empties the stack (state Open).
    void clearHandlers()
    {
        handlers_.clear();
        handlerState_ = Open;
    }
    bool hasHandler() const { return handlerState_ != Open; }
    HandlerState handlerState() const { return static_cast<HandlerState>(handlerState_); }
    size_t handlerCount() const { return handlers_.size(); }
    Handler* handlerAt(size_t index) const { return handlers_.at(index); }

    // Makes the channel ready for (re)use: invalidates it, gives it `head`
    // (may be null) as provisional head, the attributes, the whole address
    // space both ways and no type translation. Answers whether the channel
    // was destroyed meanwhile.
    bool prepareForReuse(const TransactionAttributes& attributes, Handler* head);

    // --- observers (duplicates allowed)
    void addObserver(Observer* observer) { observers_.pushBack(observer); }
    void removeObserver(Observer* observer) { observers_.eraseAll(observer); }
    void addDestroyedAndEmptyObserver(DestroyedAndEmptyObserver* observer) { destroyedAndEmpty_.pushBack(observer); }
    void removeDestroyedAndEmptyObserver(DestroyedAndEmptyObserver* observer) { destroyedAndEmpty_.erase(observer); }
    void addRevokeObserver(BusMasterObserver* observer) { revokeObservers_.pushBack(observer); }
    void removeRevokeObserver(BusMasterObserver* observer) { revokeObservers_.erase(observer); }
    size_t observerCount() const { return observers_.liveCount(); }
    size_t destroyedAndEmptyObserverCount() const { return destroyedAndEmpty_.liveCount(); }
    size_t revokeObserverCount() const { return revokeObservers_.liveCount(); }

    // --- invalidation: every observer but `exempt` is told, from the last
    // registered to the first; without a use the destroyed-and-empty
    // observers are told too. Then both ranges are emptied: the channel
    // covers no address and passes no grant. Handler stack, revoke
    // observers and generations stay.
    void invalidateExcept(Observer* exempt);
    void invalidateAll() { invalidateExcept(nullptr); }

    // --- revocation and resets
    // Tells the revoke observers the part of `downstream` this channel
    // covers, in upstream addresses; clears the grant mark when that is the
    // whole channel. Never invalidates.
    void revokeRange(const Range& downstream);
    void reportReset(bool upstream, bool interconnect, bool slave);
    ResetGenerations& resetGenerations() { return generations_; }
    const ResetGenerations& resetGenerations() const { return generations_; }
    void advanceUpstreamReset() { ++generations_.upstream; }
    void advanceInterconnectReset() { ++generations_.interconnect; }
    void advanceSlaveReset() { ++generations_.slave; }

    // --- requests
    // Sends the request to the head handler under a use. A reset generation
    // that moved meanwhile answers RESET_OCCURRED and tells the revoke
    // observers; otherwise, unless `forwarding`, the record's direct-access
    // grant is checked and moved to upstream addresses. The caller holds a
    // reference for the whole call (the request's own does).
    Tx_Result handleRequest(DownstreamRequest<A>& request, bool forwarding);
    void applyDirectAccessResult(AccessBuffer& record);

    const TransactionAttributes& attributes() const { return attributes_; }
    // The live record: a mapper's owner may change it while routing.
    TransactionAttributes* attributesRecord() { return &attributes_; }
    void setAttributes(const TransactionAttributes& attributes) { attributes_ = attributes; }
    bool directAccessGranted() const { return directAccessGranted_ != 0; }
    bool crossGrantAllowed() const { return crossGrantAllowed_ != 0; }
    void disallowCrossGrant() { crossGrantAllowed_ = 0; }
    void recordAddressAdjustment() { addressAdjustment_ = ranges_.downstream.first - ranges_.upstream.first; }
    uint64_t addressAdjustment() const { return addressAdjustment_; }
    const uint8_t* typeTranslation() const { return typeTranslation_; }
    void setTypeTranslation(const uint8_t* table) { typeTranslation_ = table; }
    void setNoSnoopTypeTranslation(bool noMaintenance)
    {
        typeTranslation_ = noMaintenance ? typeTableNoSnoopNoMaintenance : typeTableNoSnoop;
    }

private:
    static constexpr uint64_t useUnit = static_cast<uint64_t>(1) << 32;

    // Deletes the channel (its count reached 0).
    void destroy();

    // The record's grants after a request the head handler answered in a
    // state other than Open, or with a direct-access range (cold part).
    void applyGrant(AccessBuffer& record);
    // handleRequest with the operation code translated meanwhile.
    Tx_Result handleTranslatedRequest(DownstreamRequest<A>& request, bool forwarding);
    // A generation moved during a request: tell the revoke observers;
    // answers RESET_OCCURRED.
    Tx_Result resetDuringRequest(uint64_t generationsBefore);
    void runInvalidation(Observer* exempt);

    ChannelRanges ranges_;
    const uint8_t* typeTranslation_ = nullptr;
    HandlerStack handlers_;
    uint32_t handlerState_ = Open;
    TransactionAttributes attributes_;
    uint64_t counts_ = 1;
    ObserverList observers_;
    DestroyedAndEmptyList destroyedAndEmpty_;
    RevokeObserverList revokeObservers_;
    ResetGenerations generations_;
    uint8_t directAccessGranted_ = 0;
    uint8_t crossGrantAllowed_ = 1;
    uint64_t addressAdjustment_ = 0;
};

template <class A>
inline Tx_Result Channel<A>::handleRequest(DownstreamRequest<A>& request, bool forwarding)
{
    if (typeTranslation_ != nullptr)
        return handleTranslatedRequest(request, forwarding);
    const uint64_t generationsBefore = generations_.word();
    counts_ += useUnit;
    request.nextHandler = 1;
    const Tx_Result status = handlers_.at(0)->handle(request);
    counts_ -= useUnit;
    if (generations_.word() != generationsBefore)
        return resetDuringRequest(generationsBefore);
    if (!forwarding)
        applyDirectAccessResult(*request.record);
    return status;
}

template <class A>
inline void Channel<A>::applyDirectAccessResult(AccessBuffer& record)
{
    if (record.hostRangeFlag == 0 || record.hostRangeLast < record.hostRangeFirst) {
        // No grant: the common case of every plain access.
        record.hostRead = nullptr;
        record.hostWrite = nullptr;
        record.hostRangeFirst = 1;
        record.hostRangeLast = 0;
        record.hostRegion.clear();
        return;
    }
    applyGrant(record);
}

} // namespace pv
