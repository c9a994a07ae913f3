/*
 * Answers every access with a configurable warning and either a fixed result or an abort. The
 * constructor reads the parameters, creates a bus slave, connects the component's own "pvbus" port
 * to it and binds the device behaviours to read and write. An access thus comes in through the
 * port, passes the slave and ends in one of these two handlers, which store nothing.
 */
#include "bus/warning/warning_memory.h"

#include "bus/access_buffer.h"
#include "bus/response_status.h"
#include "bus/slave/bus_slave.h"
#include "framework/params.h"

namespace WarningMemory_NS {

namespace {

constexpr uint64_t memorySize = 0x100000000ull;
// Wider accesses reach the device as 8-byte accesses.
constexpr uint32_t deviceWidthCode = 3;

// The value is preset, so a lookup that leaves it untouched yields `absent`.
bool flag(const ke::Params& params, const char* name, bool absent)
{
    bool value = absent;
    params[name].getBool(value);
    return value;
}

// 2^code bytes, 0 for a transaction without width.
uint32_t sizeOf(int32_t code) { return code < 0 || code > 31 ? 0 : 1u << code; }

} // namespace

WarningMemory::WarningMemory(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context)
{
    warnOnReads_ = flag(params, "warn_on_reads", true);
    warnOnWrites_ = flag(params, "warn_on_writes", true);
    abortOnReads_ = flag(params, "abort_on_reads", false);
    abortOnWrites_ = flag(params, "abort_on_writes", false);
    // Read as 32 bits and then widened: 0x12345678 becomes 0x0000000012345678, so the upper half
    // of an 8-byte read is zero.
    uint32_t pattern = 0;
    params["read_data"].getUInt32(pattern);
    readPattern_ = pattern;
    params["warning"].getString(warning_);

    // Published before the findPort call below, which looks the port up by this name.
    publishPeerPort("pvbus", &pvbus_);
    busSlave_ = pv::BusSlave::create(makeChildName("pvbusslave"), context, memorySize, deviceWidthCode);
    addOwnedObject(busSlave_);
    findPort("pvbus")->connect(*busSlave_->findPort("pvbus_s"));
    busSlave_->findPort("device")->connect(device_);
    // Debug accesses share the handlers of normal ones, so they warn and abort in the same way.
    device_.read.bind<&WarningMemory::read>(this);
    device_.debugRead.bind<&WarningMemory::read>(this);
    device_.write.bind<&WarningMemory::write>(this);
    device_.debugWrite.bind<&WarningMemory::write>(this);
}

WarningMemory::~WarningMemory() = default;

pv::Tx_Result WarningMemory::read(pv::ReadTransaction transaction)
{
    const pv::AccessBuffer& record = *transaction.record;
    const uint32_t size = sizeOf(record.accessSize);
    // Warning and aborting are independent: with warnings off, an access can still abort silently.
    if (warnOnReads_)
        messagef(Warning, "%s: Read %d bytes from 0x%llx%s.\n", warning_.c_str(), static_cast<int>(size),
                 static_cast<unsigned long long>(transaction.address), abortOnReads_ ? ", Aborting" : "");
    if (abortOnReads_)
        return pv::Tx_Result(pv::ResponseStatus::ABORT);
    // An 8-byte beat gets the whole pattern; any other takes its bytes from
    // the address's position in the pattern on, and bytes past the pattern
    // read as zero.
    return transaction.setReturnData64(readPattern_);
}

pv::Tx_Result WarningMemory::write(pv::WriteTransaction transaction)
{
    const pv::AccessBuffer& record = *transaction.record;
    const uint32_t size = sizeOf(record.accessSize);
    uint64_t value = 0;
    // Builds the value from the highest byte down, so data[0] ends up lowest: bytes 78 56 34 12
    // give 0x12345678. At most 8 bytes fit the value, and null data is reported as 0. The value
    // serves the message alone.
    for (uint32_t i = size < 8 ? size : 8; i-- > 0 && record.data != nullptr;)
        value = value << 8 | record.data[i];
    if (warnOnWrites_)
        messagef(Warning, "%s: Write %d bytes 0x%llx to 0x%llx. %s.\n", warning_.c_str(), static_cast<int>(size),
                 static_cast<unsigned long long>(value), static_cast<unsigned long long>(transaction.address),
                 abortOnWrites_ ? "Aborting" : "Ignoring");
    return pv::Tx_Result(abortOnWrites_ ? pv::ResponseStatus::ABORT : pv::ResponseStatus::OK);
}

} // namespace WarningMemory_NS
