#pragma once
// A named set of behaviours of one protocol, each carried by one connector.
// Connecting two ports connects, behaviour by behaviour, the connectors of
// the same name; a behaviour present on one side only is skipped.

#include "framework/connectable.h"
#include "framework/invoke_base.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ke {

class ConnectorBase;

class Port : public Connectable, public InvokeBase {
public:
    Port();
    // Deletes the connectors only when the port owns them (clones).
    ~Port() override;

    // Appends a behaviour (names are not checked for duplicates); the
    // connector is renamed after it and gets the port as parent. The port
    // does not own it.
    void addBehaviour(const std::string& name, ConnectorBase& connector);
    // The same for a name given as a literal: it is kept by pointer, in the
    // port and in the connector, instead of being copied into each.
    template <std::size_t N>
    void addBehaviour(const char (&name)[N], ConnectorBase& connector)
    {
        addStaticBehaviour(name, connector);
    }
    // Room for `count` behaviours, for a port that knows how many it adds.
    void reserveBehaviours(std::size_t count) { behaviours_.reserve(count); }

    // Stores `name` when it is a valid protocol name such as
    // "Qor::Builtin.ControlProtocol"; otherwise nothing changes.
    void setProtocolName(const std::string& name);
    bool trySetProtocolName(const std::string& name);

    // Connects every behaviour of this port to the first behaviour of the
    // same name in `other`. A pair that its connectors refuse is a wiring
    // error: a report on standard output and exit code 1.
    bool connect(Port& other, const Label& label = Label());
    // Disconnects every behaviour from the same-named one of `other`.
    bool disconnect(Port& other);

    bool connectTo(Connectable& other) override;
    bool connectLabelled(Connectable& other, const Label& label) override;
    // True when `other` has every behaviour of this port with a connector
    // that accepts this one's.
    bool canConnect(Connectable& other) override;
    bool disconnectFrom(Connectable& other) override;
    void disconnectAll() override;
    void dump() override;

    const Port* asPort() const override { return this; }
    Port* asPort() override { return this; }

    // An unpublished, unconnected copy that owns clones of the connectors.
    Port* clone() const override;
    void chain() override {}
    void unchain() override {}

    std::size_t getBehaviourCount() const { return behaviours_.size(); }
    std::string getBehaviourName(std::size_t index) const { return std::string(behaviours_[index].name); }
    ConnectorBase* getBehaviourConnector(std::size_t index) const { return behaviours_[index].connector; }
    // The connector of the first behaviour of that name, or null.
    ConnectorBase* findBehaviour(const std::string& name) const;

private:
    struct Entry {
        // Static text, or (owned) a name held in ownedNames_.
        std::string_view name;
        ConnectorBase* connector;
        bool owned;
    };

    void addStaticBehaviour(const char* name, ConnectorBase& connector);
    const Entry* findEntry(std::string_view name) const;
    [[noreturn]] static void reportIncompatible(const std::string& behaviour, ConnectorBase& source,
                                                ConnectorBase& target);

    std::vector<Entry> behaviours_;
    // Names that were not literals; each string stays where it is, so the
    // entries may point into it.
    std::vector<std::unique_ptr<const std::string>> ownedNames_;
    bool ownsConnectors_ = false;
};

} // namespace ke
