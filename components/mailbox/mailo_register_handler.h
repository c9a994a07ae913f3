#pragma once
// What both frames of a message handling unit share: their registers are
// rows of one ke::RegisterMap table per frame type (every channel's rows
// included), and the frame keeps, per instance, which rows it has (the
// configured channels), how bus accesses to each are answered
// (`AccessState`) and through which row the bus write in progress came
// (its origin: per-channel write handlers learn their channel from it; a
// debugger write has none).
//
// The register interface (mailo_register_interface.h) serves bus accesses
// through `find`; debuggers reach the rows through the "Default" group
// that `populateTUVORegisters` declares.

#include <cstdint>
#include <vector>

#include "framework/component_with_ports.h"
#include "framework/register_map.h"

namespace zv {
class TUVOInterface;
}

namespace ke {
class Params;
}

namespace MailoBase {

enum class AccessState : uint32_t {
    Normal = 0,   // served
    Reserved = 1, // answered as if no register were there
    Aborted = 2,  // aborted
};

class register_handler : public ke::ComponentWithPorts {
public:
    // The last register word the offset lookup covers; the rest of the
    // 64 KiB block is reserved.
    static constexpr uint32_t registerSpace = 0x1000;

    register_handler(const char* name, const ke::RegisterMap& map);
    ~register_handler() override;

    // The row whose offset equals `offset`, among those the frame has; null
    // when none.
    const ke::RegisterRow* find(uint64_t offset) const;

    AccessState state(const ke::RegisterRow& row) const { return states_[indexOf(row)]; }
    void setState(const ke::RegisterRow& row, AccessState state) { states_[indexOf(row)] = state; }

    uint32_t readRow(const ke::RegisterRow& row) { return map_.readRow(*this, row); }
    // The value the row keeps, a write-only row's as well: what a write
    // leaves behind.
    uint32_t storedValue(const ke::RegisterRow& row) { return ke::RegisterMap::valueOf(*this, row); }
    // The row's write; `fromBus` tells its handler that a bus write came
    // through this row.
    void writeRow(const ke::RegisterRow& row, uint32_t value, bool fromBus);
    // True while a bus write through `row` runs its handler.
    bool isBusOrigin(const ke::RegisterRow& row) const { return origin_ == &row; }

    // Debugger accesses: 0 ok, 1 error (no row, a write-only read, a
    // read-only write). No trace, no state test, no origin.
    int debugRegRead(uint32_t id, uint32_t* value);
    int debugRegWrite(uint32_t id, const uint32_t* value);

    // Declares the frame's rows in ascending offset order in the group
    // "Default": id = offset, 32 bits, mode 1 read-only, 2 write-only, else 0.
    void populateTUVORegisters(zv::TUVOInterface& debug);

    const ke::RegisterMap& registerMap() const { return map_; }

protected:
    // Enters the row unless its offset is taken; a second row there is ignored.
    void addRegister(const ke::RegisterRow& row);
    // Creates the frame's rows for its configuration (addRegister for each).
    virtual void buildRegisterMap() = 0;
    // A frame parameter as an unsigned 32-bit number; 0 when absent or not a number.
    static uint32_t unsignedParameter(const ke::Params& params, const char* name);

    std::size_t indexOf(const ke::RegisterRow& row) const { return static_cast<std::size_t>(&row - map_.begin()); }
    // The row the frame keeps at a table position.
    const ke::RegisterRow& rowAt(std::size_t index) const { return map_.begin()[index]; }

private:
    int readDelegate(uint32_t tag, void* value, bool doSideEffects);
    int writeDelegate(uint32_t tag, const void* value, bool doSideEffects);

    const ke::RegisterMap& map_;
    std::vector<int16_t> slots_;       // register word -> row index, -1 none
    std::vector<AccessState> states_;  // per row
    const ke::RegisterRow* origin_ = nullptr;
};

} // namespace MailoBase
