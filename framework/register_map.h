#pragma once
// The register map of a component as one table a reader can hold against
// its datasheet: a row per register (offset, name, width, access, reset
// value, where the value lives, the handlers that give it behaviour,
// whether a debugger may write it) and one engine that dispatches reads and
// writes by offset, puts the registers at their reset values and hands the
// debug view its rows. Bit fields are named constants beside the table.
//
//     const ke::RegisterRow Timer::registerRows[] = {
//         {0x000, "LOAD", 32, ke::RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&Timer::load_>},
//         {0x004, "VALUE", 32, ke::RegisterMapAccess::ReadOnly, 0, nullptr,
//          ke::registerReader<&Timer::readValue>},
//         {0x008, "CTRL", 32, ke::RegisterMapAccess::ReadWrite, 0x20, ke::memberAddress<&Timer::ctrl_>,
//          nullptr, ke::registerWriter<&Timer::writeControl>},
//         {0xFE0, "PID0", 32, ke::RegisterMapAccess::ReadOnly, 0x78},   // a constant
//     };
//     const ke::RegisterMap Timer::registerMap(Timer::registerRows);
//
// The map names no bus type: the component's device port decides which
// accesses reach it (width, alignment) and answers the bus.

#include "framework/debug_table.h"

#include <cstddef>
#include <cstdint>

namespace ke {

class ComponentBase;
struct RegisterRow;

// Held as the numbers register tables are written with; any value other
// than ReadOnly and WriteOnly behaves as ReadWrite.
enum class RegisterMapAccess : uint32_t {
    ReadOnly = 0,  // reads the value; a write without handler changes nothing
    WriteOnly = 1, // reads 0; a write without handler changes nothing
    ReadWrite = 2, // reads the value; a write without handler stores it
};

constexpr bool registerReadable(RegisterMapAccess access) { return access != RegisterMapAccess::WriteOnly; }
constexpr bool registerWritable(RegisterMapAccess access) { return access != RegisterMapAccess::ReadOnly; }
// The debug view's access mode of a hand-written component's register:
// 1 read-only, 2 write-only, 0 any other.
constexpr uint32_t registerDebugMode(RegisterMapAccess access)
{
    return access == RegisterMapAccess::ReadOnly ? 1 : access == RegisterMapAccess::WriteOnly ? 2 : 0;
}

// How a write reaches a stored register.
enum class RegisterStore : uint8_t {
    Plain,  // a read-write register takes the value whole; others keep theirs
    Masked, // (v AND mask) OR (old AND NOT mask), whatever the access; reset unmasked
    Field,  // v AND mask, the implemented bits, whatever the access; reset AND mask
};

// What putting the map at its reset values does to a register.
enum class RegisterReset : uint8_t {
    Value, // takes its reset value
    Kept,  // keeps its value: the component's own reset decides
};

// A register's behaviour: the value read, and what a write does.
typedef uint32_t (*RegisterReadHandler)(ComponentBase& component, const RegisterRow& row);
typedef void (*RegisterWriteHandler)(ComponentBase& component, const RegisterRow& row, uint32_t value);

// Handlers from members `uint32_t C::m(const ke::RegisterRow&)` and
// `void C::m(const ke::RegisterRow&, uint32_t value)`.
template <auto M>
uint32_t registerReader(ComponentBase& component, const RegisterRow& row)
{
    typedef typename detail::MemberOf<decltype(M)>::Class Class;
    return (static_cast<Class&>(component).*M)(row);
}
template <auto M>
void registerWriter(ComponentBase& component, const RegisterRow& row, uint32_t value)
{
    typedef typename detail::MemberOf<decltype(M)>::Class Class;
    (static_cast<Class&>(component).*M)(row, value);
}

struct RegisterRow {
    uint32_t offset; // in the component's register space; the debug view's id
    const char* name;
    uint32_t bitWidth;
    RegisterMapAccess access;
    uint32_t resetValue;             // also the value of a register without storage or read handler
    MemberAddress value = nullptr;   // the uint32_t member that holds it, or null
    RegisterReadHandler read = nullptr;
    RegisterWriteHandler write = nullptr;
    bool debuggerWritable = true;    // false: a debugger write is refused (the read-only warning)
    uint32_t index = 0;              // which element of a register array (core n, system n)
    RegisterReset reset = RegisterReset::Value;
    const char* description = nullptr; // the debug view's text; null shows ""
    // What a debugger reads in place of the register, so that its read
    // consumes nothing (a data register's last value); none by default.
    HeldValue heldCopy = {nullptr, 0};
    uint32_t mask = 0xFFFFFFFF;          // Masked: the bits a write may change; Field: the implemented bits
    RegisterStore store = RegisterStore::Plain;
    // A register array: `count` registers 4 bytes apart from `offset`, one
    // row for all of them (the element is (offset - row.offset) / 4).
    uint32_t count = 1;
    // The owner's own write-rule bits (which writes a lockdown refuses ...);
    // the engine does not read them.
    uint32_t rule = 0;
    // The debug view's element link: for elements [1] and on of a register
    // array listed one row per element, the index of the preceding element;
    // -1 for every other register (see linkedElement).
    int32_t elementLink = -1;
};

// `row` as an element of a register array whose preceding element has index
// `previous`: what the debug view shows as the record's element link.
//
//     ke::linkedElement(0, {0xFE4, "PID[1]", 8, ke::RegisterMapAccess::ReadOnly, 0x10}),
constexpr RegisterRow linkedElement(int32_t previous, RegisterRow row)
{
    row.elementLink = previous;
    return row;
}

class RegisterMap {
public:
    template <std::size_t N>
    constexpr explicit RegisterMap(const RegisterRow (&rows)[N]) : rows_(rows), count_(N)
    {
    }
    // Rows built elsewhere (a table generated per channel).
    constexpr RegisterMap(const RegisterRow* rows, std::size_t count) : rows_(rows), count_(count) {}

    std::size_t size() const { return count_; }
    const RegisterRow* begin() const { return rows_; }
    const RegisterRow* end() const { return rows_ + count_; }

    // The row at that offset (an array's row for any of its elements), or null.
    const RegisterRow* find(uint32_t offset) const;
    // The element of an array row that `offset` addresses.
    static uint32_t elementOf(const RegisterRow& row, uint32_t offset) { return (offset - row.offset) / 4; }

    // The register at `offset`: false, with `value` 0, when no row has it.
    // A write-only register reads 0; then the read handler, else the stored
    // value, else the reset value.
    bool read(ComponentBase& component, uint32_t offset, uint32_t& value) const;
    // False when no row has the offset. The write handler, else a
    // read-write register with storage stores the value; else nothing.
    bool write(ComponentBase& component, uint32_t offset, uint32_t value) const;
    uint32_t readRow(ComponentBase& component, const RegisterRow& row) const;
    // What readRow gives with the access not consulted: a write-only
    // register's kept value too.
    static uint32_t valueOf(ComponentBase& component, const RegisterRow& row);
    void writeRow(ComponentBase& component, const RegisterRow& row, uint32_t value) const;

    // Every stored register whose reset rule is Value takes its reset value
    // (AND mask for a Field row).
    void reset(ComponentBase& component) const;

    // The row's store rule applied to its storage, the access not consulted:
    // what a write handler calls when it keeps the written value.
    static void store(ComponentBase& component, const RegisterRow& row, uint32_t value);
    // The value a row takes at reset.
    static uint32_t resetValueOf(const RegisterRow& row)
    {
        return row.store == RegisterStore::Field ? row.resetValue & row.mask : row.resetValue;
    }

    // The row's storage in `component`, or null.
    static uint32_t* storage(ComponentBase& component, const RegisterRow& row);

private:
    const RegisterRow* rows_;
    std::size_t count_;
};

} // namespace ke
