#include "framework/register_map.h"

namespace ke {

const RegisterRow* RegisterMap::find(uint32_t offset) const
{
    for (const RegisterRow& row : *this) {
        if (row.offset == offset)
            return &row;
        if (row.count > 1 && offset > row.offset && (offset - row.offset) % 4 == 0 &&
            (offset - row.offset) / 4 < row.count)
            return &row;
    }
    return nullptr;
}

uint32_t* RegisterMap::storage(ComponentBase& component, const RegisterRow& row)
{
    return row.value != nullptr ? static_cast<uint32_t*>(row.value(component)) : nullptr;
}

uint32_t RegisterMap::readRow(ComponentBase& component, const RegisterRow& row) const
{
    return registerReadable(row.access) ? valueOf(component, row) : 0;
}

uint32_t RegisterMap::valueOf(ComponentBase& component, const RegisterRow& row)
{
    if (row.read != nullptr)
        return row.read(component, row);
    if (const uint32_t* stored = storage(component, row))
        return *stored;
    return row.resetValue;
}

void RegisterMap::writeRow(ComponentBase& component, const RegisterRow& row, uint32_t value) const
{
    if (row.write != nullptr) {
        row.write(component, row, value);
        return;
    }
    if (row.store != RegisterStore::Plain) {
        store(component, row, value);
        return;
    }
    uint32_t* stored = storage(component, row);
    if (registerWritable(row.access) && stored != nullptr)
        *stored = value;
}

void RegisterMap::store(ComponentBase& component, const RegisterRow& row, uint32_t value)
{
    uint32_t* stored = storage(component, row);
    if (stored == nullptr)
        return;
    switch (row.store) {
    case RegisterStore::Masked:
        *stored = (value & row.mask) | (*stored & ~row.mask);
        break;
    case RegisterStore::Field:
        *stored = value & row.mask;
        break;
    case RegisterStore::Plain:
        *stored = value;
        break;
    }
}

bool RegisterMap::read(ComponentBase& component, uint32_t offset, uint32_t& value) const
{
    const RegisterRow* row = find(offset);
    value = row != nullptr ? readRow(component, *row) : 0;
    return row != nullptr;
}

bool RegisterMap::write(ComponentBase& component, uint32_t offset, uint32_t value) const
{
    const RegisterRow* row = find(offset);
    if (row != nullptr)
        writeRow(component, *row, value);
    return row != nullptr;
}

void RegisterMap::reset(ComponentBase& component) const
{
    for (const RegisterRow& row : *this)
        if (row.reset == RegisterReset::Value)
            if (uint32_t* stored = storage(component, row))
                *stored = resetValueOf(row);
}

} // namespace ke
