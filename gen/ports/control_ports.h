#pragma once
// The built-in protocols of the board-level components: the control port
// "Qor::Builtin.ControlProtocol" (the framework's ke::KEControlProtocol has
// these twenty behaviours plus setParameterAttribute) and the addressable
// port "Qor::Builtin.AddressablePortProtocol".

#include "gen/ports/port_class.h"

#include <map>
#include <string>

#define VELMORA_BEHAVIOURS_Builtin__ControlProtocol(B, P)                                                 \
    B(P, Slave, configure, configure, void, (const ke::Params& params), (params))                            \
    B(P, Slave, init, init, void, (), ())                                                                     \
    B(P, Slave, interconnect, interconnect, void, (), ())                                                     \
    B(P, Slave, reset, reset, void, (int level), (level))                                                     \
    B(P, Slave, loadApplicationFile, loadApplicationFile, void, (const std::string& file), (file))            \
    B(P, Slave, serializeState, serializeState, void, (const char* name, cp::SerializationInterface* s),      \
      (name, s))                                                                                          \
    B(P, Slave, interrupt, interrupt, void, (), ())                                                           \
    B(P, Slave, disconnect, disconnect_, void, (), ())                                                        \
    B(P, Slave, terminate, terminate, void, (), ())                                                           \
    B(P, Slave, populateTUVOMap, populateTUVOMap, void,                                                       \
      (std::map<std::string, eslapi::CAInterface*> & map, const std::string& prefix), (map, prefix))      \
    B(P, Slave, step, step, void, (), ())                                                                     \
    B(P, Slave, getProperty, getProperty, std::string, (const std::string& key), (key))                       \
    B(P, Slave, bypass, bypass, std::string, (const std::string& command), (command))                         \
    B(P, Master, callSimEngine, callSimEngine, std::string, (const std::string& request), (request))           \
    B(P, Slave, run, run, void, (), ())                                                                       \
    B(P, Slave, stop, stop, void, (), ())                                                                     \
    B(P, Peer, idle, idle, void, (), ())                                                                     \
    B(P, Master, quit, quit, void, (), ())                                                                     \
    B(P, Slave, setSimulationEngine, setSimulationEngine, void, (ke::SimulationEngine * engine), (engine))    \
    B(P, Master, message, message, void, (const std::string& text, int severity), (text, severity))

#define VELMORA_BEHAVIOURS_Builtin__AddressablePortProtocol(B, P)                                         \
    B(P, Slave, mapRange, mapRange, ke::Port*, (uint64_t a, uint64_t b, uint64_t c, uint64_t d), (a, b, c, d)) \
    B(P, Slave, mapDefault, mapDefault, ke::Port*, (), ())                                                    \
    B(P, Slave, unmapRange, unmapRange, void, (ke::Port * port), (port))

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS(Builtin__ControlProtocol)
VELMORA_PORT_CLASS(Builtin__AddressablePortProtocol)

} // namespace IoT_Velmora_NMS
