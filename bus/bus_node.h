#pragma once
// A node of the bus topology, owned by every master, decoder, mapper and
// memory-backed slave. Nodes live in the process-wide pv::BusMapSingleton;
// the discovery walk links them through the ports that lead downstream.

#include "bus/bus_link.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pv {

class Bus;

class BusNode {
public:
    // Receives bus-map events (see BusMapSingleton::report).
    class Handler {
    public:
        Handler();
        virtual ~Handler();
        Handler(const Handler&) = delete;
        Handler& operator=(const Handler&) = delete;
        // True when the handler accepted the event; `text` may be null.
        virtual bool handleEvent(uint32_t event, const char* text) = 0;
    };

    enum Side { Upstream, Downstream };

    // The walk state, kept apart from the node.
    struct WalkRecord {
        BusNode* node = nullptr;
        std::vector<BusLink*> downstream; // links on which the node is master
        std::vector<BusLink*> upstream;   // links on which the node is slave
        int32_t depth = 0;
        uint8_t loopReported = 0;
    };

    BusNode();
    virtual ~BusNode();
    BusNode(const BusNode&) = delete;
    BusNode& operator=(const BusNode&) = delete;

    virtual uint32_t kind() const { return 0; }
    virtual uint32_t version() const { return 2; }
    virtual bool isMaster() const { return false; }
    virtual void printDetails(std::ostream& out) const { (void)out; }

    // Walks the node's downstream port with a zero-beat probe read; answers
    // the link made (null when the node is named or the entry loops).
    // `componentName` names the component in a loop warning (may be null).
    BusLink* discoverDownstream(Bus& port, const char* componentName);

    // Names the node once, and only outside its walk; with `strip` the text
    // is cut at its last dot.
    void setName(const char* text, bool strip);
    const char* name() const { return name_.c_str(); }
    const char* shortName() const;

    uint32_t childCount() const { return static_cast<uint32_t>(walk_->downstream.size()); }
    BusNode* child(uint32_t index) const { return walk_->downstream[index]->slave; }

    uint32_t linkCount(Side side) const { return static_cast<uint32_t>(links(side).size()); }
    BusLink* linkAt(Side side, uint32_t index) const { return links(side)[index]; }
    BusNode* nodeAt(Side side, uint32_t index) const
    {
        BusLink* link = linkAt(side, index);
        return side == Upstream ? link->master : link->slave;
    }

    WalkRecord& walk() { return *walk_; }
    const WalkRecord& walk() const { return *walk_; }
    // Takes the node out of every link of the registry.
    void detachFromLinks();

private:
    const std::vector<BusLink*>& links(Side side) const { return side == Upstream ? walk_->upstream : walk_->downstream; }
    bool beginWalk(bool probePathConnected, bool snoop, const char* componentName);
    BusLink* endWalk();

    WalkRecord* walk_;
    std::string name_;
};

} // namespace pv
