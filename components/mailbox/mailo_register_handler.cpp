#include "components/mailbox/mailo_register_handler.h"

#include <cstring>

#include "framework/debug/register_rows_declaration.h"
#include "framework/params.h"

namespace MailoBase {

register_handler::register_handler(const char* name, const ke::RegisterMap& map)
    : ke::ComponentWithPorts(name), map_(map), slots_(registerSpace / 4, -1),
      states_(map.size(), AccessState::Normal)
{
}

register_handler::~register_handler() = default;

const ke::RegisterRow* register_handler::find(uint64_t offset) const
{
    if (offset >= registerSpace || (offset & 3) != 0)
        return nullptr;
    const int16_t slot = slots_[offset / 4];
    return slot < 0 ? nullptr : &rowAt(static_cast<std::size_t>(slot));
}

void register_handler::addRegister(const ke::RegisterRow& row)
{
    if (row.offset >= registerSpace || (row.offset & 3) != 0)
        return;
    int16_t& slot = slots_[row.offset / 4];
    if (slot < 0)
        slot = static_cast<int16_t>(indexOf(row));
}

void register_handler::writeRow(const ke::RegisterRow& row, uint32_t value, bool fromBus)
{
    const ke::RegisterRow* outer = origin_;
    origin_ = fromBus ? &row : nullptr;
    map_.writeRow(*this, row, value);
    origin_ = outer;
}

int register_handler::debugRegRead(uint32_t id, uint32_t* value)
{
    const ke::RegisterRow* row = find(id);
    if (row == nullptr || !ke::registerReadable(row->access))
        return 1;
    *value = readRow(*row);
    return 0;
}

int register_handler::debugRegWrite(uint32_t id, const uint32_t* value)
{
    const ke::RegisterRow* row = find(id);
    if (row == nullptr || !ke::registerWritable(row->access))
        return 1;
    writeRow(*row, *value, false);
    return 0;
}

int register_handler::readDelegate(uint32_t tag, void* value, bool)
{
    uint32_t word = 0;
    const int result = debugRegRead(tag, &word);
    if (result == 0)
        std::memcpy(value, &word, sizeof word);
    return result;
}

int register_handler::writeDelegate(uint32_t tag, const void* value, bool)
{
    uint32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    return debugRegWrite(tag, &word);
}

void register_handler::populateTUVORegisters(zv::TUVOInterface& debug)
{
    zv::declareRegisterRows(
        debug, "Default", map_,
        zv::TUVOInterface::readDelegate<register_handler, &register_handler::readDelegate>(this),
        zv::TUVOInterface::writeDelegate<register_handler, &register_handler::writeDelegate>(this),
        [](const void* frame, const ke::RegisterRow& row) {
            return static_cast<const register_handler*>(frame)->find(row.offset) == &row;
        },
        this);
}

uint32_t register_handler::unsignedParameter(const ke::Params& params, const char* name)
{
    uint32_t value = 0;
    if (!params[name].getUInt32(value))
        return 0;
    return value;
}

} // namespace MailoBase
