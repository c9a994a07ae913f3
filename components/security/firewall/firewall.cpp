/*
 * Builds the 32 bus paths with their firewall components and serves the programming interface. The
 * constructor wires each path through a logger and a mapper and connects the mapper's control port
 * to its component, which then answers the routing questions. Register accesses from the bus
 * arrive in read and write, those of the debug view in readRegister and writeRegister; both pairs
 * send the first 64 KiB to the bank and component 0 and higher addresses to the component whose
 * window holds them. The register bank is shared by all components and drives the interrupt and
 * tamper outputs, so it is created before the first component.
 */
#include "components/security/firewall/firewall.h"

#include <cstring>

#include "bus/access_buffer.h"
#include "bus/logger/pv_bus_logger_factory.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/read_transaction.h"
#include "bus/response_status.h"
#include "bus/slave/bus_slave.h"
#include "bus/transaction_attributes.h"
#include "bus/write_transaction.h"
#include "components/security/firewall/firewall_tuvo.h"
#include "framework/component_factory.h"
#include "framework/node.h"
#include "framework/params.h"
#include "host/text_utils.h"

namespace Firewall_ns {

namespace {

const pv::Tx_Result ok(pv::ResponseStatus::OK);
const pv::Tx_Result abortResult(pv::ResponseStatus::ABORT);

// Without attributes the result is false, so the access is handled as secure.
bool nonSecureOf(const pv::TransactionAttributes* attributes)
{
    return attributes != nullptr && attributes->bit(pv::TransactionAttributes::bitNonSecure);
}

// The factory serves for this one child and is released once the child exists; the child is then
// handed to the owner.
ke::ComponentBase* makeChild(ke::Component& owner, ke::ComponentFactory* factory, const std::string& instance,
                             ke::SimulationContext* context, const ke::Params& params)
{
    ke::ComponentBase* child = factory->instantiate(instance, context, params);
    factory->release();
    owner.addOwnedObject(child);
    return child;
}

} // namespace

Firewall::Firewall(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context)
{
    // Room for all components is reserved at once, so the emplace_back calls below do not have to
    // grow the vector.
    components_.reserve(componentCount);
    irq_signal.setValue(ke::Signal::Clear);
    irq_signal_tamper.setValue(ke::Signal::Clear);

    publishSlavePort("reset_signal", &reset_signal);
    reset_signal.setValue.bind<&Firewall::setReset>(this);
    publishMasterPort("irq_signal", &irq_signal);
    publishMasterPort("irq_signal_tamper", &irq_signal_tamper);
    publishSlavePort("lockdown", &lockdown);
    lockdown.setValue.bind<&Firewall::setLockdown>(this);
    for (uint32_t n = 0; n < componentCount; ++n)
        publishSlavePortArrayElement("pvbus_component_s", &pvbus_component_s[n], n);
    for (uint32_t n = 0; n < componentCount; ++n)
        publishMasterPortArrayElement("pvbus_component_m", &pvbus_component_m[n], n);

    publishSlavePort("pvbus_program_iface", &pvbus_program_iface);
    pv::BusSlave* slave = pv::BusSlave::create(name + ":bus_slave", context, windowSize, 3);
    addOwnedObject(slave);
    slave->findPort("device")->connect(device_);
    pvbus_program_iface.connect(*slave->findPort("pvbus_s"));
    device_.read.bind<&Firewall::read>(this);
    device_.write.bind<&Firewall::write>(this);
    // Debug accesses on the bus use the same handlers, so they are traced and can register access
    // errors just as ordinary ones do.
    device_.debugRead.bind<&Firewall::read>(this);
    device_.debugWrite.bind<&Firewall::write>(this);

    // The texts carry their own line end; the framework's printer adds one.
    const MessageSink messages = [this](const std::string& text, int severity) {
        const std::string line = !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
        // Held errors keep their order among themselves, but a warning raised later in
        // construction is sent before them.
        if (holdingMessages_ && severity <= ke::Component::Error)
            heldMessages_.push_back(HeldMessage{line, severity});
        else
            message(line, severity);
    };
    // The sink must be in place before the region file is passed to the first configuration, or
    // errors found there would not reach it.
    regionFile_.setErrorSink(messages);
    warnUnreadFirewallLists(params, ke::getRelativeHierarchicalName(*this), componentCount, messages);
    for (uint32_t n = 0; n < componentCount; ++n) {
        const std::string logger = "BusLogger" + std::to_string(n);
        const std::string mapper = "BusMapper" + std::to_string(n);
        ke::ComponentBase* loggerChild = makeChild(*this, pv::PVBusLoggerFactory::create(), name + ":" + logger,
                                                   context, params.getSubParams(logger));
        ke::ComponentBase* mapperChild = makeChild(*this, pv::PVBusMapperFactory::create(), name + ":" + mapper,
                                                   context, params.getSubParams(mapper));
        const FirewallComponentConfig config(params, static_cast<uint8_t>(n), &regionFile_, messages);
        // Component 0's constructor already takes the bank, so the bank is made here, from
        // component 0's configuration, and its outputs are bound before any component registers
        // with it.
        if (n == 0) {
            bank_.reset(new FirewallRegisterBank(name + ":bank", config));
            bank_->interruptStatus().bindOutputs(
                [this](InterruptStatus::Level level) { irq_signal.setValue(static_cast<ke::Signal::State>(level)); },
                [this](InterruptStatus::Level level) {
                    irq_signal_tamper.setValue(static_cast<ke::Signal::State>(level));
                });
        }
        components_.emplace_back(new FirewallComponent_ns::FirewallComponent(config, *bank_));
        // Each path's buses get a second published name, so pvbus_m3 and element 3 of
        // pvbus_component_m are the same bus.
        publishMasterPort("pvbus_m" + std::to_string(n), &pvbus_component_m[n]);
        publishSlavePort("pvbus_s" + std::to_string(n), &pvbus_component_s[n]);
        pvbus_component_s[n].connect(*loggerChild->findPort("pvbus_s"));
        loggerChild->findPort("pvbus_m")->connect(*mapperChild->findPort("pvbus_s"));
        mapperChild->findPortArrayElement("pvbus_m", 0)->connect(pvbus_component_m[n]);
        // The component bound its remap function to this port in its own constructor, so the
        // mapper can ask for decisions as soon as it is connected.
        mapperChild->findPort("control")->connect(components_[n]->controlPort());
    }

    // Named as the firewall, not as its CONFIG_FILE: the parent composing it
    // gives that name (the host's is fixed, "Velmora_FW.json"), and no user
    // sets or sees that parameter.
    if (regionFile_.foundFile())
        regionFileUse_ = zv::NamedFileUse(regionFile_.openedPath(), zv::NamedFileRole::Input, [this] {
            return "the firewall '" + zv::echoText(ke::getRelativeHierarchicalName(*this)) + "', for its region file,";
        });
    debug_.reset(new Firewall_TUVO(*this, context));
    addTUVOInterface("", debug_->ObtainInterface("eslapi.TUVO2", 0, nullptr));
    getControlPort().populateTUVOMap.bind<&Firewall::populateDebugMap>(this);
    getControlPort().init.bind<&Firewall::init>(this);
    // The trace sources are registered with the debug view's component trace, so the view must
    // exist first, and the initialised event is fired only after the registration.
    trace_.registerSources(debug_->getComponentTrace());
    trace_.initialised.fire();
    // From here on errors are sent at once; those already collected still wait for init.
    holdingMessages_ = false;
}

// Messages go out while the object is still whole, and the debug interface is withdrawn before the
// view that provides it is destroyed.
Firewall::~Firewall()
{
    sendHeldMessages();
    removeTUVOInterface("");
    debug_.reset();
}

// The search starts at 1 because component 0's window is the first 64 KiB, which the callers
// handle through readFirst and writeFirst. Address 0x30184 finds component 3; an address in no
// window gives null.
FirewallComponent_ns::FirewallComponent* Firewall::windowOf(uint64_t address)
{
    for (uint32_t n = 1; n < components_.size(); ++n)
        if (components_[n]->inWindow(address))
            return components_[n].get();
    return nullptr;
}

// The two values are merged by OR, so a register held by one side reads correctly only if the
// other side returns 0 for that offset.
uint32_t Firewall::readFirst(uint32_t offset, bool secure)
{
    const uint32_t own = components_[0]->readRegister(offset, secure);
    return own | bank_->read(offset, secure);
}

// The bank has precedence: component 0 sees the write only when the bank did not take it.
bool Firewall::writeFirst(uint32_t offset, uint32_t value, bool secure)
{
    return bank_->write(offset, value, secure) || components_[0]->writeRegister(offset, value, secure);
}

// Rejects an access with no record, another size or an address that is not a multiple of 4: it is
// traced, registered as an error and aborted before any register is read. An address in no window
// reads as 0 and is traced with its full address.
pv::Tx_Result Firewall::read(pv::ReadTransaction tx)
{
    const bool ns = nonSecureOf(tx.attributes);
    const uint64_t address = tx.address;
    if (tx.record == nullptr || tx.record->accessSize != 2 || address % 4 != 0) {
        trace_.unalignedAccessRegister.fire(address, false, ns);
        bank_->interruptStatus().registerAccessError(0, !ns);
        return abortResult;
    }
    uint32_t value = 0;
    uint64_t offset = address;
    if (address <= 0xFFFF) {
        value = readFirst(static_cast<uint32_t>(address), !ns);
    } else if (FirewallComponent_ns::FirewallComponent* fc = windowOf(address)) {
        // Components work with offsets inside their window, and the trace shows the same: 0x30184
        // becomes 0x184.
        offset = address - fc->windowBase();
        value = fc->readRegister(static_cast<uint32_t>(offset), !ns);
    }
    trace_.registerRead.fire(offset, ns, value);
    return tx.setReturnData32(value);
}

pv::Tx_Result Firewall::write(pv::WriteTransaction tx)
{
    const bool ns = nonSecureOf(tx.attributes);
    const uint64_t address = tx.address;
    if (tx.record == nullptr || tx.record->accessSize != 2 || address % 4 != 0 || tx.record->data == nullptr) {
        trace_.unalignedAccessRegister.fire(address, true, ns);
        bank_->interruptStatus().registerAccessError(0, !ns);
        return abortResult;
    }
    uint32_t data = 0;
    // Copied as bytes, since the data pointer need not be aligned for a uint32_t.
    std::memcpy(&data, tx.record->data, sizeof data);
    bool taken = false;
    if (address <= 0xFFFF) {
        trace_.registerWrite.fire(address, ns, data);
        taken = writeFirst(static_cast<uint32_t>(address), data, !ns);
    } else if (FirewallComponent_ns::FirewallComponent* fc = windowOf(address)) {
        const uint64_t offset = address - fc->windowBase();
        trace_.registerWrite.fire(offset, ns, data);
        taken = fc->writeRegister(static_cast<uint32_t>(offset), data, !ns);
    }
    // A write nobody took is registered as an error in every case, but the bus master sees an
    // abort only if the bank's errorResponse is set; otherwise the write ends with OK.
    if (taken)
        return ok;
    bank_->interruptStatus().registerAccessError(0, !ns);
    return bank_->errorResponse() ? abortResult : ok;
}

// Outside every window value is left unchanged. Unlike the bus handlers, this pair registers no
// access error itself.
bool Firewall::readRegister(uint32_t offset, bool secure, uint32_t& value)
{
    if (offset <= 0xFFFF) {
        value = readFirst(offset, secure);
        trace_.registerRead.fire(offset, !secure, value);
        return true;
    }
    FirewallComponent_ns::FirewallComponent* fc = windowOf(offset);
    if (fc == nullptr)
        return false;
    value = fc->readRegister(offset - fc->windowBase(), secure);
    trace_.registerRead.fire(offset - fc->windowBase(), !secure, value);
    return true;
}

// False means either that no window holds the offset or that the register side did not take the
// write.
bool Firewall::writeRegister(uint32_t offset, bool secure, uint32_t value)
{
    if (offset <= 0xFFFF) {
        trace_.registerWrite.fire(offset, !secure, value);
        return writeFirst(offset, value, secure);
    }
    FirewallComponent_ns::FirewallComponent* fc = windowOf(offset);
    if (fc == nullptr)
        return false;
    trace_.registerWrite.fire(offset - fc->windowBase(), !secure, value);
    return fc->writeRegister(offset - fc->windowBase(), value, secure);
}

void Firewall::init() { sendHeldMessages(); }

// The list is emptied by the swap before anything is sent, so the call from the destructor cannot
// repeat what init already sent.
void Firewall::sendHeldMessages()
{
    std::vector<HeldMessage> held;
    held.swap(heldMessages_);
    for (const HeldMessage& m : held)
        message(m.text, m.severity);
}

// Only the change to Set acts; releasing the reset does nothing. The outputs are cleared last, so
// they end at Clear whatever the steps before drove onto them.
void Firewall::setReset(ke::Signal::State state)
{
    if (state != ke::Signal::Set)
        return;
    trace_.resetting.fire();
    for (auto& fc : components_)
        fc->reset();
    bank_->resetTamperRegisters();
    irq_signal.setValue(ke::Signal::Clear);
    irq_signal_tamper.setValue(ke::Signal::Clear);
}

// Any state other than Set counts as 0.
void Firewall::setLockdown(ke::Signal::State state) { bank_->setLockdownInput(state == ke::Signal::Set ? 1 : 0); }

} // namespace Firewall_ns
