#pragma once
// Small node-owning peers for the topology tests: a master that walks its
// port, a slave that answers probes, a router with several outputs and a
// target without a node.

#include "bus/bus.h"
#include "bus/bus_map_singleton.h"
#include "bus/bus_node.h"
#include "bus/decoder_bus_node.h"
#include "bus/downstream_request.h"
#include "bus/master/master_bus_node.h"
#include "bus/slave/slave_bus_node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bustest {

struct FakeMaster {
    pv::BusLink* discover() { return node.discoverDownstream(port, name.c_str()); }
    pv::MasterBusNode node;
    pv::Bus port;
    std::string name = "top.cpu";
};

struct FakeSlave {
    explicit FakeSlave(std::string instance = "top.ram.bus", uint64_t bytes = 0x10000) : name(std::move(instance)), size(bytes)
    {
        port.doReadAccess.bind<&FakeSlave::doReadAccess>(this);
    }
    pv::Tx_Result doReadAccess(pv::DownstreamRequest<pv::AccessRead>*)
    {
        if (pv::BusMapSingleton::recordHop(&node)) {
            node.size = size;
            node.setName(name.c_str(), true);
            return pv::Tx_Result(1);
        }
        ++accesses;
        return pv::Tx_Result(1);
    }
    pv::SlaveBusNode node;
    pv::Bus port;
    std::string name;
    uint64_t size;
    int accesses = 0;
};

// Walks each output on a probe, as a decoder does.
struct FakeRouter {
    FakeRouter(std::string instance, int count) : name(std::move(instance))
    {
        for (int i = 0; i < count; ++i)
            outputs.emplace_back(new pv::Bus());
        upstream.doReadAccess.bind<&FakeRouter::doReadAccess>(this);
    }
    pv::Tx_Result doReadAccess(pv::DownstreamRequest<pv::AccessRead>* request)
    {
        if (pv::BusMapSingleton::recordHop(&node)) {
            for (auto& out : outputs)
                node.discoverDownstream(*out, name.empty() ? nullptr : name.c_str());
            node.outputs = static_cast<int32_t>(outputs.size());
            node.setName(name.c_str(), false);
            return pv::Tx_Result(1);
        }
        return outputs[0]->doReadAccess(request);
    }
    pv::DecoderBusNode node;
    pv::Bus upstream;
    std::vector<std::unique_ptr<pv::Bus>> outputs;
    std::string name;
};

// A target that owns no node: it answers every read without a hop.
struct NodelessTarget {
    NodelessTarget() { port.doReadAccess.bind<&NodelessTarget::doReadAccess>(this); }
    pv::Tx_Result doReadAccess(pv::DownstreamRequest<pv::AccessRead>*) { return pv::Tx_Result(1); }
    pv::Bus port;
};

class RecordingMapHandler : public pv::BusNode::Handler {
public:
    explicit RecordingMapHandler(bool accepts = false) : accepts_(accepts) {}
    bool handleEvent(uint32_t event, const char* text) override
    {
        events.push_back(event);
        texts.push_back(text != nullptr ? text : "(null)");
        return accepts_;
    }
    std::vector<uint32_t> events;
    std::vector<std::string> texts;

private:
    bool accepts_;
};

} // namespace bustest
