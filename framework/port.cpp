#include "framework/port.h"

#include "framework/connector_base.h"
#include "framework/text/string_functions.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace ke {

Port::Port() : Connectable(StaticNodeName{"(unpublished port)"}), InvokeBase(this) {}

Port::~Port()
{
    if (ownsConnectors_)
        for (Entry& entry : behaviours_)
            delete entry.connector;
}

void Port::addBehaviour(const std::string& name, ConnectorBase& connector)
{
    ownedNames_.push_back(std::make_unique<const std::string>(name));
    try {
        behaviours_.push_back(Entry{*ownedNames_.back(), &connector, true});
    } catch (...) {
        ownedNames_.pop_back();
        throw;
    }
    connector.setName(name);
    connector.setParent(this);
}

void Port::addStaticBehaviour(const char* name, ConnectorBase& connector)
{
    behaviours_.push_back(Entry{name, &connector, false});
    connector.setName(StaticNodeName{name});
    connector.setParent(this);
}

void Port::setProtocolName(const std::string& name)
{
    trySetProtocolName(name);
}

bool Port::trySetProtocolName(const std::string& name)
{
    if (!parseProtocolName(name).ok)
        return false;
    protocolName_ = name;
    return true;
}

bool Port::connect(Port& other, const Label& label)
{
    bool connected = false;
    if (interceptConnect(other, label, connected))
        return connected;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        const Entry& entry = behaviours_[i];
        const Entry* counterpart = other.findEntry(entry.name);
        if (counterpart == nullptr)
            continue;
        if (!entry.connector->connectLabelled(*counterpart->connector, label))
            reportIncompatible(std::string(entry.name), *entry.connector, *counterpart->connector);
    }
    return true;
}

bool Port::disconnect(Port& other)
{
    if (Interceptor* interceptor = getInterceptor())
        interceptor->onDisconnect(*this, other);
    for (const Entry& entry : behaviours_)
        if (const Entry* counterpart = other.findEntry(entry.name))
            entry.connector->disconnectFrom(*counterpart->connector);
    return true;
}

bool Port::connectTo(Connectable& other)
{
    Port* port = other.asPort();
    return port != nullptr && connect(*port);
}

bool Port::connectLabelled(Connectable& other, const Label& label)
{
    Port* port = other.asPort();
    return port != nullptr && connect(*port, label);
}

bool Port::canConnect(Connectable& other)
{
    Port* port = other.asPort();
    if (port == nullptr)
        return false;
    for (const Entry& entry : behaviours_) {
        const Entry* counterpart = port->findEntry(entry.name);
        if (counterpart == nullptr || !entry.connector->canConnect(*counterpart->connector))
            return false;
    }
    return true;
}

bool Port::disconnectFrom(Connectable& other)
{
    Port* port = other.asPort();
    return port != nullptr && disconnect(*port);
}

void Port::disconnectAll()
{
    if (Interceptor* interceptor = getInterceptor())
        interceptor->onDisconnectAll(*this);
    for (Entry& entry : behaviours_)
        entry.connector->disconnectAll();
}

void Port::dump()
{
    std::ostream& os = std::cout;
    const std::string name = getHierarchicalName();
    os << "<<< Port: " << name << std::endl;
    for (Entry& entry : behaviours_)
        entry.connector->dump();
    if (!protocolName_.empty())
        os << "ProtocolID : " << "Protocol[" << protocolName_ << "]" << '\n';
    os << ">>> Port: " << name << std::endl;
}

Port* Port::clone() const
{
    // A failed allocation passes on as the allocator's exception; what was
    // built of the copy so far is freed with it.
    std::unique_ptr<Port> copy(new Port());
    copy->ownsConnectors_ = true;
    copy->behaviours_.reserve(behaviours_.size());
    for (const Entry& entry : behaviours_) {
        std::unique_ptr<ConnectorBase> connector(entry.connector->clone());
        const std::size_t before = copy->behaviours_.size();
        try {
            if (entry.owned)
                copy->addBehaviour(std::string(entry.name), *connector);
            else
                copy->addStaticBehaviour(entry.name.data(), *connector);
        } catch (...) {
            if (copy->behaviours_.size() != before)
                connector.release(); // already the copy's
            throw;
        }
        connector.release();
    }
    copy->protocolName_ = protocolName_;
    return copy.release();
}

ConnectorBase* Port::findBehaviour(const std::string& name) const
{
    const Entry* entry = findEntry(name);
    return entry != nullptr ? entry->connector : nullptr;
}

const Port::Entry* Port::findEntry(std::string_view name) const
{
    for (const Entry& entry : behaviours_)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

void Port::reportIncompatible(const std::string& behaviour, ConnectorBase& source, ConnectorBase& target)
{
    std::ostream& os = std::cout;
    const std::string sourceName = source.getHierarchicalName();
    const std::string targetName = target.getHierarchicalName();
    os << "Connecting '" << behaviour << "' from " << sourceName << " to " << targetName << " : FAILED"
       << std::endl;
    os << std::endl;
    os << "*** ERROR: incompatible '" << behaviour << "' behavior in port protocols." << std::endl;
    os << "  Cannot connect the following two behaviors:" << std::endl;
    os << "    Source: \"" << sourceName << "\" (" << source.getTypeName() << ")" << std::endl;
    os << "    Target: \"" << targetName << "\" (" << target.getTypeName() << ")" << std::endl;
    os << std::endl;
    os << "----- detailed dumps of failing connectors -----" << std::endl;
    source.dump();
    target.dump();
    os << "----- end detailed dumps of failing connectors -----" << std::endl;
    os << std::endl;
    std::exit(1);
}

} // namespace ke
