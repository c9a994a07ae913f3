/*
 * Builds one composition from its factory, moves it through its phases by way of a control port
 * joined to "$control", and finds ports by path so that tests can attach masters, drivers and
 * recorders. The signal, value and control recorders are all given the rig's one log, which
 * therefore keeps the order of calls across different lines. The rig owns what it attaches, and
 * its destructor sends terminate if the test has not, then lets go of the masters and the control
 * port while the component still exists.
 */
#include "tests/gen/extsys/extsys_rig.h"

#include <gtest/gtest.h>

#include "bus/access_descriptor.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/global_data.h"
#include "framework/instantiate_component.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/port.h"

#include <cstdlib>
#include <stdexcept>

namespace extsystest {

namespace {

// The smallest power of two that holds the size, as an exponent: 1, 2, 4 and 8 bytes give 0, 1, 2
// and 3, and 3 bytes round up to 2.
int32_t widthCode(uint32_t bytes)
{
    int32_t code = 0;
    while ((1u << code) < bytes)
        ++code;
    return code;
}

} // namespace

Master::Master(ke::Port& port)
{
    master_.init(0, "tester", nullptr, nullptr);
    master_.connect(port);
}

// The buffer holds 16 bytes, so `bytes` must not exceed that. It starts zeroed, and the value is
// put together whatever the status, so a caller should check ok() before using it.
Access Master::read(uint64_t address, uint32_t bytes)
{
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint8_t data[16] = {};
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = widthCode(bytes);
    descriptor.data = data;
    const pv::Tx_Result result = master_.read(attributes, head, address, descriptor);
    uint64_t value = 0;
    // Lowest address first: the bytes 78 56 34 12 give 0x12345678. Only eight bytes fit the
    // result, and a shift by 64 or more would be undefined, so the rest of a wider read is
    // dropped.
    for (uint32_t i = 0; i < bytes && i < 8; ++i)
        value |= uint64_t(data[i]) << (8 * i);
    return Access{result.status, value};
}

Access Master::write(uint64_t address, uint64_t value, uint32_t bytes)
{
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint8_t data[16] = {};
    // A write wider than eight bytes carries zeros in the bytes above the value.
    for (uint32_t i = 0; i < bytes && i < 8; ++i)
        data[i] = static_cast<uint8_t>(value >> (8 * i));
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = widthCode(bytes);
    descriptor.data = data;
    // The value returned is the caller's own, not one read back.
    return Access{master_.write(attributes, head, address, descriptor).status, value};
}

ValueStateRecorder::ValueStateRecorder(const std::string& n, Log& l) : name(n), log(l)
{
    // The binding keeps the address of this object, so a recorder must stay where it was made; the
    // rig holds its recorders through pointers for that.
    setValue.bind<&ValueStateRecorder::onSet>(this);
}
void ValueStateRecorder::onSet(uint32_t value) { log.push_back(name + " " + std::to_string(value)); }

ControlRecorder::ControlRecorder(const std::string& n, Log& l) : name(n), log(l)
{
    init.bind<&ControlRecorder::onInit>(this);
    reset.bind<&ControlRecorder::onReset>(this);
}
void ControlRecorder::onInit() { log.push_back(name + " init"); }
void ControlRecorder::onReset(int level) { log.push_back(name + " reset(" + std::to_string(level) + ")"); }

Rig::Rig(ke::ComponentFactory* (*getFactory)(), const std::string& instance, const ke::Params& params)
{
    ke::ComponentFactory* factory = getFactory();
    // Only the construction is captured. Googletest allows one capture of standard output at a
    // time, so a test must not have its own open when it builds a rig.
    testing::internal::CaptureStdout();
    ke::ComponentBase* made = ke::instantiateComponent(factory, "top:" + instance, &env.context, params);
    constructionOutput_ = testing::internal::GetCapturedStdout();
    factory->release();
    component_ = dynamic_cast<KelvorComponent*>(made);
    if (component_ == nullptr)
        throw std::runtime_error("not a generated component: " + instance);
    // Bound before connecting, so that a message sent as soon as the ports are joined is recorded.
    control_.message.bind<&Rig::onMessage>(this);
    control_.connect(*component_->findPort("$control"));
}

Rig::~Rig()
{
    // Only this destructor looks at the flag; calling terminate() twice from a test sends it
    // twice.
    if (!terminated_)
        control_.terminate();
    // The masters are connected to ports of the component, and the control port below needs a live
    // "$control", so both go before the delete.
    masters_.clear();
    control_.disconnect(*component_->findPort("$control"));
    delete component_;
}

KelvorComponent& Rig::child(const std::string& name)
{
    auto* found = dynamic_cast<KelvorComponent*>(component_->findChild(name));
    if (found == nullptr)
        throw std::runtime_error("no generated child " + name);
    return *found;
}

ke::Port& Rig::port(const std::string& path)
{
    // Every segment before the last names a child of the one before it.
    ke::ComponentBase* owner = component_;
    std::string name = path;
    // Walks down one child per dot. For "a.b.irq[3]" the owner becomes a, then b, and name ends as
    // "irq[3]". A missing child, or a parent that is not a KelvorComponent, makes the owner null
    // and ends the walk.
    for (std::string::size_type dot; owner != nullptr && (dot = name.find('.')) != std::string::npos;) {
        auto* parent = dynamic_cast<KelvorComponent*>(owner);
        owner = parent == nullptr ? nullptr : parent->findChild(name.substr(0, dot));
        name = name.substr(dot + 1);
    }
    if (owner == nullptr)
        throw std::runtime_error("no child for " + path);
    // An index picks an element of a port array. std::stoi gets "3]" and stops at the bracket;
    // text that is not a number makes it throw its own exception.
    const std::string::size_type open = name.find('[');
    ke::Port* found = open == std::string::npos
                          ? owner->lookupPort(name)
                          : owner->lookupPortArrayElement(name.substr(0, open), std::stoi(name.substr(open + 1)));
    if (found == nullptr)
        throw std::runtime_error("no port " + path);
    return *found;
}

void Rig::interconnect() { control_.interconnect(); }
void Rig::init() { control_.init(); }
void Rig::reset(int level) { control_.reset(level); }
void Rig::terminate()
{
    control_.terminate();
    terminated_ = true;
}
void Rig::start()
{
    init();
    interconnect();
    reset(0);
}

void Rig::onMessage(const std::string& text, int severity) { messages.push_back(std::to_string(severity) + ":" + text); }

// Swapping empties the log but leaves the object in place, which matters because the recorders
// hold references to it. Each call returns just what arrived since the last one.
Log Rig::take()
{
    Log taken;
    taken.swap(log);
    return taken;
}

void Rig::recordSignal(const std::string& path)
{
    peers_.emplace_back(new SignalRecorder(path, log));
    port(path).connect(*peers_.back());
}
void Rig::recordValue(const std::string& path)
{
    peers_.emplace_back(new ValueRecorder(path, log));
    port(path).connect(*peers_.back());
}
void Rig::recordValueState(const std::string& path)
{
    peers_.emplace_back(new ValueStateRecorder(path, log));
    port(path).connect(*peers_.back());
}
void Rig::recordChildControls()
{
    for (std::size_t i = 0; i < component_->getChildCount(); ++i) {
        ke::ComponentBase* c = component_->getChild(i);
        const std::string full = c->getName();
        // Keeps the part after the last colon. Without a colon, rfind gives npos, adding one wraps
        // to 0 and the whole name is kept.
        const std::string name = full.substr(full.rfind(':') + 1);
        peers_.emplace_back(new ControlRecorder(name, log));
        // Beside the child on the composition's control port for it: the
        // child answers its own control calls locally.
        component_->getChildControl(i).connect(*peers_.back());
    }
}

// The driver is joined for a single call and must be disconnected before it goes out of scope, or
// the port would keep a peer that no longer exists.
void Rig::drive(const std::string& path, ke::Signal::State state)
{
    IoT_Velmora_NMS::Signal_03 driver;
    driver.connect(port(path));
    driver.setValue(state);
    driver.disconnect(port(path));
}

// Each call adds a new master, even for the same path. The reference stays good until the rig is
// destroyed, since growing the vector moves only the pointers.
Master& Rig::masterOn(const std::string& path)
{
    masters_.emplace_back(new Master(port(path)));
    return *masters_.back();
}

double Rig::rateAt(const std::string& path)
{
    ClockReader reader;
    reader.connect(port(path));
    const double hz = reader.rateInHz();
    reader.disconnect(port(path));
    return hz;
}

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

// Looks for two particular reports and lets any other text pass; the full output is shown on
// failure.
void expectCleanWiring(const std::string& printed)
{
    EXPECT_EQ(std::string::npos, printed.find("findPort() failed")) << printed;
    EXPECT_EQ(std::string::npos, printed.find("*** ERROR: incompatible")) << printed;
}

} // namespace extsystest
