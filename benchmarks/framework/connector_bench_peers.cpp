#include "connector_bench_peers.h"

namespace bench {

namespace {

struct VirtualSink : Sink {
    long long sum = 0;
    void take(int value) override { sum += value; }
};

} // namespace

Sink::~Sink() = default;

Sink* makeVirtualSink()
{
    return new VirtualSink();
}

void Implementer::take(int value)
{
    sum += value;
}

void bindOnce(ke::SlaveConnector<void (*)(int)>& slave, Implementer& impl)
{
    slave.bind<&Implementer::take>(&impl);
}

void bindTwice(ke::SlaveConnector<void (*)(int)>& slave, Implementer& first, Implementer& second)
{
    slave.bind<&Implementer::take>(&first);
    slave.bind<&Implementer::take>(&second);
}

void bindPeer(ke::PeerConnector<void (*)(int)>& peer, Implementer& impl)
{
    peer.bind<&Implementer::take>(&impl);
}

} // namespace bench
