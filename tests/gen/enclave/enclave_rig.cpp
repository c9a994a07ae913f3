#include "tests/gen/enclave/enclave_rig.h"

#include "bus/access_descriptor.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/component_factory.h"
#include "framework/port.h"

#include <stdexcept>

namespace enclavetest {

namespace {

const uint64_t us = 1000000; // fake scheduler ticks (1 ps) per period of the 1 MHz clock

int32_t widthCode(uint32_t bytes)
{
    int32_t code = 0;
    while ((1u << code) < bytes)
        ++code;
    return code;
}

hosttest::Access readThrough(pv::pvbusmaster_t& master, uint64_t address, uint32_t bytes)
{
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint8_t data[16] = {};
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = widthCode(bytes);
    descriptor.data = data;
    const pv::Tx_Result result = master.read(attributes, head, address, descriptor);
    uint64_t value = 0;
    for (uint32_t i = 0; i < bytes && i < 8; ++i)
        value |= uint64_t(data[i]) << (8 * i);
    return hosttest::Access{result.status, value};
}

} // namespace

Probe::Probe(const std::string& n, hosttest::Log& l) : name(n), log(l) { port.setValue.bind<&Probe::record>(this); }

void Probe::record(ke::Signal::State state) { log.push_back(name + (state == ke::Signal::Set ? " Set" : " Clear")); }

Rig::Rig(const ke::Params& params) : clock_(1e6)
{
    ke::ComponentFactory* factory = IoT_Velmora_NMS::Ravik_SE_GetFactory();
    component_.reset(factory->instantiate("top:se", &env_.context, params));
    factory->release();
    se_ = &dynamic_cast<IoT_Velmora_NMS::Component__Ravik_SE&>(*component_);
    control_.message.bind<&Rig::onMessage>(this);
    control_.connect(*se_->findPort("$control"));
    cpu_.init(0, "cpu_side", nullptr, nullptr);
    cpu_.connect(port("pvbus_s", "ahbdecoder"));
    host_.init(1, "host_side", nullptr, nullptr);
    host_.connect(*se_->findPort("host_to_se_pvbus_s"));
}

Rig::~Rig()
{
    control_.terminate();
    control_.disconnect(*se_->findPort("$control"));
    component_.reset();
}

void Rig::configure() { control_.configure(ke::Params()); }
void Rig::init() { control_.init(); }
void Rig::reset(int level) { control_.reset(level); }
void Rig::terminate() { control_.terminate(); }

void Rig::onMessage(const std::string& text, int severity) { log.push_back(std::to_string(severity) + ":" + text); }

ke::Port& Rig::port(const std::string& name, const char* child)
{
    ke::ComponentBase* owner = child == nullptr ? se_ : se_->findChild(child);
    if (owner == nullptr)
        throw std::runtime_error(std::string("no child ") + child);
    const std::string::size_type open = name.find('[');
    ke::Port* found = open == std::string::npos
                          ? owner->lookupPort(name)
                          : owner->lookupPortArrayElement(name.substr(0, open), std::stoi(name.substr(open + 1)));
    if (found == nullptr)
        throw std::runtime_error("no port " + name);
    return *found;
}

hosttest::Access Rig::read(uint64_t address, uint32_t bytes) { return readThrough(cpu_, address, bytes); }

hosttest::Access Rig::hostRead(uint64_t address, uint32_t bytes) { return readThrough(host_, address, bytes); }

uint32_t Rig::write(uint64_t address, uint64_t value, uint32_t bytes)
{
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint8_t data[16] = {};
    for (uint32_t i = 0; i < bytes && i < 8; ++i)
        data[i] = static_cast<uint8_t>(value >> (8 * i));
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = widthCode(bytes);
    descriptor.data = data;
    return cpu_.write(attributes, head, address, descriptor).status;
}

void Rig::probe(const std::string& name, const char* child)
{
    probes_.emplace_back(new Probe(child == nullptr ? name : std::string(child) + "." + name, log));
    port(name, child).connect(probes_.back()->port);
}

void Rig::probe(const std::string& name, ke::Port& port)
{
    probes_.emplace_back(new Probe(name, log));
    port.connect(probes_.back()->port);
}

void Rig::drive(const std::string& name, ke::Signal::State state, const char* child)
{
    ke::Signal driver;
    driver.connect(port(name, child));
    driver.setValue(state);
    driver.disconnect(port(name, child));
}

void Rig::clockReference()
{
    clockOut_.connect(*se_->findPort("refclk_in"));
    clockOut_.setClock(&clock_);
}

void Rig::ticks(uint64_t n) { env_.scheduler.advance(n * us); }

hosttest::Log Rig::take()
{
    hosttest::Log taken;
    taken.swap(log);
    return taken;
}

} // namespace enclavetest
