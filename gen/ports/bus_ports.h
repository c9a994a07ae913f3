#pragma once
// The bus protocols of the board-level components. The mapper control port
// has eleven behaviours (the bus mapper's own port has thirteen, in another
// order); the bus-slave control port lists the same fifteen as
// pv::BusSlaveControl.

#include "gen/ports/port_class.h"

#define VELMORA_BEHAVIOURS_PVBus(B, P)                                                                    \
    B(P, Slave, read, read, pv::Tx_Result, (pv::ReadTransaction tx), (tx))                                \
    B(P, Slave, write, write, pv::Tx_Result, (pv::WriteTransaction tx), (tx))                             \
    B(P, Slave, debugRead, debugRead, pv::Tx_Result, (pv::ReadTransaction tx), (tx))                      \
    B(P, Slave, debugWrite, debugWrite, pv::Tx_Result, (pv::WriteTransaction tx), (tx))                   \
    B(P, Master, busMapChanged, busMapChanged, void, (uint64_t first, uint64_t last), (first, last))      \
    B(P, Slave, discoverDownstreamChildDVMNodes, discoverDownstreamChildDVMNodes, void,                   \
      (DVM::DownstreamVisitor * visitor), (visitor))                                                      \
    B(P, Master, discoverUpstreamParentDVMNodes, discoverUpstreamParentDVMNodes, void,                    \
      (DVM::UpstreamVisitor * visitor), (visitor))                                                        \
    B(P, Master, cohSnoopRequest, cohSnoopRequest, void, (COH::SnoopRequest * request), (request))        \
    B(P, Master, debugCOHSnoopRequest, debugCOHSnoopRequest, void, (COH::SnoopRequest * request),         \
      (request))                                                                                          \
    B(P, Slave, doReadAccess, doReadAccess, pv::Tx_Result, (pv::DownstreamRequest<pv::AccessRead> * r),   \
      (r))                                                                                                \
    B(P, Slave, doWriteAccess, doWriteAccess, pv::Tx_Result,                                              \
      (pv::DownstreamRequest<pv::AccessWrite> * r), (r))

#define VELMORA_BEHAVIOURS_PVDevice(B, P)                                                                 \
    B(P, Slave, read, read, pv::Tx_Result, (pv::ReadTransaction tx), (tx))                                \
    B(P, Slave, write, write, pv::Tx_Result, (pv::WriteTransaction tx), (tx))                             \
    B(P, Slave, debugRead, debugRead, pv::Tx_Result, (pv::ReadTransaction tx), (tx))                      \
    B(P, Slave, debugWrite, debugWrite, pv::Tx_Result, (pv::WriteTransaction tx), (tx))                   \
    B(P, Master, revokePrefetch, revokePrefetch, void,                                                    \
      (pv::RevokeTransaction * revoke, ke::range_t<uint64_t> range), (revoke, range))

#define VELMORA_BEHAVIOURS_PVBusSlaveControl(B, P)                                                        \
    B(P, Slave, setFillPattern, setFillPattern, void, (uint32_t a, uint32_t b), (a, b))                   \
    B(P, Slave, setAccess, setAccess, void,                                                               \
      (uint64_t first, uint64_t last, pv::accessType type, pv::accessMode mode), (first, last, type, mode)) \
    B(P, Slave, getReadStorage, getReadStorage, const uint8_t*, (uint64_t address, uint64_t * limit),     \
      (address, limit))                                                                                   \
    B(P, Slave, getWriteStorage, getWriteStorage, uint8_t*, (uint64_t address, uint64_t * limit),         \
      (address, limit))                                                                                   \
    B(P, Slave, getRegionIterHandle, getRegionIterHandle, uint32_t, (), ())                               \
    B(P, Slave, getNextRegionInfo, getNextRegionInfo, bool,                                               \
      (uint32_t handle, pv::PVBusSlaveRegionInfo * info), (handle, info))                                 \
    B(P, Slave, closeRegionIterHandle, closeRegionIterHandle, void, (uint32_t handle), (handle))          \
    B(P, Slave, provideReadStorage, provideReadStorage, void,                                             \
      (uint64_t first, uint64_t last, const uint8_t* storage), (first, last, storage))                    \
    B(P, Slave, provideReadStorageEx, provideReadStorageEx, void,                                         \
      (uint64_t first, uint64_t last, const uint8_t* storage, double latency),                            \
      (first, last, storage, latency))                                                                    \
    B(P, Slave, provideWriteStorage, provideWriteStorage, void,                                           \
      (uint64_t first, uint64_t last, uint8_t* storage), (first, last, storage))                          \
    B(P, Slave, provideWriteStorageEx, provideWriteStorageEx, void,                                       \
      (uint64_t first, uint64_t last, uint8_t* storage, double latency), (first, last, storage, latency)) \
    B(P, Slave, provideReadWriteStorage, provideReadWriteStorage, void,                                   \
      (uint64_t first, uint64_t last, uint8_t* storage), (first, last, storage))                          \
    B(P, Slave, provideReadWriteStorageEx, provideReadWriteStorageEx, void,                               \
      (uint64_t first, uint64_t last, uint8_t* storage, double readLatency, double writeLatency),         \
      (first, last, storage, readLatency, writeLatency))                                                  \
    B(P, Slave, configure, configure, void, (pv::slave_config_t * config), (config))                      \
    B(P, Slave, reset, reset, void, (), ())

#define VELMORA_BEHAVIOURS_PVBusMapperControl(B, P)                                                       \
    B(P, Slave, remap, remap, uint32_t, (pv::RemapRequest & request), (request))                          \
    B(P, Master, allBusMapChanging, allBusMapChanging, void, (), ())                                      \
    B(P, Master, sendAllBusMapChangingToUpstreamPort, sendAllBusMapChangingToUpstreamPort, void,          \
      (uint32_t port), (port))                                                                            \
    B(P, Slave, handleDownstreamDVMMessageFromUpstream, handleDownstreamDVMMessageFromUpstream,           \
      DVM::error_response_t, (uint32_t port, void* arc, DVM::Message* message), (port, arc, message))     \
    B(P, Slave, handleUpstreamDVMMessageFromDownstream, handleUpstreamDVMMessageFromDownstream,           \
      DVM::error_response_t, (uint32_t port, void* arc, DVM::Message* message), (port, arc, message))     \
    B(P, Master, getDVMNodesCanSendTo, getDVMNodesCanSendTo, bool,                                        \
      (std::vector<pv::DVMNodeRecord> & upstream, std::vector<pv::DVMNodeRecord> & downstream),           \
      (upstream, downstream))                                                                             \
    B(P, Master, getMyArcIdentifier, getMyArcIdentifier, void*, (), ())                                   \
    B(P, Master, printDVMNodes, printDVMNodes, void, (std::ostream & out, const std::string& indent),     \
      (out, indent))                                                                                      \
    B(P, Slave, handleSnoopRequest, handleSnoopRequest, void, (COH::SnoopRequest * request, bool debug),  \
      (request, debug))                                                                                   \
    B(P, Master, injectSnoopRequest, injectSnoopRequest, void, (COH::SnoopRequest * request, bool debug), \
      (request, debug))                                                                                   \
    B(P, Master, reset, reset, void, (), ())

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS(PVBus)
VELMORA_PORT_CLASS(PVDevice)
VELMORA_PORT_CLASS(PVBusSlaveControl)
VELMORA_PORT_CLASS(PVBusMapperControl)

} // namespace IoT_Velmora_NMS
