#include "bus/mapper/remap_decision_group.h"

#include "bus/channel/channel.h"
#include "bus/mapper/remap_request.h"

#include <cstddef>

namespace pv {

namespace {

template <class A>
class DecisionList;

// One recorded channel. Current: observes its channel. Retired: waits on
// the channel until it has no access in flight.
template <class A>
class Decision : public Channel<A>::Observer, public Channel<A>::DestroyedAndEmptyObserver {
public:
    Decision(DecisionList<A>* owningList, Channel<A>* decided) : list(owningList), channel(decided) {}
    ~Decision() override;

    void channelInvalidated(Channel<A>* gone) override;
    void channelDestroyedAndEmpty(Channel<A>* empty) override;

    void retire();
    bool channelInUse() const
    {
        return (channel != nullptr && channel->isInUse()) || (awaited != nullptr && awaited->isInUse());
    }
    void markInterconnectReset()
    {
        if (channel != nullptr)
            channel->advanceInterconnectReset();
        if (awaited != nullptr)
            awaited->advanceInterconnectReset();
    }
    // Waits on the channel in the retired list.
    void await(Channel<A>* inUse);

    Decision* previous = nullptr;
    Decision* next = nullptr;
    // The chain the decision is linked in (null while in none).
    struct Chain* chain = nullptr;
    DecisionList<A>* list;
    Channel<A>* channel;
    Channel<A>* awaited = nullptr;
};

} // namespace

class RemapDecisionGroup::RemapDecisionGroup_Impl {
public:
    explicit RemapDecisionGroup_Impl(RemapDecisionGroup* handle);
    ~RemapDecisionGroup_Impl();

    void addReference() { ++references; }
    void release()
    {
        if (--references == 0)
            delete this;
    }

    bool isIdle() const;
    void notifyIfIdle()
    {
        if (owner != nullptr && isIdle())
            owner->onIdle();
    }
    void currentDecision();
    void resetDecisions();
    template <class A>
    bool settle(DecisionList<A>& list, Channel<A>* channel, const RemapDecisionKey& key);

    uint32_t references = 1;
    RemapDecisionGroup* owner;
    uint64_t epoch = 0;
    uint64_t generation = 0;
    uint32_t outstandingKeys = 0;
    DecisionList<AccessRead>* reads;
    DecisionList<AccessWrite>* writes;
};

namespace {

// An intrusive doubly linked chain of decisions of one kind.
struct Chain {
    void* first = nullptr;
    void* last = nullptr;
    size_t count = 0;
};

template <class A>
void link(Chain& chain, Decision<A>* decision)
{
    decision->previous = static_cast<Decision<A>*>(chain.last);
    decision->next = nullptr;
    if (chain.last != nullptr)
        static_cast<Decision<A>*>(chain.last)->next = decision;
    else
        chain.first = decision;
    chain.last = decision;
    decision->chain = &chain;
    ++chain.count;
}

template <class A>
void unlink(Decision<A>* decision)
{
    Chain* chain = decision->chain;
    if (chain == nullptr)
        return;
    if (decision->previous != nullptr)
        decision->previous->next = decision->next;
    else
        chain->first = decision->next;
    if (decision->next != nullptr)
        decision->next->previous = decision->previous;
    else
        chain->last = decision->previous;
    decision->previous = decision->next = nullptr;
    decision->chain = nullptr;
    --chain->count;
}

template <class A>
class DecisionList {
public:
    explicit DecisionList(RemapDecisionGroup::RemapDecisionGroup_Impl* impl) : owner(impl) {}
    ~DecisionList()
    {
        deleteAll(retired);
        deleteAll(current);
    }

    Decision<A>* record(Channel<A>* channel)
    {
        Decision<A>* decision = new Decision<A>(this, channel);
        channel->addObserver(decision);
        link(current, decision);
        return decision;
    }
    void recordRetired(Channel<A>* channel)
    {
        if (channel->isInUse())
            record(channel)->retire();
    }
    void retireAll()
    {
        while (current.first != nullptr)
            static_cast<Decision<A>*>(current.first)->retire();
    }
    bool anyChannelInUse() const { return inUse(current) || inUse(retired); }
    void markInterconnectReset()
    {
        for (Chain* chain : {&current, &retired})
            for (Decision<A>* d = static_cast<Decision<A>*>(chain->first); d != nullptr; d = d->next)
                d->markInterconnectReset();
    }
    bool empty() const { return current.count == 0 && retired.count == 0; }

    RemapDecisionGroup::RemapDecisionGroup_Impl* owner;
    Chain current;
    Chain retired;

private:
    static bool inUse(const Chain& chain)
    {
        for (const Decision<A>* d = static_cast<const Decision<A>*>(chain.first); d != nullptr; d = d->next)
            if (d->channelInUse())
                return true;
        return false;
    }
    static void deleteAll(Chain& chain)
    {
        while (chain.first != nullptr)
            delete static_cast<Decision<A>*>(chain.first);
    }
};

template <class A>
Decision<A>::~Decision()
{
    if (channel != nullptr)
        channel->removeObserver(this);
    if (awaited != nullptr)
        awaited->removeDestroyedAndEmptyObserver(this);
    unlink(this);
}

template <class A>
void Decision<A>::await(Channel<A>* inUse)
{
    awaited = inUse;
    inUse->addDestroyedAndEmptyObserver(this);
    link(list->retired, this);
}

template <class A>
void Decision<A>::retire()
{
    unlink(this);
    Channel<A>* decided = channel;
    decided->addReference();
    decided->invalidateExcept(this);
    channel = nullptr;
    if (decided->isInUse()) {
        await(decided);
        decided->release();
    } else {
        decided->release();
        delete this;
    }
}

template <class A>
void Decision<A>::channelInvalidated(Channel<A>* gone)
{
    channel = nullptr;
    unlink(this);
    if (gone->isInUse()) {
        await(gone);
        return;
    }
    RemapDecisionGroup::RemapDecisionGroup_Impl* impl = list->owner;
    impl->addReference();
    impl->notifyIfIdle();
    delete this;
    impl->release();
}

template <class A>
void Decision<A>::channelDestroyedAndEmpty(Channel<A>* /*empty*/)
{
    awaited = nullptr;
    unlink(this);
    RemapDecisionGroup::RemapDecisionGroup_Impl* impl = list->owner;
    impl->addReference();
    impl->notifyIfIdle();
    delete this;
    impl->release();
}

} // namespace

RemapDecisionGroup::RemapDecisionGroup_Impl::RemapDecisionGroup_Impl(RemapDecisionGroup* handle)
    : owner(handle), reads(new DecisionList<AccessRead>(this)), writes(new DecisionList<AccessWrite>(this))
{
}

RemapDecisionGroup::RemapDecisionGroup_Impl::~RemapDecisionGroup_Impl()
{
    delete writes;
    delete reads;
}

bool RemapDecisionGroup::RemapDecisionGroup_Impl::isIdle() const
{
    return reads->empty() && writes->empty() && outstandingKeys == 0;
}

void RemapDecisionGroup::RemapDecisionGroup_Impl::currentDecision()
{
    addReference();
    reads->retireAll();
    writes->retireAll();
    ++generation;
    release();
}

void RemapDecisionGroup::RemapDecisionGroup_Impl::resetDecisions()
{
    addReference();
    reads->markInterconnectReset();
    writes->markInterconnectReset();
    ++epoch;
    currentDecision();
    release();
}

template <class A>
bool RemapDecisionGroup::RemapDecisionGroup_Impl::settle(DecisionList<A>& list, Channel<A>* channel,
                                                         const RemapDecisionKey& key)
{
    --outstandingKeys;
    const bool stale = key.generation != generation;
    if (channel == nullptr) {
        notifyIfIdle();
        return stale;
    }
    if (key.epoch != epoch)
        channel->advanceInterconnectReset();
    if (channel->upstreamRange().isEmpty() || stale) {
        list.recordRetired(channel);
        channel->invalidateAll();
        notifyIfIdle();
    } else {
        list.record(channel);
    }
    return stale;
}

RemapDecisionGroup::RemapDecisionGroup() : impl_(new RemapDecisionGroup_Impl(this)) {}

RemapDecisionGroup::~RemapDecisionGroup()
{
    RemapDecisionGroup_Impl* impl = impl_;
    impl->addReference();
    impl->reads->retireAll();
    impl->writes->retireAll();
    ++impl->generation;
    impl->owner = nullptr;
    --impl->references; // the handle's; the walk's reference keeps it above 0
    impl->release();
}

RemapDecisionKey RemapDecisionGroup::nextDecisionKey()
{
    RemapDecisionKey key;
    key.epoch = impl_->epoch;
    key.generation = impl_->generation;
    ++impl_->outstandingKeys;
    return key;
}

bool RemapDecisionGroup::settleReadDecision(Channel<AccessRead>* channel, const RemapDecisionKey& key)
{
    RemapDecisionGroup_Impl* impl = impl_;
    impl->addReference();
    const bool stale = impl->settle(*impl->reads, channel, key);
    impl->release();
    return stale;
}

bool RemapDecisionGroup::settleWriteDecision(Channel<AccessWrite>* channel, const RemapDecisionKey& key)
{
    RemapDecisionGroup_Impl* impl = impl_;
    impl->addReference();
    const bool stale = impl->settle(*impl->writes, channel, key);
    impl->release();
    return stale;
}

void RemapDecisionGroup::currentDecision() { impl_->currentDecision(); }
void RemapDecisionGroup::resetDecisions() { impl_->resetDecisions(); }
void RemapDecisionGroup::releaseDecisionKey() { --impl_->outstandingKeys; }
bool RemapDecisionGroup::isIdle() const { return impl_->isIdle(); }
bool RemapDecisionGroup::anyChannelInUse() const
{
    return impl_->reads->anyChannelInUse() || impl_->writes->anyChannelInUse();
}
uint64_t RemapDecisionGroup::epoch() const { return impl_->epoch; }
uint64_t RemapDecisionGroup::generation() const { return impl_->generation; }
uint32_t RemapDecisionGroup::outstandingKeys() const { return impl_->outstandingKeys; }
size_t RemapDecisionGroup::currentCount(bool read) const
{
    return read ? impl_->reads->current.count : impl_->writes->current.count;
}
size_t RemapDecisionGroup::retiredCount(bool read) const
{
    return read ? impl_->reads->retired.count : impl_->writes->retired.count;
}

void RemapRequest::attachDecisionGroup(RemapDecisionGroup& group)
{
    decisionGroups.push_back(DecisionEntry{&group, group.nextDecisionKey()});
}

} // namespace pv
