#include "bus/channel/channel.h"

#include "bus/channel/access_direction.h"
#include "bus/downstream_request.h"

namespace pv {

namespace {

constexpr uint64_t readPermissionBits = 0x5555555555555555ull;  // even bits
constexpr uint64_t writePermissionBits = 0xAAAAAAAAAAAAAAAAull; // odd bits

} // namespace

template <class A>
Channel<A>::~Channel()
{
    runInvalidation(nullptr);
    revokeObservers_.releaseHeap();
    destroyedAndEmpty_.releaseHeap();
    observers_.releaseHeap();
    handlers_.releaseHeap();
}

template <class A>
void Channel<A>::destroy()
{
    delete this;
}

template <class A>
void Channel<A>::remap(const Range& range, uint64_t newBase)
{
    if (ranges_.upstream.isEmpty())
        return;
    const ChannelRanges previous = ranges_;
    ranges_ = previous.remapped(range, newBase);
    for (Observer* observer : typename ObserverList::Iteration(observers_))
        observer->channelRemapped(this, previous);
}

template <class A>
void Channel<A>::pushHandler(Handler* handler)
{
    if (handlerState_ == Pushed) {
        handlers_.back() = handler;
    } else {
        if (handlerState_ == Provisional)
            handlers_.clear();
        handlers_.pushBack(handler);
        handlerState_ = Pushed;
    }
    for (size_t i = 0; i + 1 < handlers_.size(); ++i)
        handlers_.at(i)->handlerPushed(this);
}

template <class A>
bool Channel<A>::pushHandlerIfRanged(Handler* handler)
{
    if (ranges_.upstream.isEmpty())
        return false;
    pushHandler(handler);
    return true;
}

template <class A>
void Channel<A>::appendHandler(Handler* handler)
{
    if (handlerState_ == Provisional) {
        handlers_.clear();
        handlerState_ = Open;
    }
    handlers_.pushBack(handler);
}

template <class A>
bool Channel<A>::prepareForReuse(const TransactionAttributes& attributes, Handler* head)
{
    addReference();
    runInvalidation(nullptr);
    handlers_.clear();
    handlerState_ = Open;
    if (head != nullptr) {
        handlers_.pushBack(head);
        handlerState_ = Provisional;
    }
    attributes_ = attributes;
    ranges_.upstream = Range::whole();
    ranges_.downstream = Range::whole();
    typeTranslation_ = nullptr;
    return release();
}

template <class A>
void Channel<A>::invalidateExcept(Observer* exempt)
{
    addReference();
    runInvalidation(exempt);
    release();
}

template <class A>
void Channel<A>::runInvalidation(Observer* exempt)
{
    if (exempt != nullptr)
        observers_.eraseAll(exempt);
    const bool inUse = isInUse();
    while (!observers_.empty()) {
        Observer* observer = observers_.back();
        observers_.popBack();
        if (observer != nullptr)
            observer->channelInvalidated(this);
    }
    if (!inUse) {
        while (!destroyedAndEmpty_.empty()) {
            DestroyedAndEmptyObserver* observer = destroyedAndEmpty_.back();
            destroyedAndEmpty_.popBack();
            if (observer != nullptr)
                observer->channelDestroyedAndEmpty(this);
        }
    }
    // An invalid channel covers nothing: a holder that kept it cannot route
    // through it, and a grant of a request still running cannot pass it.
    ranges_.upstream = Range();
    ranges_.downstream = Range();
}

template <class A>
void Channel<A>::revokeRange(const Range& downstream)
{
    if (directAccessGranted_ == 0 || ranges_.upstream.isEmpty())
        return;
    const Range inside = downstream.intersect(ranges_.downstream);
    if (inside.isEmpty())
        return;
    const Range revoked = toUpstream(inside);
    addReference();
    {
        typename RevokeObserverList::Iteration walk(revokeObservers_);
        for (BusMasterObserver* observer : walk)
            observer->revoke(revoked);
        const Range& upstream = ranges_.upstream;
        const bool whole = revoked.isWhole() ||
                           (!upstream.isWhole() && revoked.last - revoked.first == upstream.last - upstream.first);
        if (whole)
            directAccessGranted_ = 0;
    }
    release();
}

template <class A>
void Channel<A>::reportReset(bool upstream, bool interconnect, bool slave)
{
    addReference();
    {
        typename RevokeObserverList::Iteration walk(revokeObservers_);
        for (BusMasterObserver* observer : walk)
            observer->resetOccurred(upstream, interconnect, slave);
    }
    release();
}

template <class A>
Tx_Result Channel<A>::resetDuringRequest(uint64_t generationsBefore)
{
    const ResetGenerations before = ResetGenerations::fromWord(generationsBefore);
    const bool upstream = generations_.upstream != before.upstream;
    const bool interconnect = generations_.interconnect != before.interconnect;
    const bool slave = generations_.slave != before.slave;
    // Both ends reset: nobody is told.
    if (upstream != slave || (interconnect && !upstream && !slave))
        reportReset(upstream, interconnect, slave);
    return Tx_Result(10); // RESET_OCCURRED
}

template <class A>
Tx_Result Channel<A>::handleTranslatedRequest(DownstreamRequest<A>& request, bool forwarding)
{
    const uint64_t generationsBefore = generations_.word();
    AccessBuffer& record = *request.record;
    const uint8_t* const table = typeTranslation_;
    const int32_t code = record.operationCode();
    uint32_t keptResponseBits = 3;
    // A code outside the table is passed on untranslated.
    if (static_cast<uint32_t>(code) < typeTableSize) {
        const uint8_t entry = table[code];
        record.setOperationCode(entry & 0x3F);
        keptResponseBits = entry >> 6;
    }
    counts_ += useUnit;
    request.nextHandler = 1;
    const Tx_Result status = handlers_.at(0)->handle(request);
    counts_ -= useUnit;
    record.setOperationCode(code);
    record.flags &= static_cast<uint8_t>((keptResponseBits << 2) | 0xF3);
    if (generations_.word() != generationsBefore)
        return resetDuringRequest(generationsBefore);
    if (!forwarding)
        applyDirectAccessResult(record);
    return status;
}

template <class A>
void Channel<A>::applyGrant(AccessBuffer& record)
{
    if (handlerState_ == Open) {
        record.hostRead = nullptr;
        record.hostWrite = nullptr;
        record.readResponse = 0;
        record.writeResponse = 0;
        record.hostRangeAnswered = 0;
        record.hostRegion.flags = 0;
        record.hostRangeFirst = 1;
        record.hostRangeLast = 0;
        record.hostRegion.clear();
        return;
    }
    if (crossGrantAllowed_ == 0) {
        const bool rangeValid = record.hostRangeFirst <= record.hostRangeLast;
        if (A::isRead) {
            record.hostWrite = nullptr;
            record.writeResponse = 0;
            record.hostRegion.flags &= readPermissionBits;
            if (record.hostRead == nullptr || !rangeValid)
                record.hostRegion.clear();
        } else {
            record.hostRead = nullptr;
            record.readResponse = 0;
            record.hostRegion.flags &= writePermissionBits;
            if (record.hostWrite == nullptr || !rangeValid)
                record.hostRegion.clear();
        }
    }
    // The grant in upstream addresses.
    const Range granted = record.hostRange();
    const Range inside = granted.intersect(ranges_.downstream);
    if (inside.isNotEmpty()) {
        const uint64_t cut = inside.first - granted.first;
        if (record.hostRead != nullptr)
            record.hostRead += cut;
        if (record.hostWrite != nullptr)
            record.hostWrite += cut;
        record.setHostRange(toUpstream(inside));
    } else {
        record.hostRead = nullptr;
        record.hostWrite = nullptr;
        record.setHostRange(Range());
    }
    record.hostRegion.restrictToRange(ranges_.upstream.first, ranges_.downstream);
    if ((record.hostRead != nullptr || record.hostWrite != nullptr) && record.hostRangeFlag != 0 &&
        record.hostRangeFirst <= record.hostRangeLast)
        directAccessGranted_ = 1;
}

template class Channel<AccessRead>;
template class Channel<AccessWrite>;

} // namespace pv
