#include "framework/connectable.h"

#include "framework/runtime_type_name.h"

#include <typeinfo>

namespace ke {

Connectable::Connectable() : NodeImplWithBase<Node>(StaticNodeName{"(unused connector)"}) {}

Connectable::Connectable(const std::string& name) : NodeImplWithBase<Node>(name) {}

Connectable::Connectable(StaticNodeName name) : NodeImplWithBase<Node>(name) {}

Connectable::~Connectable() = default;

std::string Connectable::getTypeName() const
{
    return runtimeTypeName(typeid(*this));
}

const Port* Connectable::asPort() const { return nullptr; }
Port* Connectable::asPort() { return nullptr; }
const PeerConnectorBase* Connectable::asPeerConnector() const { return nullptr; }
PeerConnectorBase* Connectable::asPeerConnector() { return nullptr; }
const DirectedConnectorBase* Connectable::asDirectedConnector() const { return nullptr; }
DirectedConnectorBase* Connectable::asDirectedConnector() { return nullptr; }

} // namespace ke
