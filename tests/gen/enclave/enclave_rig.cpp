#include "tests/gen/enclave/enclave_rig.h"

#include "bus/access_descriptor.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/port.h"

#include <stdexcept>

namespace enclavetest {

namespace {

int32_t widthCode(uint32_t bytes)
{
    int32_t code = 0;
    while ((1u << code) < bytes)
        ++code;
    return code;
}

} // namespace

Probe::Probe(const std::string& n, hosttest::Log& l) : name(n), log(l) { port.setValue.bind<&Probe::record>(this); }

void Probe::record(ke::Signal::State state) { log.push_back(name + (state == ke::Signal::Set ? " Set" : " Clear")); }

Rig::Rig(const ke::Params& params)
    : bench_(&IoT_Velmora_NMS::Ravik_SE_GetFactory, "se", params, "host_to_se_pvbus_s"),
      se_(&bench_.as<IoT_Velmora_NMS::Component__Ravik_SE>())
{
    cpu_.init(0, "cpu_side", nullptr, nullptr);
    cpu_.connect(port("pvbus_s", "ahbdecoder"));
}

Rig::~Rig() = default;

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

hosttest::Access Rig::read(uint64_t address, uint32_t bytes)
{
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint8_t data[16] = {};
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = widthCode(bytes);
    descriptor.data = data;
    const pv::Tx_Result result = cpu_.read(attributes, head, address, descriptor);
    uint64_t value = 0;
    for (uint32_t i = 0; i < bytes && i < 8; ++i)
        value |= uint64_t(data[i]) << (8 * i);
    return hosttest::Access{result.status, value};
}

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

void Rig::drive(const std::string& name, ke::Signal::State state, const char* child)
{
    ke::Signal driver;
    driver.connect(port(name, child));
    driver.setValue(state);
    driver.disconnect(port(name, child));
}

hosttest::Log Rig::take()
{
    hosttest::Log taken;
    taken.swap(log);
    return taken;
}

} // namespace enclavetest
