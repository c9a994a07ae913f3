#include "framework/component.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

#include "framework/message_handler.h"
#include "framework/runtime_type_name.h"
#include "host/env_vars.h"
#include "host/zv_printf_helper.h"

namespace ke {

namespace {

std::string instanceNameOf(const std::string& name) {
    const size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string hierarchicalNameOf(const std::string& name) {
    std::string result = name;
    const size_t colon = result.rfind(':');
    if (colon != std::string::npos) result[colon] = '.';
    return result;
}

} // namespace

// ---- message streams ----

Component::stream_t::stream_t(Component& owner, int32_t severity)
    : zvostream(256), owner_(owner), severity_(severity) {}

void Component::stream_t::emit(const char* text, size_t length) {
    // `length` counts the terminating zero.
    if (text == nullptr || length <= 1 || text[0] == '\0') return;
    owner_.message(std::string(text, length - 1), severity_);
}

// ---- port discovery ----

const char* Component::internal_t::portMapBehaviourName() { return "$portMap"; }

Component::internal_t::slave_port_t::slave_port_t() {
    addBehaviour(portMapBehaviourName(), portMap);
}

// ---- component ----

Component::Component(const std::string& name, SimulationContext* context)
    : NodeImplWithBase<ComponentBase>(instanceNameOf(name)),
      streams_{std::unique_ptr<stream_t>(new stream_t(*this, FatalError)),
               std::unique_ptr<stream_t>(new stream_t(*this, Error)),
               std::unique_ptr<stream_t>(new stream_t(*this, Warning)),
               std::unique_ptr<stream_t>(new stream_t(*this, Info)),
               std::unique_ptr<stream_t>(new stream_t(*this, Debug))},
      hierarchicalName_(hierarchicalNameOf(name)),
      context_(context),
      fatal(*streams_[0]),
      error(*streams_[1]),
      warning(*streams_[2]),
      info(*streams_[3]),
      debug(*streams_[4]) {
    // Each component answers populateTUVOMap itself and passes it on to its
    // sub-components, so the connector must not also reach theirs.
    control_.populateTUVOMap.setLocal(true);
    control_.populateTUVOMap.bind<&Component::populateTUVOMapBehaviour>(this);
    // Phase calls on "$control" reach the own handlers first, then those of
    // every owned sub-component (joined to childControl_ one by one).
    control_.connect(childControl_);
    publishSlavePort("$control", &control_);

    extraControlPort_.reset(new internal_t::slave_port_t());
    extraControlPort_->portMap.setLocal(true);
    extraControlPort_->portMap.bind<&Component::discoverPorts>(this);
    publishSlavePort("$extra_control_port", extraControlPort_.get());
}

Component::~Component() {
    for (ComponentBase* child : owned_) delete child;
    owned_.clear();
    for (auto& stream : streams_) stream.reset();
    extraControlPort_.reset();
}

std::string Component::getTypeName() const { return runtimeTypeName(typeid(*this)); }

std::string Component::getHierarchicalName() const { return hierarchicalName_; }

Port* Component::findPortArrayElement(const std::string& name, int32_t index) {
    return findPort(elementName(name, index));
}

Port* Component::findPort(const std::string& name) { return ports_.find(*this, name); }

Port* Component::lookupPortArrayElement(const std::string& name, int32_t index) {
    return lookupPort(elementName(name, index));
}

Port* Component::lookupPort(const std::string& name) { return ports_.lookup(name); }

void Component::populateTUVOMap(TUVOMap& map, const std::string& prefix) {
    for (const auto& kv : tuvoInterfaces_) map.emplace(prefix + kv.first, kv.second);
    if (!childControl_.populateTUVOMap.isUnbound()) {
        const std::string name = getName();
        childControl_.populateTUVOMap(map, name.empty() ? prefix : prefix + name + ".");
    }
}

void Component::populateTUVOMapBehaviour(TUVOMap& map, const std::string& prefix) {
    populateTUVOMap(map, prefix);
}

void Component::message(const std::string& text, int severity) {
    if (hasMessageHandler(control_.message)) {
        control_.message(text, severity);
        return;
    }
    printMessage(text, severity);
    if (severity == FatalError) std::abort();
}

void Component::messagef(int severity, const char* format, ...) {
    zv::ZvPrintfHelper helper;
    va_list args;
    va_start(args, format);
    const char* text = helper.vformat(format, args);
    va_end(args);
    message(text ? std::string(text) : std::string(), severity);
}

void Component::addOwnedObject(ComponentBase* child) {
    if (!child) return;
    owned_.push_back(child);
    child->setParent(this);
    childControl_.connect(*child->findPort("$control"));
}

void Component::removeOwnedObject(ComponentBase* child) {
    if (!child) return;
    owned_.erase(std::remove(owned_.begin(), owned_.end(), child), owned_.end());
    childControl_.disconnect(*child->findPort("$control"));
}

bool Component::publishPeerPort(const std::string& name, Port* port) {
    return ports_.publish(*this, name, port);
}
bool Component::publishMasterPort(const std::string& name, Port* port) {
    return publishPeerPort(name, port);
}
bool Component::publishSlavePort(const std::string& name, Port* port) {
    return publishPeerPort(name, port);
}
bool Component::publishPeerPortArrayElement(const std::string& name, Port* port, uint32_t index) {
    return publishPeerPort(elementName(name, index), port);
}
bool Component::publishMasterPortArrayElement(const std::string& name, Port* port,
                                              uint32_t index) {
    return publishPeerPortArrayElement(name, port, index);
}
bool Component::publishSlavePortArrayElement(const std::string& name, Port* port, uint32_t index) {
    return publishPeerPortArrayElement(name, port, index);
}
Port* Component::unpublishPort(const std::string& name) { return ports_.unpublish(name); }
bool Component::unpublishPort(Port* port) { return ports_.unpublish(port); }
void Component::unpublishPortArray(const std::string& name, uint32_t count) {
    ports_.unpublishArray(name, count);
}

std::string Component::tuvoKey(const std::string& suffix) const {
    return suffix.empty() ? getName() : getName() + "." + suffix;
}

void Component::addTUVOInterface(const std::string& suffix, eslapi::CAInterface* object) {
    tuvoInterfaces_.emplace(tuvoKey(suffix), object);
}

eslapi::CAInterface* Component::removeTUVOInterface(const std::string& suffix) {
    const auto it = tuvoInterfaces_.find(tuvoKey(suffix));
    if (it == tuvoInterfaces_.end()) return nullptr;
    eslapi::CAInterface* object = it->second;
    tuvoInterfaces_.erase(it);
    return object;
}

std::string Component::makeChildName(const std::string& child) const {
    return getName() + ":" + child;
}

const PortMap::Map* Component::discoverPorts() {
    if (!ZMEnvironmentVariables::is_env_present("ZM_ENABLE_PORT_DISCOVERY")) return nullptr;
    return &ports_.entries();
}

} // namespace ke
