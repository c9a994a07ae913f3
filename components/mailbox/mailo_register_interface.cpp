#include "components/mailbox/mailo_register_interface.h"

#include <cstring>

#include "bus/access_buffer.h"
#include "bus/read_transaction.h"
#include "bus/response_status.h"
#include "bus/write_transaction.h"
#include "components/mailbox/mailo_register_handler.h"
#include "framework/register_map.h"
#include "framework/trace/component_trace.h"

namespace MailoBase {

namespace {

const pv::Tx_Result ok(pv::ResponseStatus::OK);
const pv::Tx_Result abortResult(pv::ResponseStatus::ABORT);

typedef trace_source_details::enum_table Field;

const char* const offsetText = "Offset of address within the Mailo.";
const char* const readNameText = "Name of the register being read.";
const char* const writtenNameText = "Name of the register being written.";
const char* const writtenText = "Value written.";

} // namespace

void register_interface::read_trace_t::declareFields()
{
    declareDefaults("MemoryMapped_Read", "Trace read from a memory-mapped register.");
    declareSignatureFields({"OFFSET", "VALUE", "REG_NAME"},
                           {Field(offsetText), Field("Value returned."), Field(readNameText)});
}

void register_interface::write_trace_t::declareFields()
{
    declareDefaults("MemoryMapped_Write", "Trace write to a memory-mapped register.");
    declareSignatureFields(
        {"OFFSET", "VALUE", "UPDATED_VALUE", "REG_NAME"},
        {Field(offsetText), Field(writtenText),
         Field("New value read back from the register; for write-only registers this will be equal to VALUE."),
         Field(writtenNameText)});
}

void register_interface::trace_write_read_only_t::declareFields()
{
    declareDefaults("ArchMsg.Warning.MemoryMapped_WriteReadOnlyReg",
                    "DISPLAY Read-only register %{REG_NAME} attempting to be written with value %{VALUE}.");
    declareSignatureFields({"OFFSET", "VALUE", "REG_NAME"},
                           {Field(offsetText), Field(writtenText), Field(writtenNameText)});
}

void register_interface::trace_read_write_only_t::declareFields()
{
    declareDefaults("ArchMsg.Warning.MemoryMapped_ReadWriteOnlyReg",
                    "DISPLAY Write-only register %{REG_NAME} attempting to be read.");
    declareSignatureFields({"OFFSET", "REG_NAME"}, {Field(offsetText), Field(readNameText)});
}

void register_interface::trace_write_reserved_t::declareFields()
{
    declareDefaults("ArchMsg.Warning.MemoryMapped_WriteReserved",
                    "DISPLAY Reserved location attempting to be written with value %{VALUE}.");
    declareSignatureFields({"OFFSET", "VALUE"}, {Field(offsetText), Field(writtenText)});
}

void register_interface::trace_read_reserved_t::declareFields()
{
    declareDefaults("ArchMsg.Warning.MemoryMapped_ReadReserved", "DISPLAY Reserved location attempting to be read.");
    declareSignatureFields({"OFFSET"}, {Field(offsetText)});
}

void register_interface::trace_read_write_abort_t::declareFields()
{
    declareDefaults("ArchMsg.Warning.MemoryMapped_AccessAborted",
                    "DISPLAY Access to message register at address %{OFFSET} aborted: the receiver is asleep and "
                    "access to the message registers is blocked.");
    declareSignatureFields({"OFFSET"}, {Field(offsetText)});
}

register_interface::register_interface(register_handler* handler)
    : ke::Component("RegisterInterface", nullptr), handler_(handler), device_(*this)
{
    publishSlavePort("pvbus_s", &pvbus_s);
}

register_interface::~register_interface() = default;

void register_interface::attachBusSlave(ke::SimulationContext* context, uint32_t size)
{
    size_ = size;
    pvbus_s.configure(context, 0, "bus_slave", size, &device_, this, false, nullptr, nullptr);
}

void register_interface::registerTraceSources(ke::ComponentTrace* trace)
{
    ke::EventSourceBase* sources[] = {&readTrace,         &writeTrace,         &readWriteOnlyTrace, &writeReadOnlyTrace,
                                      &readReservedTrace, &writeReservedTrace, &abortTrace};
    readTrace.declareFields();
    writeTrace.declareFields();
    readWriteOnlyTrace.declareFields();
    writeReadOnlyTrace.declareFields();
    readReservedTrace.declareFields();
    writeReservedTrace.declareFields();
    abortTrace.declareFields();
    if (trace != nullptr)
        for (ke::EventSourceBase* source : sources)
            trace->registerEventSource(source);
}

void register_interface::prefixTraceSourceNames(const std::string& prefix)
{
    ke::EventSourceBase* sources[] = {&readTrace,         &writeTrace,         &readWriteOnlyTrace, &writeReadOnlyTrace,
                                      &readReservedTrace, &writeReservedTrace, &abortTrace};
    for (ke::EventSourceBase* source : sources)
        source->setName(prefix + source->getName());
}

bool register_interface::admit(int widthCode, uint64_t address)
{
    if (widthCode < 0) {
        message("Unsupported accesswidth", Warning);
        return false;
    }
    if (widthCode > 2)
        return false;
    const uint64_t bytes = 1u << widthCode;
    return (address & (bytes - 1)) == 0;
}

void register_interface::reportReserved()
{
    message("Mailov2 " + getHierarchicalName() + " : register is Reserved", Warning);
}

void register_interface::reportAborted()
{
    message("Mailov2 " + getHierarchicalName() + " : access to register is Aborted", Warning);
}

bool register_interface::readRegister(uint64_t address, pv::ReadTransaction& t)
{
    const ke::RegisterRow* row = handler_->find(address & ~static_cast<uint64_t>(3));
    const AccessState state = row != nullptr ? handler_->state(*row) : AccessState::Reserved;
    if (state == AccessState::Aborted) {
        abortTrace.fire(address);
        reportAborted();
        return false;
    }
    uint32_t value = 0;
    if (state != AccessState::Normal) {
        readReservedTrace.fire(address);
    } else if (!ke::registerReadable(row->access)) {
        if (readWriteOnlyTrace.isActive())
            readWriteOnlyTrace.fire(address, RegName(row->name));
    } else {
        value = handler_->readRow(*row);
        if (readTrace.isActive())
            readTrace.fire(address, value, RegName(row->name));
    }
    const unsigned shift = 8 * static_cast<unsigned>(address & 3);
    switch (t.record->accessSize) {
    case 0:
        t.setReturnData8(static_cast<uint8_t>(value >> shift));
        break;
    case 1:
        t.setReturnData16(static_cast<uint16_t>(value >> shift));
        break;
    default:
        t.setReturnData32(value);
        break;
    }
    if (state != AccessState::Normal)
        reportReserved();
    return true;
}

bool register_interface::writeRegister(uint64_t address, pv::WriteTransaction& t)
{
    const ke::RegisterRow* row = handler_->find(address & ~static_cast<uint64_t>(3));
    const AccessState state = row != nullptr ? handler_->state(*row) : AccessState::Reserved;
    const uint32_t bytes = t.record->beatBytes();
    uint32_t data = 0;
    if (t.record->data != nullptr)
        std::memcpy(&data, t.record->data, bytes < 4 ? bytes : 4); // little-endian host
    if (state == AccessState::Aborted) {
        abortTrace.fire(address);
        reportAborted();
        return false;
    }
    if (state != AccessState::Normal) {
        writeReservedTrace.fire(address, data);
        reportReserved();
        return true;
    }
    const uint32_t word = data << (8 * static_cast<unsigned>(address & 3));
    if (!ke::registerWritable(row->access)) {
        if (writeReadOnlyTrace.isActive())
            writeReadOnlyTrace.fire(address, word, RegName(row->name));
        return true;
    }
    handler_->writeRow(*row, word, true);
    if (writeTrace.isActive())
        writeTrace.fire(address, word, handler_->storedValue(*row), RegName(row->name));
    return true;
}

pv::Tx_Result register_interface::Device::read(int, pv::ReadTransaction t)
{
    if (!owner_.admit(t.record->accessSize, t.address))
        return abortResult;
    return owner_.readRegister(t.address, t) ? ok : abortResult;
}

pv::Tx_Result register_interface::Device::write(int, pv::WriteTransaction t)
{
    if (!owner_.admit(t.record->accessSize, t.address))
        return abortResult;
    return owner_.writeRegister(t.address, t) ? ok : abortResult;
}

} // namespace MailoBase
