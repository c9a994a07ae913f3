/*
 * Builds a bridge and wires test doubles to its ports, so that a test can play the controller and
 * watch what the bridge does. Frames from the test enter through the fake controller's transmit,
 * and frames from the bridge are copied into its list; messages collect in the sink with their
 * severity. Construction only instantiates and connects: the test itself calls configure and init
 * when it wants those phases.
 */
#pragma once
// One host bridge built through its factory on the fake scheduler, its
// messages captured from "$control", and a fake controller on "eth" and
// "state".

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/network/hostbridge/ethernet_frame.h"
#include "components/network/hostbridge/host_bridge_component.h"
#include "components/network/hostbridge/host_bridge_component_factory.h"
#include "components/network/hostbridge/virtual_ethernet.h"
#include "framework/component_factory.h"
#include "framework/debug/tuvo_interface.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "framework/value_state_port64.h"
#include "tests/framework/fake_environment.h"

namespace bridgetest {

struct MessageSink {
    void onMessage(const std::string& text, int severity) { messages.emplace_back(text, severity); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : messages)
            out.push_back(m.first);
        return out;
    }
    ke::KEControlProtocol port;
    std::vector<std::pair<std::string, int>> messages;
};

// The controller's end of the link.
struct FakeController {
    // The binding keeps a pointer to this object, so it must stay at one address while the port is
    // in use.
    FakeController() { eth.sendToMaster.bind<&FakeController::onFrame>(this); }
    // The bytes are copied, so the list stays valid whatever becomes of the frame after the call.
    void onFrame(EthernetFrame* frame) { frames.emplace_back(frame->data, frame->data + frame->length); }
    // The frame points into the by-value parameter and both end with this call, so a receiver that
    // needs the bytes later must have copied them.
    void transmit(std::vector<uint8_t> bytes)
    {
        EthernetFrame frame(bytes.data(), static_cast<int32_t>(bytes.size()));
        eth.sendToSlave(&frame);
    }
    void set(uint64_t value) { state.setValue(value); }
    uint64_t get() { return state.getValue(); }
    // Writes the number and then reads the same port back, so the answer belongs to that number.
    // The number stays written afterwards.
    uint64_t item(uint64_t number)
    {
        set(number);
        return get();
    }

    VirtualEthernet eth;
    ke::ValueStatePort64 state;
    std::vector<std::vector<uint8_t>> frames;
};

struct BridgeRig {
    explicit BridgeRig(const ke::Params& params, const std::string& name = "a.b:hostbridge",
                       ke::Component* debugOwner = nullptr)
    {
        factory = debugOwner != nullptr ? HostBridgeComponentFactory::create(debugOwner)
                                        : HostBridgeComponentFactory::create();
        // The cast is unchecked and relies on the factory making this exact type. The unique_ptr
        // then owns the component.
        bridge.reset(static_cast<HostBridgeComponent*>(factory->instantiate(name, &env.context, params)));
        sink.port.message.bind<&MessageSink::onMessage>(&sink);
        sink.port.connect(bridge->getControlPort());
        controller.eth.connect(*bridge->findPort("eth"));
        controller.state.connect(*bridge->findPort("state"));
    }
    ~BridgeRig()
    {
        // The bridge goes first, while the factory, the sink and the controller it is connected to
        // still exist. Left to member destruction, it would outlive the factory's release and both
        // of its peers.
        bridge.reset();
        factory->release();
    }
    void configure() { bridge->getControlPort().configure(ke::Params()); }
    void init() { bridge->getControlPort().init(); }
    // The debug view's one text register.
    std::string actualPorts()
    {
        ke::Component::TUVOMap map;
        bridge->populateTUVOMap(map, "");
        // Only the first entry of the map is read, and the two marker texts tell a missing view
        // from an unreadable one.
        if (map.empty())
            return "<no view>";
        zv::TUVOInterface* view = dynamic_cast<zv::TUVOInterface*>(map.begin()->second);
        std::string text;
        if (view == nullptr || view->RegisterReadString(0, text, false) != 0)
            return "<unreadable>";
        return text;
    }

    fakeenv::Environment env;
    ke::ComponentFactory* factory = nullptr;
    std::unique_ptr<HostBridgeComponent> bridge;
    MessageSink sink;
    FakeController controller;
};

} // namespace bridgetest
