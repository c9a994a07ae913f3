#pragma once
// A hand-written component whose ports come from one table, for a component
// type whose behaviour is still to come: it has the ports its parents wire,
// each answering as little as a peer needs. Signal inputs keep the level
// last driven; signal outputs stay unconnected-safe; bus slaves read 0 and
// take writes without effect; a pass-through slave forwards every access to
// its paired master unchanged; other ports carry no behaviour of their own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/component.h"
#include "framework/signal.h"
#include "framework/signal_level_record.h"

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

namespace pv {

class Bus;

class PortTableComponent : public ke::Component, public ke::SignalLevelRecord {
public:
    enum class Kind : uint8_t {
        SignalInput,  // records the level
        SignalOutput, // driven by the component (never, so far)
        BusSlave,     // reads 0, ignores writes
        BusMaster,    // drives nothing so far
        BusThrough,   // a slave whose accesses leave on the master `pair`
        PeerPort,     // a port of a protocol with no behaviour here yet
    };

    // One port or port array (count > 0: name[0] .. name[count-1]); a row
    // with a null name ends a table. `pair` names a BusMaster row.
    struct PortRow {
        const char* name;
        Kind kind;
        uint32_t count;
        const char* pair;
        const char* protocol; // PeerPort only
    };

    PortTableComponent(const std::string& name, ke::SimulationContext* context, const PortRow* table);
    ~PortTableComponent() override;

    // The level last driven on a signal input (Clear before the first
    // call); index 0 for a single port. Clear for an unknown name.
    ke::Signal::State level(const std::string& name, uint32_t index = 0) const override;
    // Calls that reached a signal input so far.
    uint64_t calls(const std::string& name, uint32_t index = 0) const override;
    // The bus slave accesses taken so far (reads and writes).
    uint64_t busAccesses() const { return busAccesses_; }

    // One port element and what it recorded (defined in the source).
    class Element;

private:
    struct Row {
        const PortRow* row;
        std::vector<std::unique_ptr<Element>> elements;
    };
    const Element* find(const std::string& name, uint32_t index) const;
    Element* findMaster(const char* name, uint32_t index);

    std::vector<Row> rows_;
    uint64_t busAccesses_ = 0;
};

} // namespace pv
