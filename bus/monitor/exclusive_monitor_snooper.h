#pragma once
// The channel handlers through which the exclusive monitor sees bus
// traffic, one set per origin (master id and security state): the
// exclusive snooper judges exclusive loads, far atomics and exclusive
// stores; the non-exclusive snooper watches plain stores and files their
// write channels by downstream page, so that a new claim can revoke the
// claimed range on them.

#include "bus/channel/access_direction.h"
#include "bus/channel/end_point_observer.h"
#include "bus/downstream_request.h"
#include "bus/monitor/exclusive_monitor_impl.h"
#include "framework/fixed_vector.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace pv {

typedef ke::FixedVector<Channel<AccessWrite>*, 2> ExclusiveMonitorChannelList;

// Where an access is at the monitor: the channel's recorded adjustment
// plus its upstream address.
template <class A>
uint64_t monitorPhysicalAddress(const DownstreamRequest<A>& request)
{
    const Channel<A>& channel = *request.channel;
    return channel.addressAdjustment() + channel.upstreamRange().first +
           (request.address - channel.downstreamRange().first);
}

class ExclusiveMonitor::Impl::ExclSnooper : public EndPointObserver<AccessRead>,
                                            public EndPointObserver<AccessWrite>,
                                            public MonitorAttributes {
public:
    ExclSnooper(Impl* impl, const MonitorAttributes& origin) : MonitorAttributes(origin), impl_(impl) {}

    EndPointObserver<AccessRead>* readPart() { return this; }
    EndPointObserver<AccessWrite>* writePart() { return this; }

    // Exclusive loads and far atomics.
    Tx_Result handle(DownstreamRequest<AccessRead>& request) override;
    // Every write here is judged as an exclusive store.
    Tx_Result handle(DownstreamRequest<AccessWrite>& request) override;
    bool wantsAddressAdjustment() const override { return true; }

private:
    Impl* impl_;
};

class ExclusiveMonitor::Impl::NonExclSnooper : public EndPointObserver<AccessWrite>, public MonitorAttributes {
public:
    NonExclSnooper(Impl* impl, const MonitorAttributes& origin) : MonitorAttributes(origin), impl_(impl) {}

    Tx_Result handle(DownstreamRequest<AccessWrite>& request) override;
    // The channel is complete: file it with this origin's snooper.
    void handlerPushed(Channel<AccessWrite>* channel) override;
    bool wantsAddressAdjustment() const override { return true; }

private:
    Impl* impl_;
};

class ExclusiveMonitor::Impl::Snooper : public Channel<AccessWrite>::Observer {
public:
    typedef ke::range_t<uint64_t> Range;

    Snooper(Impl* impl, const MonitorAttributes& origin) : exclusive(impl, origin), nonExclusive(impl, origin) {}
    // Leaves every channel it observes.
    ~Snooper() override;
    Snooper(const Snooper&) = delete;
    Snooper& operator=(const Snooper&) = delete;

    const MonitorAttributes& origin() const { return exclusive; }

    void channelInvalidated(Channel<AccessWrite>* channel) override { channelGone(channel); }
    void channelRemapped(Channel<AccessWrite>* channel, const ChannelRanges& previous) override;
    void channelGone(Channel<AccessWrite>* channel);

    // Files the channel under its downstream base and observes it.
    void addChannel(Channel<AccessWrite>* channel);
    ExclusiveMonitorChannelList* findChannels(uint64_t downstreamBase);
    void revokeAll(ExclusiveMonitorChannelList& list, const Range& range);
    size_t channelCount() const;

    ExclSnooper exclusive;
    NonExclSnooper nonExclusive;

private:
    void removeFrom(uint64_t downstreamBase, Channel<AccessWrite>* channel);

    std::unordered_map<uint64_t, std::unique_ptr<ExclusiveMonitorChannelList>> lists_;
};

} // namespace pv
