#pragma once
// The built-in protocol "Qor::Builtin.ControlProtocol" through which the
// environment and a component's parent drive the component through its
// phases and query it, and through which the component calls out (messages,
// quit, requests to the simulation engine). Slave behaviours are implemented
// by the component that owns the port, master behaviours by whatever is
// connected to it; idle is a peer behaviour.
//
// Each behaviour is a member connector named after it, called like a
// function (ctrl.reset(0)); the one whose name is also an operation of
// ke::Port carries a trailing underscore (disconnect_).

#include "framework/master_connector.h"
#include "framework/peer_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <map>
#include <string>

namespace cp {
class SerializationInterface;
}
namespace eslapi {
class CAInterface;
}

namespace ke {

class Params;
// The environment's simulation engine; the protocol only carries a pointer.
class SimulationEngine;

class KEControlProtocol : public Port {
public:
    typedef std::map<std::string, eslapi::CAInterface*> TUVOMap;

    // The 21 behaviours in table order, with the protocol name set.
    KEControlProtocol();
    ~KEControlProtocol() override;

    // "Qor::Builtin.ControlProtocol".
    static const char* staticProtocolName();

    SlaveConnector<void (*)(const Params&)> configure;
    SlaveConnector<void (*)()> init;
    SlaveConnector<void (*)()> interconnect;
    SlaveConnector<void (*)(int level)> reset;
    SlaveConnector<void (*)(const std::string& file)> loadApplicationFile;
    SlaveConnector<void (*)(const char*, cp::SerializationInterface*)> serializeState;
    SlaveConnector<void (*)()> interrupt;
    SlaveConnector<void (*)()> disconnect_;
    SlaveConnector<void (*)()> terminate;
    SlaveConnector<void (*)(TUVOMap& map, const std::string& prefix)> populateTUVOMap;
    SlaveConnector<void (*)()> step;
    SlaveConnector<std::string (*)(const std::string& key)> getProperty;
    SlaveConnector<std::string (*)(const std::string& command)> bypass;
    MasterConnector<std::string (*)(const std::string& request)> callSimEngine;
    SlaveConnector<void (*)()> run;
    SlaveConnector<void (*)()> stop;
    PeerConnector<void (*)()> idle;
    MasterConnector<void (*)()> quit;
    SlaveConnector<void (*)(SimulationEngine*)> setSimulationEngine;
    // Severity: -2 fatal error, -1 error, 0 warning, 1 information, 2 debug.
    MasterConnector<void (*)(const std::string& text, int severity)> message;
    SlaveConnector<void (*)(const std::string&, const std::string&, const std::string&)> setParameterAttribute;
};

} // namespace ke
