#pragma once
// A component with a map of published ports, a map of debug interfaces and
// an owned list of children. The base of the generated components.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/component_base.h"
#include "framework/node_impl_with_base.h"
#include "framework/port_map.h"

namespace eslapi {
class CAInterface;
}

namespace ke {

class ComponentWithPorts : public NodeImplWithBase<ComponentBase> {
public:
    typedef std::map<std::string, eslapi::CAInterface*> TUVOMap;

    explicit ComponentWithPorts(const std::string& instanceName);
    // Deletes the children in the order they were added; the ports are not owned.
    ~ComponentWithPorts() override;
    ComponentWithPorts(const ComponentWithPorts&) = delete;
    ComponentWithPorts& operator=(const ComponentWithPorts&) = delete;

    // "class " and the qualified name of the most-derived class.
    std::string getTypeName() const override;

    Port* findPortArrayElement(const std::string& name, int32_t index) override;
    Port* findPort(const std::string& name) override;
    Port* lookupPortArrayElement(const std::string& name, int32_t index) override;
    Port* lookupPort(const std::string& name) override;

    // Called by addSubcomponent / removeSubcomponent; nothing here.
    virtual void connectChildControl(ComponentBase* child);
    virtual void disconnectChildControl(ComponentBase* child);
    // Called at the end of populateTUVOMap; nothing here.
    virtual void populateChildrenTUVOMap(TUVOMap& map, const std::string& prefix);
    // Enters every own debug interface under prefix + key (keeping entries
    // already in `map`), then populateChildrenTUVOMap.
    virtual void populateTUVOMap(TUVOMap& map, const std::string& prefix);

    // Publishes `port` under `name`, names the port and makes this
    // component its parent. A name taken already is reported on standard
    // output and keeps its first port. Always answers true.
    bool publishPeerPort(const std::string& name, Port* port);
    // The same; the generated code publishes ports it calls out through as
    // master ports and ports it is called through as slave ports.
    bool publishMasterPort(const std::string& name, Port* port);
    bool publishSlavePort(const std::string& name, Port* port);
    bool publishPeerPortArrayElement(const std::string& name, Port* port, uint32_t index);
    bool publishMasterPortArrayElement(const std::string& name, Port* port, uint32_t index);
    bool publishSlavePortArrayElement(const std::string& name, Port* port, uint32_t index);
    // The removed port, or null.
    Port* unpublishPort(const std::string& name);
    // Removes the first entry (in name order) holding `port`.
    bool unpublishPort(Port* port);
    void unpublishPortArray(const std::string& name, uint32_t count);

    // Takes ownership of `child`, makes this component its parent and calls
    // connectChildControl.
    void addSubcomponent(ComponentBase* child);
    // Drops every occurrence without deleting it, then disconnectChildControl.
    void removeSubcomponent(ComponentBase* child);

    // Stored under the instance name, or "<instance name>.<suffix>"; a key
    // in use keeps its first interface.
    void addTUVOInterface(const std::string& suffix, eslapi::CAInterface* object);
    // The removed interface, or null.
    eslapi::CAInterface* removeTUVOInterface(const std::string& suffix);
    // Forgets every debug interface (they are about to be deleted).
    void clearTUVOInterfaces() { tuvoInterfaces_.clear(); }

    const PortMap::Map& getPorts() const { return ports_.entries(); }
    const TUVOMap& getTUVOInterfaces() const { return tuvoInterfaces_; }
    const std::vector<ComponentBase*>& getSubcomponents() const { return children_; }

protected:
    TUVOMap& tuvoInterfaces() { return tuvoInterfaces_; }

private:
    std::string tuvoKey(const std::string& suffix) const;

    PortMap ports_;
    TUVOMap tuvoInterfaces_;
    std::vector<ComponentBase*> children_;
};

} // namespace ke
