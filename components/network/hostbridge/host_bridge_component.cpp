/*
 * Connects the controller's ports to a host back end and to a debug view. The constructor picks
 * and builds the back end, but it is opened only in configure, and a failed open removes it again.
 * From then on frames pass from sendToSlave into the back end's send, while frames from the host
 * bypass this class, the back end calling sendToMaster on the same eth_ port. The state port works
 * in pairs of accesses that share selectedStateItem_: a write selects an item, the next read or
 * write uses it and clears the selection.
 */
#include "components/network/hostbridge/host_bridge_component.h"

#include <ostream>

#include "components/network/hostbridge/host_bridge_component_factory.h"
#include "components/network/hostbridge/link_state.h"
#include "components/network/hostbridge/vep_backend.h"
#include "components/network/hostbridge/vep_tun.h"
#include "components/network/usernet/user_net.h"
#include "framework/params.h"
#include "framework/static_description.h"

HostBridgeComponent::HostBridgeComponent(const std::string& name, ke::SimulationContext* context,
                                         const ke::Params& params, ke::Component* debugOwner)
    : ke::Component(name, context), debugView_(*this, context), debugOwner_(debugOwner)
{
    uint32_t offloadValue = 0;
    params["offload"].getUInt32(offloadValue);
    const int32_t initialOffload = static_cast<int32_t>(offloadValue);
    userNetworking_ = params.getBoolDefault("userNetworking", false);
    interfaceName_ = params.getString("interfaceName", "");

    if (userNetworking_) {
        backend_.reset(new UserNet(context, this, params.getString("userNetSubnet", "172.20.51.0/24"),
                                   params.getString("userNetPorts", ""), params.getString("userNetOptions", ""),
                                   &eth_, initialOffload));
    } else if (!interfaceName_.empty()) {
        backend_.reset(new VEPTun(context, this, interfaceName_, &eth_, initialOffload));
    }

    publishPeerPort("eth", &eth_);
    publishPeerPort("state", &state_);

    // The back end holds a pointer to eth_ for the other direction, so only the controller's side
    // is bound here.
    eth_.sendToSlave.bind<&HostBridgeComponent::sendToSlave>(this);
    state_.getValue.bind<&HostBridgeComponent::getValue>(this);
    state_.setValue.bind<&HostBridgeComponent::setValue>(this);
    getControlPort().configure.bind<&HostBridgeComponent::configure>(this);
    getControlPort().init.bind<&HostBridgeComponent::init>(this);
    getControlPort().terminate.bind<&HostBridgeComponent::terminate>(this);

    eslapi::CAInterface* view = debugView_.ObtainInterface("eslapi.TUVO2", 0, nullptr);
    if (debugOwner_ != nullptr)
        debugOwner_->addTUVOInterface("hostbridge", view);
    else
        addTUVOInterface("", view);
    debugView_.attachParameterTable(HostBridgeComponentFactory::description().instanceInfo(), params);
}

HostBridgeComponent::~HostBridgeComponent()
{
    // The back end points to this component and to eth_, so it goes first, while both still exist.
    // The view is then removed from the same holder and under the same suffix that the constructor
    // chose.
    backend_.reset();
    if (debugOwner_ != nullptr)
        debugOwner_->removeTUVOInterface("hostbridge");
    else
        removeTUVOInterface("");
}

std::string HostBridgeComponent::shortName() const
{
    // For example "board.net.bridge" gives "net.bridge", and a name without a dot is returned
    // whole.
    const std::string name = getHierarchicalName();
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

void HostBridgeComponent::warn(const std::string& text)
{
    warning << shortName() << ": " << text << std::endl;
}

bool HostBridgeComponent::backendReady()
{
    if (backend_)
        return true;
    // A back end was asked for but is gone, dropped by configure or terminate. That is answered
    // without a warning, so frames sent afterwards vanish quietly.
    if (userNetworking_ || !interfaceName_.empty())
        return false;
    if (!warnedNoDevice_) {
        warnedNoDevice_ = true;
        warn("No TAP device is specified");
    }
    return false;
}

void HostBridgeComponent::sendToSlave(EthernetFrame* frame)
{
    if (!backendReady())
        return;
    if (!backend_->send(frame->data, frame->length, nullptr))
        warn("Failed to send ethernet frame, size=" + std::to_string(frame->length));
}

void HostBridgeComponent::setValue(uint64_t value)
{
    // With nothing selected the value is an item number from 1 to 4. Writing 2 and then 5 thus
    // selects Offload and sets it to 5; anything outside the range warns and leaves the selection
    // at 0.
    if (selectedStateItem_ == 0) {
        if (value >= LinkState::Worker && value <= LinkState::MacAddress)
            selectedStateItem_ = static_cast<int32_t>(value);
        else
            warn("Specify invalid state #" + std::to_string(value));
        return;
    }
    const int32_t item = selectedStateItem_;
    // Cleared before any exit below, so that a write that is ignored still completes the pair and
    // the next write selects again.
    selectedStateItem_ = 0;
    if (!backendReady())
        return;
    switch (item) {
    case LinkState::Worker:
        if (value == LinkState::StopWorker)
            backend_->stop();
        else if (value == LinkState::StartWorker)
            backend_->start();
        else
            warn("Ignore setting on state #1");
        break;
    case LinkState::Offload: {
        const int32_t wanted = static_cast<int32_t>(static_cast<uint32_t>(value));
        if (wanted != backend_->offloadValue())
            backend_->setOffload(wanted);
        break;
    }
    default:
        warn("Ignore setting on state #" + std::to_string(item));
        break;
    }
}

uint64_t HostBridgeComponent::getValue()
{
    const bool ready = backendReady();
    const int32_t item = selectedStateItem_;
    // A read ends the pair too. Reading without a selection reaches the default case, which warns
    // and answers 0.
    selectedStateItem_ = 0;
    switch (item) {
    case LinkState::Worker:
        return !ready ? 0 : backend_->isRunning() ? 2 : 1;
    case LinkState::Offload:
        // Going through uint32_t prevents sign extension: a stored -1 reads as 0xffffffff, not as
        // 64 set bits.
        return ready ? static_cast<uint64_t>(static_cast<uint32_t>(backend_->offloadValue())) : 0;
    case LinkState::BackEndValue:
        return ready ? backend_->stateValue3() : 0;
    case LinkState::MacAddress:
        return ready ? backend_->macAddress() : 0;
    default:
        warn("Retrieve invalid state #" + std::to_string(item));
        return 0;
    }
}

void HostBridgeComponent::configure(const ke::Params& params)
{
    // Without its device the back end is useless, so it is destroyed here and backendReady answers
    // false from now on.
    if (backend_ && !backend_->open(params))
        backend_.reset();
}

void HostBridgeComponent::init() { debugView_.declareRegisters(); }

void HostBridgeComponent::terminate()
{
    // Moving leaves backend_ null before the destructor joins the worker, so whatever asks for the
    // back end meanwhile finds none.
    std::unique_ptr<VEPBackend> gone(std::move(backend_));
}

std::string HostBridgeComponent::actualPortsText() const
{
    if (!userNetworking_)
        return "Only valid for user-mode networking";
    // The cast of a null pointer yields null, so after terminate or a failed open the text is
    // empty.
    const UserNet* net = dynamic_cast<const UserNet*>(backend_.get());
    return net != nullptr ? net->actual_ports() : std::string();
}
