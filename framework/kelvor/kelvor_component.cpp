/*
 * Implements what generated components have in common: tables of ports, children and wiring become
 * live objects, and calls on "$control" are carried out for the component and its children. A
 * phase enters through a control... method, goes on to an on... hook, and the hook bodies here
 * pass it to the children. The constructor fills the properties before it reads the MT-domain
 * settings from them. Configure builds the debug side from the bottom up: children first, then
 * this component's adaptor, then the interface map that points at both. Terminate takes these down
 * again. Messages raised while deferring_ is set wait in a queue that init empties.
 */
#include "framework/kelvor/kelvor_component.h"

#include <cstdarg>
#include <cstdlib>
#include <stdexcept>

#include "framework/component_factory.h"
#include "framework/debug/ca_nerio_interface.h"
#include "framework/debug/component_interface_lookup.h"
#include "framework/debug/debug_adaptor_settings.h"
#include "framework/debug/generated_component_tuvo.h"
#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug/tuvo_parameter_proxy.h"
#include "framework/generated_component_factory.h"
#include "framework/instantiate_component.h"
#include "framework/message_handler.h"
#include "framework/mt_domain_check.h"
#include "framework/mt_domain_config.h"
#include "framework/parameter_filter.h"
#include "framework/scheduler_interface.h"
#include "framework/simulation_context.h"
#include "host/bool_text.h"
#include "framework/trace/component_trace.h"
#include "host/zv_printf_helper.h"

namespace {

// The row of a component that was given none.
const ke::DebugAdaptorSettings unnamedAdaptor = {"", "", nullptr};

// Keeps what follows the last colon: "top.sub:cpu" gives "cpu". A name without a colon is kept
// whole.
std::string instanceNameOf(const char* name)
{
    // A std::string must not be built from a null pointer, so a null name becomes the empty text
    // first.
    const std::string text = name == nullptr ? std::string() : std::string(name);
    const size_t colon = text.rfind(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

// Turns only the last colon into a dot, so "top.sub:cpu" gives "top.sub.cpu". That is enough
// because makeChildName puts a single colon after a parent name that has already been through this
// conversion.
std::string hierarchicalNameOf(const char* name)
{
    std::string text = name == nullptr ? std::string() : std::string(name);
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos)
        text[colon] = '.';
    return text;
}

// "child.port[3]" -> child, port, index 3; "port" -> no child. An index is
// -1 when the end names a single port.
struct PortPath {
    std::string child;
    std::string port;
    int64_t index = -1;
};

// Splits at the first dot only, so "a.b.c" is child "a" with port "b.c". Malformed ends throw
// instead of being read loosely: "p[", "p[]", "p[x]", "p[3]q", ".p", "a." and the empty path are
// all refused.
PortPath parsePortPath(const std::string& path)
{
    PortPath result;
    std::string rest = path;
    const size_t dot = rest.find('.');
    if (dot != std::string::npos) {
        result.child = rest.substr(0, dot);
        rest = rest.substr(dot + 1);
    }
    const size_t open = rest.find('[');
    if (open != std::string::npos) {
        const size_t close = rest.find(']', open);
        // A missing "]" gives empty digits, and the test below checks for that first, so close + 1
        // is not evaluated with npos.
        const std::string digits = close == std::string::npos ? std::string() : rest.substr(open + 1, close - open - 1);
        if (digits.empty() || close + 1 != rest.size() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits.size() > 9)
            throw std::invalid_argument("malformed port in the wiring: '" + path + "'");
        // At most nine digits get here, so stoll cannot overflow and the largest index, 999999999,
        // still fits the int32_t that findPortByPath casts it to.
        result.index = std::stoll(digits);
        rest = rest.substr(0, open);
    }
    // The dot test tells ".p", which has an empty child name, from "p", which rightly has no
    // child.
    if (rest.empty() || (dot != std::string::npos && result.child.empty()))
        throw std::invalid_argument("malformed port in the wiring: '" + path + "'");
    result.port = rest;
    return result;
}

} // namespace

// ---- construction ----

KelvorComponent::KelvorComponent(const char* name, ke::SimulationContext* context, const ke::Params& params,
                                 const PropertyEntry* properties, const ke::DebugTable* debugTable)
    : ke::ComponentWithPorts(instanceNameOf(name)),
      simulationContext_(context),
      debugTable_(debugTable),
      parameters_(params),
      nerioInstance_(nullptr, &forgetNerioInstance),
      childPrefix_(getName() + "."),
      hierarchicalName_(hierarchicalNameOf(name)),
      formatter_(new zv::ZvPrintfHelper())
{
    // Each component answers populateTUVOMap itself and passes it on to its
    // children, so the connector must not also reach theirs.
    control_.populateTUVOMap.setLocal(true);
    // Master behaviours a child calls (message, quit, callSimEngine) reach
    // every ancestor's binding and the environment's through this chain.
    control_.connect(childControl_);
    publishSlavePort("$control", &control_);

    // The table ends at a null key. A key that occurs twice keeps the value of its later row.
    for (const PropertyEntry* entry = properties; entry != nullptr && entry->key != nullptr; ++entry) {
        const char* value = entry->value == nullptr ? "" : entry->value;
        // A length other than zero is taken as the exact size, so a value may contain zero bytes.
        // Length zero means the value runs to its terminator.
        properties_[entry->key] =
            entry->length != 0 ? std::string(value, static_cast<size_t>(entry->length)) : std::string(value);
    }

    bindControlBehaviours();
    bindDebugProtocolBehaviours();

    // Every generated component reads its MT-domain properties once; the
    // record has no further use.
    ke::MTDomainConfig config;
    // Needs properties_ filled, since the settings are read from there. A bad setting does not
    // stop the construction; it is remembered until the first reset.
    configureMTDomains(config);
}

void KelvorComponent::bindControlBehaviours()
{
    // The behaviours every generated component answers alike. The phases
    // and queries are local: a call on "$control" must not also reach the
    // children's own bindings through the child-control chain, the phases
    // go to them one by one instead.
    control_.configure.bind<&KelvorComponent::controlConfigure>(this);
    control_.init.bind<&KelvorComponent::controlInit>(this);
    control_.interconnect.bind<&KelvorComponent::controlInterconnect>(this);
    control_.reset.bind<&KelvorComponent::controlReset>(this);
    control_.loadApplicationFile.bind<&KelvorComponent::controlLoadApplicationFile>(this);
    control_.serializeState.bind<&KelvorComponent::controlSerializeState>(this);
    control_.disconnect_.bind<&KelvorComponent::controlDisconnect>(this);
    control_.terminate.bind<&KelvorComponent::controlTerminate>(this);
    control_.populateTUVOMap.bind<&KelvorComponent::controlPopulateTUVOMap>(this);
    control_.step.bind<&KelvorComponent::controlStep>(this);
    control_.getProperty.bind<&KelvorComponent::controlGetProperty>(this);
    control_.bypass.bind<&KelvorComponent::controlBypass>(this);
    control_.run.bind<&KelvorComponent::controlNothing>(this);
    control_.stop.bind<&KelvorComponent::controlNothing>(this);
    control_.idle.bind<&KelvorComponent::controlNothing>(this);
    control_.quit.bind<&KelvorComponent::controlNothing>(this);
    control_.setSimulationEngine.bind<&KelvorComponent::controlSetSimulationEngine>(this);
    control_.message.bindBehaviour(ke::BehaviourCall::make(ke::toDelegateObject(this), &ke::passMessageOn));
    control_.callSimEngine.bind<&KelvorComponent::controlCallSimEngine>(this);

    // The behaviours missing from this list, such as message, quit, run, stop and callSimEngine,
    // are not made local, so calls to them still travel along the connection between control_ and
    // childControl_.
    control_.configure.setLocal(true);
    control_.init.setLocal(true);
    control_.interconnect.setLocal(true);
    control_.reset.setLocal(true);
    control_.loadApplicationFile.setLocal(true);
    control_.serializeState.setLocal(true);
    control_.disconnect_.setLocal(true);
    control_.terminate.setLocal(true);
    control_.populateTUVOMap.setLocal(true);
    control_.step.setLocal(true);
    control_.getProperty.setLocal(true);
}

// The debug adaptor's calls arrive at these bindings once controlConfigure has connected its
// protocol port to tuvoProtocol_.
void KelvorComponent::bindDebugProtocolBehaviours()
{
    tuvoProtocol_.GetProperty.bind<&KelvorComponent::debugGetProperty>(this);
    tuvoProtocol_.GetProperty.setLocal(true);
    tuvoProtocol_.LoadApplicationFile.bind<&KelvorComponent::debugLoadApplicationFile>(this);
    tuvoProtocol_.LoadApplicationFile.setLocal(true);
    tuvoProtocol_.GetApplicationsAndCommandLineParams.bind<&KelvorComponent::debugGetApplications>(this);
    tuvoProtocol_.GetApplicationsAndCommandLineParams.setLocal(true);
}

KelvorComponent::~KelvorComponent()
{
    // The proxies go while their slots still hold the filters they were given. After a terminate
    // both the proxies and the adaptor flag are already cleared, so nothing is deleted twice.
    for (ProxySlot& slot : proxySlots_)
        delete slot.proxy;
    // A tree deleted without a terminate (built for --version, or ended
    // before its start) would keep the adaptor configure made.
    if (ownsConfiguredAdaptor_)
        delete debugAdaptor_;
    formatter_.reset();
    messageQueue_.clear();
}

// ---- names ----

std::string KelvorComponent::getHierarchicalName() const
{
    return hierarchicalName_;
}

// The colon marks where the parent's path ends. The child's constructor takes its instance name
// from behind it and makes its hierarchical name by replacing it with a dot.
std::string KelvorComponent::makeChildName(const std::string& child) const
{
    return hierarchicalName_ + ":" + child;
}

// ---- child control ----

void KelvorComponent::connectChildControl(ke::ComponentBase* child)
{
    // A child without "$control" is reported by findPort; the null port it
    // answers pairs nothing, so the child's phases are skipped.
    ke::Port* control = child->findPort("$control");
    // This shared connection carries calls meant for all children at once, and calls a child makes
    // towards its ancestors.
    childControl_.connect(*control);
    // Phases go to the children one at a time, through a port of their own.
    std::unique_ptr<ke::KEControlProtocol> own(new ke::KEControlProtocol());
    own->connect(*control);
    // Slots stand in the order of connection, and configureChildren follows that order. The name
    // stored here is also the key for the child's sub-parameters, its proxy slot and findChild.
    childSlots_.push_back(ChildSlot{child->getName(), child, std::move(own)});
}

// Must run while the child still exists, because its "$control" port is looked up again. Erasing
// the slot also destroys the private port that carried the child's phases.
void KelvorComponent::disconnectChildControl(ke::ComponentBase* child)
{
    childControl_.disconnect(*child->findPort("$control"));
    for (auto it = childSlots_.begin(); it != childSlots_.end();)
        it = it->component == child ? childSlots_.erase(it) : it + 1;
}

// Builds the component's own map on the first call and copies from it afterwards. The first call
// must therefore come after debugAdaptor_ is made, or the map would keep a null entry for this
// component. An entry already in the caller's map is kept, since emplace does not overwrite.
void KelvorComponent::populateTUVOMap(TUVOMap& map, const std::string& prefix)
{
    // After terminate the adaptors are gone, so a late query adds nothing.
    if (debugObjectsReleased_)
        return;
    if (!debugInterfaceMapBuilt_)
        buildDebugInterfaceMap();
    for (const auto& entry : getTUVOInterfaces())
        map.emplace(prefix + entry.first, entry.second);
}

void KelvorComponent::buildDebugInterfaceMap()
{
    debugInterfaceMapBuilt_ = true;
    TUVOMap& own = tuvoInterfaces();
    own[getName()] = debugAdaptor_;
    for (ChildSlot& slot : childSlots_) {
        // Each child answers into a map of its own with an empty prefix, because makeProxy looks
        // the child up under its plain name.
        TUVOMap answers;
        if (!slot.control->populateTUVOMap.isUnbound())
            slot.control->populateTUVOMap(answers, std::string());
        // In a component "top", a child's answers "cpu" and "cpu.l1" are stored as "top.cpu" and
        // "top.cpu.l1". The parent in turn adds its own prefix, so paths grow one level at a time.
        for (const auto& entry : answers)
            own[childPrefix_ + entry.first] = entry.second;
        if (ProxySlot* proxy = findProxySlot(slot.name))
            makeProxy(*proxy, answers);
    }
}

// Answers null for a child without a filter. The pointer leads into proxySlots_ and must not be
// kept across a call that adds slots.
KelvorComponent::ProxySlot* KelvorComponent::findProxySlot(const std::string& child)
{
    for (ProxySlot& slot : proxySlots_)
        if (slot.child == child)
            return &slot;
    return nullptr;
}

void KelvorComponent::makeProxy(ProxySlot& slot, const TUVOMap& answers)
{
    // Only a child that answered for itself, with an interface that serves
    // the debug interface, gets one; otherwise the slot stays as it is.
    const auto own = answers.find(slot.child);
    // The child enters its own adaptor under its instance name, which is the key searched for
    // here; the entries of its descendants carry a longer path.
    if (own == answers.end() || own->second == nullptr)
        return;
    // The interface map goes on listing the child's own interface; the proxy is stored in the slot
    // alone.
    eslapi::CAInterface* found = own->second->ObtainInterface("eslapi.TUVO2", 0, nullptr);
    if (found != nullptr)
        slot.proxy = makeParameterProxy(static_cast<eslapi::TUVO*>(found), slot.filter.get());
}

// The caller owns the result. For a slot's proxy that is releaseDebugObjects, or the destructor
// when no terminate came.
TUVOParameterProxy* KelvorComponent::makeParameterProxy(eslapi::TUVO* target, const ParameterFilter* filter)
{
    return new TUVOParameterProxy(target, filter);
}

// The index counts child rows that have a filter, not all rows: with rows a (none), b and c (both
// filtered), b is 0 and c is 1. It is not checked against the size.
const ParameterFilter* KelvorComponent::getParameterFilter(std::size_t slot) const
{
    return proxySlots_[slot].filter.get();
}

// Asks all connected children in one call, unlike buildDebugInterfaceMap, which asks them one by
// one. The prefix given is used only when the component has no name; otherwise the children get
// its name and a dot.
void KelvorComponent::populateChildrenTUVOMap(TUVOMap& map, const std::string& prefix)
{
    if (childControl_.populateTUVOMap.isUnbound())
        return;
    const std::string name = getName();
    childControl_.populateTUVOMap(map, name.empty() ? prefix : name + ".");
}

// ---- messages ----

bool KelvorComponent::hasMessageHandler()
{
    return ke::hasMessageHandler(control_.message);
}

void KelvorComponent::deliver(const MessageRecord& record)
{
    control_.message(record.text, record.severity);
}

void KelvorComponent::printRecord(const MessageRecord& record)
{
    ke::printMessage(record.text, record.severity);
}

// Three outcomes: handed to the handler, printed, or queued while deferring_ is set. A fatal error
// is never queued: without a handler, or while still deferring, it ends the process here.
void KelvorComponent::message(const std::string& text, int severity)
{
    if (!deferring_ && hasMessageHandler()) {
        // Records still waiting go out first, so the handler sees messages in the order they were
        // raised.
        deliverQueue(false);
        control_.message(text, severity);
        return;
    }
    if (severity == FatalError) {
        // The queue would be lost in the abort, so it is forced out even while deferring, and
        // before the fatal text to keep the order.
        flushMessagesToConsole(true);
        ke::printMessage(text, FatalError);
        std::abort();
    }
    if (!deferring_) {
        // Nothing takes it: printed, as a hand-written component does.
        printRecord(MessageRecord{text, severity});
        return;
    }
    messageQueue_.push_back(MessageRecord{text, severity});
}

void KelvorComponent::messagef(int severity, const char* format, ...)
{
    formatter_->reset();
    va_list args;
    va_start(args, format);
    // The formatter is shared by all calls, so the result is held in a local string before message
    // runs. A handler that calls messagef itself cannot change this text.
    const std::string text = formatter_->vformat(format, args);
    va_end(args);
    message(text, severity);
}

void KelvorComponent::flushMessages()
{
    // Cleared before the delivery, so a message raised by a handler meanwhile goes straight out
    // instead of into the queue.
    deferring_ = false;
    deliverQueue(false);
}

void KelvorComponent::flushMessagesToConsole(bool print)
{
    // Without print, a queue that is still being held stays held; with print it is emptied
    // regardless.
    if (!print && deferring_)
        return;
    deliverQueue(print);
}

void KelvorComponent::deliverQueue(bool print)
{
    std::vector<MessageRecord> queued;
    // The queue is emptied before the loop starts. A handler may raise a message of its own, which
    // enters deliverQueue again; it then finds no old records to deliver twice, and the vector
    // being walked does not change.
    queued.swap(messageQueue_);
    // A record that no handler takes is printed rather than lost.
    for (const MessageRecord& record : queued) {
        // Asked anew for each record, since a handler can change the bindings while it runs.
        const bool delivered = hasMessageHandler();
        if (delivered)
            deliver(record);
        // With print set, a record that was delivered is printed as well, so a warning appears in
        // both places.
        if ((print || !delivered) && record.severity != FatalError)
            printRecord(record);
    }
}

// ---- configuration ----

void KelvorComponent::configureMTDomains(ke::MTDomainConfig& config)
{
    const std::string report = ke::readMTDomainConfig(properties_, parameters_, hierarchicalName_ + ": ", config);
    if (config.error) {
        message(report, Error);
        // Construction goes on after the report, so other errors can still surface. controlReset
        // turns this flag into a fatal error.
        configurationError_ = true;
    }
}

void KelvorComponent::serialize(const char*, cp::SerializationInterface*)
{
    messagef(Error, "%s : component needs serialization, but it hasn't been implemented yet!\n", getName().c_str());
}

// ---- debug interface ----

eslapi::TUVO* KelvorComponent::getTUVO()
{
    // There is no adaptor before configure or after terminate, so callers must expect null.
    if (debugAdaptor_ == nullptr)
        return nullptr;
    return static_cast<eslapi::TUVO*>(debugAdaptor_->ObtainInterface("eslapi.STUVO2", 0, nullptr));
}

void KelvorComponent::registerTraceSource(ke::EventSourceBase* source)
{
    // A source offered while there is no adaptor is dropped without a report, so sources have to
    // be registered between configure and terminate.
    if (debugAdaptor_ == nullptr)
        return;
    ke::ComponentTrace* trace =
        static_cast<ke::ComponentTrace*>(debugAdaptor_->ObtainInterface("ke.ComponentTrace", 0, nullptr));
    if (trace != nullptr)
        trace->registerEventSource(source);
}

void KelvorComponent::simShutdown()
{
    if (!tuvoProtocol_.simShutdown.isUnbound())
        tuvoProtocol_.simShutdown();
}

void KelvorComponent::tuvoRefresh(int reason)
{
    if (!tuvoProtocol_.tuvoRefresh.isUnbound())
        tuvoProtocol_.tuvoRefresh(static_cast<uint32_t>(reason));
}

void KelvorComponent::setNerioInstance(nerio::r0main::NerioInstance* instance,
                                       void (*destroy)(nerio::r0main::NerioInstance*))
{
    nerioInstance_ = std::unique_ptr<nerio::r0main::NerioInstance, void (*)(nerio::r0main::NerioInstance*)>(
        instance, destroy != nullptr ? destroy : &forgetNerioInstance);
}

// Appends the component's own parameter rows to parameterDescriptions_, where child values bound
// to a parent parameter look up type, default and range. It must run before createChildren if the
// child table has such values.
void KelvorComponent::takeParameterDescriptions(ke::ComponentFactory* (*getFactory)())
{
    ke::ComponentFactory* factory = getFactory == nullptr ? nullptr : getFactory();
    if (factory == nullptr)
        return;
    // Releases the factory on each way out below, also when an insert throws. The rows have been
    // copied by then.
    struct Release {
        ke::ComponentFactory* factory;
        ~Release() { factory->release(); }
    } release{factory};
    // A generated factory answers its own rows without describing its
    // children, which every construction would otherwise repeat (and
    // whose filtered copies live to the end of the process).
    if (auto* generated = dynamic_cast<ke::GeneratedComponentFactoryBase*>(factory)) {
        if (generated->ownParameters() != nullptr)
            parameterDescriptions_.insert(parameterDescriptions_.end(), generated->ownParameters(),
                                          generated->ownParameters() + generated->ownParameterCount());
        return;
    }
    // The empty instance name asks for the component itself rather than one of its children.
    const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
    if (own == nullptr || own->parameters == nullptr)
        return;
    parameterDescriptions_.insert(parameterDescriptions_.end(), own->parameters,
                                  own->parameters + own->parameterCount);
}

// ---- environment ----

void KelvorComponent::obtainSchedulerInterface()
{
    // Looked up once and then kept. A failed lookup leaves null, and the next call tries again.
    if (schedulerInterface_ != nullptr || simulationContext_ == nullptr)
        return;
    typedef ke::v1_scheduler::SchedulerInterfaceForComponents Scheduler;
    schedulerInterface_ = static_cast<Scheduler*>(ke::getComponentInterface(
        simulationContext_->getGlobalInterface(), "scheduler", Scheduler::IFNAME, Scheduler::IFREVISION, nullptr,
        nullptr));
}

// ---- steering the simulation ----

void KelvorComponent::haltSimulation()
{
    if (debugAdaptor_ != nullptr)
        debugAdaptor_->stopSimulation();
}

bool KelvorComponent::isSimulationRunning()
{
    if (debugAdaptor_ == nullptr)
        return false;
    // Starts at zero so that a call which leaves the mode untouched reads as not running.
    uint32_t mode = 0;
    debugAdaptor_->TUVOExecGetMode(&mode);
    return mode != 0;
}

void KelvorComponent::resetSimulation(uint32_t level)
{
    if (debugAdaptor_ != nullptr)
        debugAdaptor_->TUVOExecReset(level);
}

void KelvorComponent::runSimulation()
{
    if (debugAdaptor_ != nullptr)
        debugAdaptor_->TUVOExecContinue();
}

void KelvorComponent::shutdownSimulation() { tuvoProtocol_.simShutdown(); }

nerio::r0main::NerioConnectionInterface* KelvorComponent::getNerioConnectionInterface(ke::SimulationContext* context)
{
    return context == nullptr ? nullptr : ke::getNerioConnectionInterface(context->getGlobalInterface());
}

eslapi::CAInterface* KelvorComponent::getGlobalInterfaceFromEngine()
{
    if (simulationContext_ == nullptr)
        return nullptr;
    ke::ComponentBase* engine = simulationContext_->getSimulationEngine();
    if (engine == nullptr)
        return nullptr;
    // A temporary port, connected just for this one question. An engine that does not bind
    // getGlobalInterface gives null.
    ke::SimExecutionControlProtocolKelvor port;
    port.connect(*engine->findPort("simExec"));
    if (port.getGlobalInterface.isUnbound())
        return nullptr;
    return port.getGlobalInterface();
}

// ---- tables ----

void KelvorComponent::publishPorts(const PortEntry* table)
{
    for (const PortEntry* entry = table; entry != nullptr && entry->name != nullptr; ++entry) {
        // Count 0 means a single port, not an empty row. Count 1 publishes an array of one
        // element, which the wiring must address as "name[0]".
        if (entry->count == 0) {
            ke::Port* port = entry->element(entry->ports, 0);
            if (entry->direction == MasterPort)
                publishMasterPort(entry->name, port);
            else
                publishSlavePort(entry->name, port);
            continue;
        }
        for (uint32_t i = 0; i < entry->count; ++i) {
            ke::Port* port = entry->element(entry->ports, i);
            if (entry->direction == MasterPort)
                publishMasterPortArrayElement(entry->name, port, i);
            else
                publishSlavePortArrayElement(entry->name, port, i);
        }
    }
}

// Works in passes over the same table: filters, then factories, then children in row order. A row
// without a factory is thus reported before any child exists.
void KelvorComponent::createChildren(const ChildEntry* table)
{
    struct Factory {
        ke::ComponentFactory* (*getFactory)();
        ke::ComponentFactory* factory;
    };
    // One factory per accessor, all obtained before the first child is made
    // and released in the order obtained, also when a constructor throws.
    struct Factories {
        std::vector<Factory> list;
        ~Factories()
        {
            for (const Factory& f : list)
                if (f.factory != nullptr)
                    f.factory->release();
        }
        const Factory* find(ke::ComponentFactory* (*getFactory)()) const
        {
            // The result points into list, so it is valid until the next push_back. The last pass
            // can use it because no factory is added by then.
            for (const Factory& f : list)
                if (f.getFactory == getFactory)
                    return &f;
            return nullptr;
        }
    } factories;

    // The filters (each with its empty proxy slot) before the first child.
    for (const ChildEntry* entry = table; entry != nullptr && entry->name != nullptr; ++entry)
        if (entry->makeFilter != nullptr)
            proxySlots_.push_back(
                ProxySlot{entry->name, std::unique_ptr<ParameterFilter>(entry->makeFilter()), nullptr});
    for (const ChildEntry* entry = table; entry != nullptr && entry->name != nullptr; ++entry) {
        if (entry->getFactory == nullptr)
            throw std::invalid_argument(hierarchicalName_ + ": child '" + entry->name + "' has no factory");
        if (factories.find(entry->getFactory) == nullptr) {
            // The row is stored before the factory is obtained. If push_back throws there is no
            // factory to lose, and if the accessor throws the destructor skips the null entry.
            factories.list.push_back(Factory{entry->getFactory, nullptr});
            factories.list.back().factory = entry->getFactory();
        }
    }
    for (const ChildEntry* entry = table; entry != nullptr && entry->name != nullptr; ++entry) {
        // Start from what was given for this child, then apply the rows in order. For a key with
        // two rows the later one is written over the earlier, except that a filter default gives
        // way to a value already present.
        ke::Params parameters = childParameters(entry->name);
        const ParameterFilter* filter = findChildFilter(entry->name);
        for (const ChildValue* v = entry->values; v != nullptr && v->key != nullptr; ++v)
            writeChildValue(parameters, *v, filter);
        addChild(entry->name, factories.find(entry->getFactory)->factory, parameters);
    }
}

const ParameterFilter* KelvorComponent::findChildFilter(const std::string& name) const
{
    for (const ProxySlot& slot : proxySlots_)
        if (slot.child == name)
            return slot.filter.get();
    return nullptr;
}

// Puts one table row into the child's parameters. The source decides where the value comes from
// and the form decides the type it is written as; only Constant rows reach the last switch.
void KelvorComponent::writeChildValue(ke::Params& parameters, const ChildValue& value,
                                      const ParameterFilter* filter) const
{
    ke::Params::Entry entry = parameters[value.key];
    switch (value.source) {
    case ke::ChildValueSource::FilterDefault:
        // The filter's fixed value is a fallback: a value already given for the key stays, and a
        // child without a filter gets nothing written.
        if (filter != nullptr) {
            std::string given;
            if (!parameters.get(value.key, given))
                filter->applyFixedValue(entry, value.key);
        }
        return;
    case ke::ChildValueSource::Constant:
        break;
    case ke::ChildValueSource::Derived: {
        const int64_t derived = derivedChildValue(value.text == nullptr ? "" : value.text);
        // The form matters for negative results: -1 becomes 18446744073709551615 as U64, stays -1
        // as Signed, is true as Bool and "-1" as Text.
        switch (value.form) {
        case ke::ChildValueForm::U64:
            entry = static_cast<unsigned long long>(derived);
            return;
        case ke::ChildValueForm::Signed:
            entry = static_cast<long long>(derived);
            return;
        case ke::ChildValueForm::Bool:
            entry = derived != 0;
            return;
        case ke::ChildValueForm::Text:
            entry = std::to_string(derived);
            return;
        }
        return;
    }
    case ke::ChildValueSource::ParentParameter: {
        const eslapi::TUVOParameterInfo_t* own = nullptr;
        // The search runs to the end, so with two rows of one name the later one counts. A row
        // with this source must have a text, as it is the parameter's name.
        for (const eslapi::TUVOParameterInfo_t& d : parameterDescriptions_)
            if (value.text == std::string(d.name))
                own = &d;
        if (own == nullptr)
            throw std::invalid_argument(hierarchicalName_ + ": a child value is bound to '" + value.text +
                                        "', which is no parameter of the component");
        // A boolean of the parent's given to the child as a number is 1 or 0.
        if (own->dataType == eslapi::TUVO_PARAM_BOOL && (value.form == ke::ChildValueForm::U64 ||
                                                          value.form == ke::ChildValueForm::Signed)) {
            // Handled apart from the numbers below because a boolean's default is read from its
            // text, not from defaultValue.
            const bool set = parameters_.getBoolDefault(own->name, ke::stringToBool(own->defaultText));
            if (value.form == ke::ChildValueForm::Signed)
                entry = static_cast<long long>(set ? 1 : 0);
            else
                entry = static_cast<unsigned long long>(set ? 1 : 0);
            return;
        }
        switch (value.form) {
        case ke::ChildValueForm::Text:
            entry = parameters_.getString(own->name, own->defaultText);
            return;
        case ke::ChildValueForm::Bool:
            entry = parameters_.getBoolDefault(own->name, ke::stringToBool(own->defaultText));
            return;
        case ke::ChildValueForm::U64:
            // Default and limits are those of the parent's parameter, not of the child's.
            entry = static_cast<unsigned long long>(
                parameters_.getIntInRange(own->name, own->defaultValue, own->minValue, own->maxValue));
            return;
        case ke::ChildValueForm::Signed:
            entry = static_cast<long long>(
                parameters_.getIntInRange(own->name, own->defaultValue, own->minValue, own->maxValue));
            return;
        }
        return;
    }
    }
    switch (value.form) {
    case ke::ChildValueForm::U64:
        entry = static_cast<unsigned long long>(value.number);
        break;
    case ke::ChildValueForm::Signed:
        entry = static_cast<long long>(value.number);
        break;
    case ke::ChildValueForm::Bool:
        entry = value.number != 0;
        break;
    case ke::ChildValueForm::Text:
        entry = value.text == nullptr ? "" : value.text;
        break;
    }
}

// This body refuses every setting, so through it a Derived row ends createChildren with an
// exception that names the component and the setting.
int64_t KelvorComponent::derivedChildValue(const std::string& setting) const
{
    throw std::invalid_argument(hierarchicalName_ + ": a child value is derived from '" + setting +
                                "', which the component does not compute");
}

ke::ComponentBase* KelvorComponent::addChild(const std::string& name, ke::ComponentFactory* factory,
                                             const ke::Params& parameters)
{
    ke::ComponentBase* child =
        ke::instantiateComponent(factory, makeChildName(name), simulationContext_, parameters);
    // Checked before addSubcomponent, so a null child never enters the tree.
    if (child == nullptr)
        throw std::runtime_error(hierarchicalName_ + ": the factory of child '" + name + "' created nothing");
    addSubcomponent(child);
    return child;
}

ke::ComponentBase* KelvorComponent::findChild(const std::string& name) const
{
    // Searches the connected children, so a child is unknown here until connectChildControl has
    // run for it.
    for (const ChildSlot& slot : childSlots_)
        if (slot.name == name)
            return slot.component;
    return nullptr;
}

ke::Port* KelvorComponent::findPortByPath(const std::string& path)
{
    const PortPath parsed = parsePortPath(path);
    // Internal ports are tried before published ones, and kind and range must fit too. With an
    // internal "bus" of count 4, "bus[3]" is found here, while "bus" and "bus[4]" go on to the
    // component's published ports.
    if (parsed.child.empty())
        for (const PortEntry* e = internalPorts_; e != nullptr && e->name != nullptr; ++e)
            if (parsed.port == e->name && (e->count == 0 ? parsed.index < 0 : parsed.index >= 0))
                if (e->count == 0 || parsed.index < static_cast<int64_t>(e->count))
                    return e->element(e->ports, e->count == 0 ? 0 : static_cast<uint32_t>(parsed.index));
    ke::ComponentBase* owner = this;
    if (!parsed.child.empty()) {
        owner = findChild(parsed.child);
        if (owner == nullptr)
            throw std::invalid_argument(hierarchicalName_ + ": the wiring names no child '" + parsed.child +
                                        "' ('" + path + "')");
    }
    return parsed.index < 0 ? owner->findPort(parsed.port)
                            : owner->findPortArrayElement(parsed.port, static_cast<int32_t>(parsed.index));
}

void KelvorComponent::connectPorts(const std::string& source, const std::string& target, uint32_t count)
{
    const PortPath from = parsePortPath(source);
    const PortPath to = parsePortPath(target);
    // A count of 0 and a count of 1 both make one connection.
    const uint32_t n = count == 0 ? 1 : count;
    for (uint32_t i = 0; i < n; ++i) {
        // Steps an end only if it has an index: "a.irq[2]" to "b.in[8]" with count 3 joins irq[2]
        // to irq[4] with in[8] to in[10]. An end without an index names the same port each time,
        // which joins one port to several.
        auto stepped = [i](const PortPath& p) {
            if (p.index < 0)
                return (p.child.empty() ? p.port : p.child + "." + p.port);
            return (p.child.empty() ? p.port : p.child + "." + p.port) + "[" + std::to_string(p.index + i) + "]";
        };
        // The target is looked up first, then the source, which connects.
        ke::Port* targetPort = findPortByPath(stepped(to));
        ke::Port* sourcePort = findPortByPath(stepped(from));
        sourcePort->connect(*targetPort);
    }
}

void KelvorComponent::wirePorts(const Connection* table)
{
    for (const Connection* entry = table; entry != nullptr && entry->source != nullptr; ++entry) {
        if (entry->range)
            mapAddressRange(*entry);
        else
            connectPorts(entry->source, entry->target == nullptr ? "" : entry->target, entry->count);
    }
}

void KelvorComponent::mapAddressRange(const Connection& row)
{
    // The component must have set both the port and the call before wirePorts meets a range row.
    if (addressMapPort_ == nullptr || mapRangeCall_ == nullptr)
        throw std::logic_error(hierarchicalName_ + ": an address range is wired without an address-map port");
    // One port serves all range rows, so it is named and given its parent on first use only.
    if (!addressMapPortNamed_) {
        addressMapPort_->setName("tmp_addressmap_control");
        addressMapPort_->setParent(this);
        addressMapPortNamed_ = true;
    }
    // The source of a range row is just a child's name: "decoder" leads to
    // "decoder.pvbus_m_range".
    ke::Port* control = findPortByPath(std::string(row.source) + ".pvbus_m_range");
    addressMapPort_->connect(*control);
    // The call goes through the connection made just above and answers the port that stands for
    // this range, which is then joined to the target.
    ke::Port* mapped = mapRangeCall_(*addressMapPort_, row.first, row.last, row.targetFirst, row.targetLast);
    ke::Port* target = findPortByPath(row.target == nullptr ? "" : row.target);
    if (mapped != nullptr)
        mapped->connect(*target);
    // Undone after each row, otherwise the next row's call would also reach this child.
    addressMapPort_->disconnect(*control);
}

// ---- phases ----

void KelvorComponent::configureChildren(const ke::Params& params)
{
    for (std::size_t i = 0; i < childSlots_.size(); ++i) {
        // The reference is to the port the slot owns, not to the slot, so it stays valid even if
        // the vector grows during the call. Each child receives just the parameters filed under
        // its own name.
        ke::KEControlProtocol& control = *childSlots_[i].control;
        if (!control.configure.isUnbound())
            control.configure(params.getSubParams(childSlots_[i].name));
    }
}

// These bodies are what carries a phase further down the tree. A class that supplies its own must
// call the matching ...Children method, or its children miss the phase.
void KelvorComponent::onConfigure(const ke::Params& params) { configureChildren(params); }
void KelvorComponent::onInit() { initChildren(); }
void KelvorComponent::onInterconnect() { interconnectChildren(); }
void KelvorComponent::onReset(int level) { resetChildren(level); }
void KelvorComponent::onLoadApplicationFile(const std::string& file) { loadApplicationFileOnChildren(file); }
void KelvorComponent::onDisconnect() { disconnectChildren(); }
void KelvorComponent::onTerminate() { terminateChildren(); }
void KelvorComponent::onStep() { stepChildren(); }
void KelvorComponent::resetResources() {}

void KelvorComponent::releaseDebugObjects()
{
    // Pointers and the ownership flag are cleared along with the deletes, so a second call, or the
    // destructor afterwards, finds nothing left to delete.
    for (ProxySlot& slot : proxySlots_) {
        delete slot.proxy;
        slot.proxy = nullptr;
    }
    delete debugAdaptor_;
    debugAdaptor_ = nullptr;
    ownsConfiguredAdaptor_ = false;
}

void KelvorComponent::controlConfigure(const ke::Params& params)
{
    // The children first, so that every adaptor and map below exists before
    // this component's own.
    onConfigure(params);
    // A second configure keeps the adaptor, its tables and the map.
    if (debugAdaptor_ != nullptr)
        return;
    ke::ComponentBase* engine = simulationContext_ != nullptr ? simulationContext_->getSimulationEngine() : nullptr;
    debugAdaptor_ = new ke::GeneratedComponentTUVO(this, engine,
                                                   adaptorSettings_ != nullptr ? *adaptorSettings_ : unnamedAdaptor,
                                                   extendedTargetFeaturesRegisterId());
    ownsConfiguredAdaptor_ = true;
    // The tables are declared before the protocol is connected and before the map makes the
    // adaptor reachable by name.
    declareDebugTables();
    debugAdaptor_->tuvoProtocol.connect(tuvoProtocol_);
    // Only the map this fills lasts.
    TUVOMap scratch;
    populateTUVOMap(scratch, std::string());
    debugAdaptor_->markRegisterMapStale();
}

void KelvorComponent::controlInit()
{
    // Messages held since construction go out before anything the init of this component or its
    // children may raise.
    flushMessages();
    onInit();
}

void KelvorComponent::controlInterconnect() { onInterconnect(); }

void KelvorComponent::controlReset(int level)
{
    flushMessagesToConsole(false);
    // An error found during construction becomes fatal only here, after init has had the chance to
    // deliver the detailed report.
    if (configurationError_)
        message("Shutting down due to prior errors.", FatalError);
    resetResources();
    onReset(level);
}

void KelvorComponent::controlLoadApplicationFile(const std::string& file) { onLoadApplicationFile(file); }

void KelvorComponent::controlSerializeState(const char* name, cp::SerializationInterface* serializer)
{
    serialize(name, serializer);
}

void KelvorComponent::controlDisconnect() { onDisconnect(); }

void KelvorComponent::controlTerminate()
{
    // The children end first, while this component's debug objects still exist. The map is cleared
    // after the adaptor is deleted because its entries point at it, and the flag then keeps later
    // queries empty.
    onTerminate();
    releaseDebugObjects();
    clearTUVOInterfaces();
    debugObjectsReleased_ = true;
}

void KelvorComponent::controlPopulateTUVOMap(TUVOMap& map, const std::string& prefix)
{
    populateTUVOMap(map, prefix);
}

void KelvorComponent::controlStep() { onStep(); }

std::string KelvorComponent::controlGetProperty(const std::string& key)
{
    // An unknown key and a property set to the empty text look alike here; debugGetProperty tells
    // them apart by its status.
    const auto it = properties_.find(key);
    return it == properties_.end() ? std::string() : it->second;
}

std::string KelvorComponent::controlBypass(const std::string&) { return std::string(); }

std::string KelvorComponent::controlCallSimEngine(const std::string&) { return std::string(); }

void KelvorComponent::controlSetSimulationEngine(ke::SimulationEngine*) {}

eslapi::TUVOReturn_t KelvorComponent::debugGetProperty(const std::string& key, std::string& value)
{
    const auto it = properties_.find(key);
    if (it == properties_.end()) {
        value.clear();
        return eslapi::TUVO_STATUS_GENERAL_ERROR;
    }
    value = it->second;
    return eslapi::TUVO_STATUS_OK;
}

void KelvorComponent::debugLoadApplicationFile(const std::string& file)
{
    onLoadApplicationFile(file);
    // Noted after the load, so a file whose load throws is not listed. Loading a file again keeps
    // one entry, and files that come through "$control" are not recorded.
    applications_[file] = std::string();
}

void KelvorComponent::debugGetApplications(std::map<std::string, std::string>& applications)
{
    // Replaces whatever the caller's map held, rather than adding to it.
    applications = applications_;
}
