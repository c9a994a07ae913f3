#pragma once
// The base of every hand-written component: its names, five message
// streams with a console fallback, the control port "$control" through which
// its parent drives it (and, with no forwarding code, every sub-component it
// owns), a port map, a map of debug interfaces, and the internal port
// "$extra_control_port" through which an outside lister obtains the port map.

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/component_base.h"
#include "framework/ke_control_protocol.h"
#include "framework/node_impl_with_base.h"
#include "framework/port.h"
#include "framework/port_map.h"
#include "framework/slave_connector.h"
#include "framework/zvostream.h"

namespace eslapi {
class CAInterface;
}

namespace ke {

class SimulationContext;

class Component : public NodeImplWithBase<ComponentBase> {
public:
    typedef std::map<std::string, eslapi::CAInterface*> TUVOMap;

    // Severities of message.
    enum Severity { FatalError = -2, Error = -1, Warning = 0, Info = 1, Debug = 2 };

    // A message stream: every flush delivers the text written since the
    // previous one (line ends included) as one message of its severity.
    class stream_t : public zvostream {
    public:
        stream_t(Component& owner, int32_t severity);

    protected:
        void emit(const char* text, size_t length) override;

    private:
        Component& owner_;
        int32_t severity_;
    };

    struct internal_t {
        // The one behaviour of "$extra_control_port": the port map, or null
        // while port discovery is off.
        typedef SlaveConnector<const PortMap::Map* (*)()> PortMapConnector;
        static const char* portMapBehaviourName();

        class slave_port_t : public Port {
        public:
            slave_port_t();
            PortMapConnector portMap;
        };
    };

    // `name` is the parent's hierarchical name, ":" and the instance name:
    // a.b:c gives the instance name c and the hierarchical name a.b.c.
    Component(const std::string& name, SimulationContext* context);
    // Deletes the owned sub-components in the order they were added.
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    std::string getTypeName() const override;
    // Fixed at construction.
    std::string getHierarchicalName() const override;
    Port* findPortArrayElement(const std::string& name, int32_t index) override;
    Port* findPort(const std::string& name) override;
    Port* lookupPortArrayElement(const std::string& name, int32_t index) override;
    Port* lookupPort(const std::string& name) override;
    // Enters the own debug interfaces under prefix + key (keeping entries
    // already there), then asks the owned sub-components with
    // prefix + instance name + ".".
    virtual void populateTUVOMap(TUVOMap& map, const std::string& prefix);

    // Through the "message" behaviour of "$control" when it reaches a handler
    // (ke::hasMessageHandler: a generated parent's own do-nothing binding is
    // none); otherwise on standard output after the severity's prefix, and a
    // fatal error then aborts the process.
    void message(const std::string& text, int severity);
    void messagef(int severity, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Takes ownership of `child`, makes this component its parent and joins
    // the child's "$control" to this component's control forwarding.
    void addOwnedObject(ComponentBase* child);
    // Drops every occurrence without deleting it and disconnects its "$control".
    void removeOwnedObject(ComponentBase* child);
    // In the order they were added.
    const std::vector<ComponentBase*>& getOwnedObjects() const { return owned_; }

    // As ke::ComponentWithPorts: a name taken already is reported and keeps
    // its first port; the port takes the name and this component as parent.
    bool publishPeerPort(const std::string& name, Port* port);
    bool publishMasterPort(const std::string& name, Port* port);
    bool publishSlavePort(const std::string& name, Port* port);
    bool publishPeerPortArrayElement(const std::string& name, Port* port, uint32_t index);
    bool publishMasterPortArrayElement(const std::string& name, Port* port, uint32_t index);
    bool publishSlavePortArrayElement(const std::string& name, Port* port, uint32_t index);
    Port* unpublishPort(const std::string& name);
    bool unpublishPort(Port* port);
    void unpublishPortArray(const std::string& name, uint32_t count);

    // Stored under the instance name, or "<instance name>.<suffix>"; a key
    // in use keeps its first interface.
    void addTUVOInterface(const std::string& suffix, eslapi::CAInterface* object);
    // The removed interface, or null.
    eslapi::CAInterface* removeTUVOInterface(const std::string& suffix);

    // The name under which an internal sub-component is created: the
    // instance name, ":" and `child`.
    std::string makeChildName(const std::string& child) const;

    // "$control": bind the control behaviours the component implements here.
    KEControlProtocol& getControlPort() { return control_; }
    SimulationContext* getSimulationContext() const { return context_; }
    const PortMap::Map& getPorts() const { return ports_.entries(); }

private:
    const PortMap::Map* discoverPorts();
    void populateTUVOMapBehaviour(TUVOMap& map, const std::string& prefix);
    std::string tuvoKey(const std::string& suffix) const;

    std::unique_ptr<stream_t> streams_[5];
    std::string hierarchicalName_;
    SimulationContext* context_;
    std::vector<ComponentBase*> owned_;
    KEControlProtocol control_;
    KEControlProtocol childControl_;

public:
    // The message streams, one per severity, for the component's own code:
    // fatal << "text" << std::endl;
    std::ostream& fatal;
    std::ostream& error;
    std::ostream& warning;
    std::ostream& info;
    std::ostream& debug;

private:
    PortMap ports_;
    TUVOMap tuvoInterfaces_;
    std::unique_ptr<internal_t::slave_port_t> extraControlPort_;
};

} // namespace ke
