/*
 * Builds one block from its factory, stands in for the environment around it and records what it
 * says and drives. The constructor joins the control port and the bus master to the block, so a
 * test then runs the phases and issues reads and writes. Output peers and the message handler
 * append to the same log, which keeps their calls in order until take empties it. The last two
 * functions work on the process-wide parameter log instead and need no bench.
 */
#include "tests/gen/host/register_block_bench.h"

#include "bus/access_descriptor.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/global_data.h"
#include "framework/port.h"

#include <cstdlib>
#include <stdexcept>

namespace hosttest {

namespace {

std::string stateText(ke::Signal::State state) { return state == ke::Signal::Set ? "Set" : "Clear"; }

// The smallest code whose power of two covers the width: 4 gives 2, 8 gives 3, and 3 rounds up to
// 2 as well. Both 0 and 1 give 0.
int32_t widthCode(uint32_t bytes)
{
    int32_t code = 0;
    while ((1u << code) < bytes)
        ++code;
    return code;
}

} // namespace

// The peer keeps a reference to the log and binds its handler to its own address, so the log must
// outlive it and the peer must not move.
SignalPeer::SignalPeer(const std::string& n, Log& l) : name(n), log(l) { setValue.bind<&SignalPeer::onSet>(this); }
void SignalPeer::onSet(ke::Signal::State state) { log.push_back(name + " " + stateText(state)); }

ValuePeer::ValuePeer(const std::string& n, Log& l) : name(n), log(l) { setValue.bind<&ValuePeer::onSet>(this); }
void ValuePeer::onSet(uint32_t value) { log.push_back(name + " " + std::to_string(value)); }

Value64Peer::Value64Peer(const std::string& n, Log& l) : name(n), log(l) { setValue.bind<&Value64Peer::onSet>(this); }
void Value64Peer::onSet(uint64_t value) { log.push_back(name + " " + std::to_string(value)); }

// The 32-bit and the 64-bit call log different words, set and set64, so a test can tell which one
// the block used.
RatePeer::RatePeer(const std::string& n, Log& l) : name(n), log(l)
{
    set.bind<&RatePeer::onSet>(this);
    set64.bind<&RatePeer::onSet64>(this);
}
void RatePeer::onSet(uint32_t m, uint32_t d) { log.push_back(name + " set(" + std::to_string(m) + ", " + std::to_string(d) + ")"); }
void RatePeer::onSet64(uint64_t m, uint64_t d)
{
    log.push_back(name + " set64(" + std::to_string(m) + ", " + std::to_string(d) + ")");
}

Bench::Bench(ke::ComponentFactory* (*getFactory)(), const std::string& instance, const ke::Params& params,
             const char* busPort)
{
    ke::ComponentFactory* factory = getFactory();
    block_ = factory->instantiate("top:" + instance, nullptr, params);
    // The factory serves for one instantiate call; the block stays with the bench, whose
    // destructor deletes it.
    factory->release();
    control_.message.bind<&Bench::onMessage>(this);
    control_.connect(*block_->findPort("$control"));
    master_.init(0, "tester", nullptr, nullptr);
    master_.connect(*block_->findPort(busPort));
}

Bench::~Bench()
{
    // Terminate travels through the control port, so it comes before the disconnect, and both
    // before the block is deleted. The peers and the master are members and outlive this body, so
    // they still exist while the block goes.
    control_.terminate();
    control_.disconnect(*block_->findPort("$control"));
    delete block_;
}

void Bench::configure() { control_.configure(ke::Params()); }
void Bench::init() { control_.init(); }
void Bench::reset(int level) { control_.reset(level); }

void Bench::onMessage(const std::string& text, int severity) { log.push_back(std::to_string(severity) + ":" + text); }

Log Bench::take()
{
    // The swap empties the member in place, so the references the peers hold to it stay good.
    Log taken;
    taken.swap(log);
    return taken;
}

Access Bench::read(uint64_t address, uint32_t bytes, bool debug)
{
    pv::TransactionAttributes attributes;
    attributes.setBit(pv::TransactionAttributes::bitPerAccess, debug);
    pv::RequestHead head;
    // Zeroed, so an access that stores nothing gives the value 0.
    uint8_t data[16] = {};
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = widthCode(bytes);
    descriptor.data = data;
    const pv::Tx_Result result = master_.read(attributes, head, address, descriptor);
    // The lowest address is the least significant byte: 0x34, 0x12 gives 0x1234. The limit of 8
    // keeps the shift below 64 bits, so a wider read returns its first eight bytes.
    uint64_t value = 0;
    for (uint32_t i = 0; i < bytes && i < 8; ++i)
        value |= uint64_t(data[i]) << (8 * i);
    return Access{result.status, value};
}

uint32_t Bench::write(uint64_t address, uint64_t value, uint32_t bytes, uint16_t masterId, bool debug)
{
    pv::TransactionAttributes attributes;
    attributes.setBit(pv::TransactionAttributes::bitPerAccess, debug);
    attributes.identifier = masterId;
    pv::RequestHead head;
    uint8_t data[16] = {};
    // The reverse of the split in read; bytes past the eighth go out as 0.
    for (uint32_t i = 0; i < bytes && i < 8; ++i)
        data[i] = static_cast<uint8_t>(value >> (8 * i));
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = widthCode(bytes);
    descriptor.data = data;
    return master_.write(attributes, head, address, descriptor).status;
}

ke::Port& Bench::port(const std::string& name)
{
    // A name like "irq[3]" becomes the array "irq" and the index 3, as stoi stops at the closing
    // bracket.
    const std::string::size_type open = name.find('[');
    ke::Port* found = open == std::string::npos
                          ? block_->lookupPort(name)
                          : block_->lookupPortArrayElement(name.substr(0, open), std::stoi(name.substr(open + 1)));
    if (found == nullptr)
        throw std::runtime_error("no port " + name);
    return *found;
}

void Bench::signalPeer(const std::string& name)
{
    // The bench owns the peer before the port is looked up, so an unknown name throws without
    // losing it, and growth of the vector moves only the pointers.
    peers_.emplace_back(new SignalPeer(name, log));
    port(name).connect(*peers_.back());
}
void Bench::valuePeer(const std::string& name)
{
    peers_.emplace_back(new ValuePeer(name, log));
    port(name).connect(*peers_.back());
}
void Bench::value64Peer(const std::string& name)
{
    peers_.emplace_back(new Value64Peer(name, log));
    port(name).connect(*peers_.back());
}
void Bench::ratePeer(const std::string& name)
{
    peers_.emplace_back(new RatePeer(name, log));
    port(name).connect(*peers_.back());
}

void Bench::drive(const std::string& name, ke::Signal::State state)
{
    // This driver lives for one call and is disconnected before it goes out of scope, so each
    // drive makes a fresh connection.
    IoT_Velmora_NMS::Signal_03 driver;
    driver.connect(port(name));
    driver.setValue(state);
    driver.disconnect(port(name));
}

void logParameters()
{
    setenv("ZOLVAR_LOGPARAMS", "1", 1);
    setenv("ZOLVAR_LOGPARAMS_FILE", "/dev/null", 1);
}

std::string given(const std::string& instance, const std::string& key)
{
    std::string value = "<absent>"; // a child given no parameters logs none
    // The colon makes the ending match a whole name: "uart" fits "top:uart" but not "top:myuart".
    // If several entries fit, the last one visited decides, even when it lacks the key.
    const std::string suffix = ":" + instance;
    for (const auto& entry : ke::GlobalData::instance().parameterLog()) {
        const std::string& name = entry.first;
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            auto it = entry.second.find(key);
            value = it == entry.second.end() ? "<absent>" : it->second;
        }
    }
    // "5 -> 7" gives "7"; text without an arrow comes back whole.
    const std::string::size_type last = value.rfind(" -> ");
    return last == std::string::npos ? value : value.substr(last + 4);
}

} // namespace hosttest
