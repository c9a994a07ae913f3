#pragma once
// Peers of the mapper tests: a mapper made by its factory, an owner whose
// "remap" runs a script, a master side that sends requests on fresh
// whole-space channels and keeps them, and a real bus slave below.

#include "bus/access_buffer.h"
#include "bus/bus.h"
#include "bus/channel/channel.h"
#include "bus/channel/remap_context_transaction_generator.h"
#include "bus/downstream_request.h"
#include "bus/mapper/pv_bus_mapper.h"
#include "bus/mapper/pv_bus_mapper_control.h"
#include "bus/mapper/remap_request.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "bus/slave/bus_slave.h"
#include "framework/component_factory.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mappertest {

typedef ke::range_t<uint64_t> Range;

// A mapper of the factory's variant, deleted with the holder.
template <unsigned N, unsigned M>
struct Mapper {
    Mapper(ke::ComponentFactory* factory, const ke::Params& params = ke::Params(),
           ke::SimulationContext* context = nullptr, const std::string& name = "top:mapper")
    {
        component.reset(factory->instantiate(name, context, params));
        factory->release();
        mapper = dynamic_cast<pv::PVBusMapper<N, M>*>(component.get());
    }
    pv::PVBusMapper<N, M>* operator->() const { return mapper; }
    pv::Bus& slavePort(unsigned i = 0) { return mapper->pvbus_s[i]; }
    pv::Bus& masterPort(unsigned j = 0) { return mapper->pvbus_m[j]; }

    std::unique_ptr<ke::ComponentBase> component;
    pv::PVBusMapper<N, M>* mapper = nullptr;
};

// The owner side of "control": "remap" answers what the script says.
struct ScriptedOwner {
    ScriptedOwner() { port.remap.bind<&ScriptedOwner::remap>(this); }
    void attach(pv::PVBusMapperControl& mapperControl) { mapperControl.connect(port); }
    uint32_t remap(pv::RemapRequest& request)
    {
        ++calls;
        lastAddress = request.address;
        lastPageBase = request.pageBase;
        lastGroups = request.decisionGroups.size();
        lastSlavePort = request.slavePortIndex;
        return script ? script(request) : answer;
    }
    pv::PVBusMapperControl port;
    std::function<uint32_t(pv::RemapRequest&)> script;
    uint32_t answer = 0;
    int calls = 0;
    uint64_t lastAddress = 0;
    uint64_t lastPageBase = 0;
    size_t lastGroups = 0;
    int32_t lastSlavePort = -1;
};

// Takes the messages of a component's "$control".
struct MessageSink {
    explicit MessageSink(ke::ComponentBase& component)
    {
        port.message.bind<&MessageSink::onMessage>(this);
        port.connect(*component.findPort("$control"));
    }
    void onMessage(const std::string& text, int severity) { messages.emplace_back(text, severity); }
    ke::KEControlProtocol port;
    std::vector<std::pair<std::string, int>> messages;
};

// The master side of one slave port: each request on a new channel that
// covers the whole address space both ways; the channels are kept.
struct Sender {
    explicit Sender(pv::Bus& slavePort) { port.connect(slavePort); }
    ~Sender()
    {
        for (pv::Channel<pv::AccessRead>* c : reads)
            c->release();
        for (pv::Channel<pv::AccessWrite>* c : writes)
            c->release();
    }

    template <class A>
    pv::Tx_Result send(uint64_t address, pv::AccessBuffer& record, pv::TransactionAttributes attributes = {})
    {
        pv::Channel<A>* channel = new pv::Channel<A>();
        channel->setRanges(Range::whole(), Range::whole());
        channel->setAttributes(attributes);
        keep(channel);
        return again(channel, address, record);
    }
    // A further request on a kept channel: straight to its handlers while
    // it is valid and has some, as a master does, else through the port.
    template <class A>
    pv::Tx_Result again(pv::Channel<A>* channel, uint64_t address, pv::AccessBuffer& record)
    {
        pv::DownstreamRequest<A> request(address, &record, channel);
        if (channel->hasHandler() && channel->upstreamRange().isNotEmpty())
            return channel->handleRequest(request, false);
        return call(request);
    }
    pv::Tx_Result read(uint64_t address, uint32_t* value = nullptr, pv::TransactionAttributes attributes = {})
    {
        pv::AccessBuffer record;
        uint32_t scratch = 0;
        record.data = reinterpret_cast<uint8_t*>(value != nullptr ? value : &scratch);
        record.accessSize = 2;
        record.beatCount = 1;
        return send<pv::AccessRead>(address, record, attributes);
    }
    pv::Tx_Result write(uint64_t address, uint32_t value)
    {
        pv::AccessBuffer record;
        record.data = reinterpret_cast<uint8_t*>(&value);
        record.accessSize = 2;
        record.beatCount = 1;
        return send<pv::AccessWrite>(address, record);
    }
    pv::Channel<pv::AccessRead>* lastRead() const { return reads.back(); }
    pv::Channel<pv::AccessWrite>* lastWrite() const { return writes.back(); }

    pv::Bus port;
    std::vector<pv::Channel<pv::AccessRead>*> reads;
    std::vector<pv::Channel<pv::AccessWrite>*> writes;

private:
    void keep(pv::Channel<pv::AccessRead>* c) { reads.push_back(c); }
    void keep(pv::Channel<pv::AccessWrite>* c) { writes.push_back(c); }
    pv::Tx_Result call(pv::DownstreamRequest<pv::AccessRead>& r) { return port.doReadAccess(&r); }
    pv::Tx_Result call(pv::DownstreamRequest<pv::AccessWrite>& r) { return port.doWriteAccess(&r); }
};

// A real bus slave of memory, 1 MiB, behind a port of the mapper.
struct Memory {
    explicit Memory(const std::string& name = "top.ram", uint64_t size = 0x100000)
        : slave(pv::BusSlave::create(name, nullptr, size, 3))
    {
        slave->control.setAccess(0, size, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    }
    void below(pv::Bus& masterPort) { masterPort.connect(*slave->findPort("pvbus_s")); }
    std::unique_ptr<pv::BusSlave> slave;
};

// Passes every access on through its generator, keeping no grant.
struct PassingIntermediary : pv::RemapTransactionIntermediary {
    pv::Tx_Result* read(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                        pv::RemapContextTransactionGenerator* generator) override
    {
        generator->access(*result, address, *transaction, false);
        return result;
    }
    pv::Tx_Result* write(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                         pv::RemapContextTransactionGenerator* generator) override
    {
        generator->access(*result, address, *transaction, false);
        return result;
    }
};

// One 32-bit beat over `value`.
inline pv::AccessBuffer word(uint32_t* value)
{
    pv::AccessBuffer record;
    record.data = reinterpret_cast<uint8_t*>(value);
    record.accessSize = 2;
    record.beatCount = 1;
    return record;
}

} // namespace mappertest
