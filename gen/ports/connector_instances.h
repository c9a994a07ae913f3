#pragma once
// The connector signatures of the generated port classes, instantiated
// once in connector_instances.cpp; every other unit that includes this
// header uses that one copy. Each row is a behaviour signature, R(Args...).

#include "bus/address_range.h"
#include "bus/channel/access_direction.h"
#include "bus/dvm/error_response.h"
#include "bus/read_transaction.h"
#include "bus/slave/access_mode.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"
#include "components/board/at_key_code.h"
#include "components/board/flash_loader.h"
#include "components/board/mmc_types.h"
#include "components/board/ps2clockdata_state.h"
#include "framework/directed_connector_n.h"
#include "framework/peer_connector_n.h"
#include "framework/signal.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace cp {
class SerializationInterface;
}
namespace eslapi {
class CAInterface;
}
namespace COH {
class SnoopRequest;
}
struct VisEvent;
struct VisRasterLayout;
class VisRegion;
namespace DVM {
class DownstreamVisitor;
class Message;
class UpstreamVisitor;
} // namespace DVM
namespace pv {
template <class A>
class DownstreamRequest;
class RemapRequest;
class RevokeTransaction;
struct DVMNodeRecord;
struct PVBusSlaveRegionInfo;
struct slave_config_t;
} // namespace pv
namespace ke {
class Params;
class Port;
class SimulationEngine;
struct SchedulerThreadParameters;
namespace v1_scheduler {
class FrequencySource;
}
} // namespace ke

#define VELMORA_DIRECTED_CONNECTOR_SIGNATURES(X)                                                          \
    X(uint32_t())                                                                                         \
    X(ke::Port*())                                                                                        \
    X(void*())                                                                                            \
    X(void())                                                                                             \
    X(uint64_t())                                                                                         \
    X(bool())                                                                                             \
    X(uint32_t(pv::RemapRequest&))                                                                        \
    X(std::string(const std::string&))                                                                    \
    X(void(const std::string&))                                                                           \
    X(void(const ke::Params&))                                                                            \
    X(void(int))                                                                                          \
    X(void(uint32_t))                                                                                     \
    X(pv::Tx_Result(pv::DownstreamRequest<pv::AccessRead>*))                                              \
    X(pv::Tx_Result(pv::DownstreamRequest<pv::AccessWrite>*))                                             \
    X(void(DVM::DownstreamVisitor*))                                                                      \
    X(uint32_t(FlashLoader*))                                                                             \
    X(void(ke::Port*))                                                                                    \
    X(void(ke::SimulationEngine*))                                                                        \
    X(void(COH::SnoopRequest*))                                                                           \
    X(void(DVM::UpstreamVisitor*))                                                                        \
    X(void(pv::slave_config_t*))                                                                          \
    X(pv::Tx_Result(pv::ReadTransaction))                                                                 \
    X(pv::Tx_Result(pv::WriteTransaction))                                                                \
    X(void(ATKeyCode))                                                                                    \
    X(const char*(mmc_cmd_t))                                                                             \
    X(void(uint64_t))                                                                                     \
    X(void(std::ostream&, const std::string&))                                                            \
    X(void(std::map<std::string, eslapi::CAInterface*>&, const std::string&))                             \
    X(bool(std::vector<pv::DVMNodeRecord>&, std::vector<pv::DVMNodeRecord>&))                             \
    X(void(const std::string&, int))                                                                      \
    X(void(uint32_t, uint32_t))                                                                           \
    X(bool(uint32_t, pv::PVBusSlaveRegionInfo*))                                                          \
    X(void(uint32_t, void*))                                                                              \
    X(bool(uint8_t*, uint32_t))                                                                           \
    X(void(pv::RevokeTransaction*, ke::range_t<uint64_t>))                                                \
    X(void(COH::SnoopRequest*, bool))                                                                     \
    X(void(const char*, cp::SerializationInterface*))                                                     \
    X(bool(const uint8_t*, uint32_t))                                                                     \
    X(uint8_t*(uint64_t, uint64_t*))                                                                      \
    X(const uint8_t*(uint64_t, uint64_t*))                                                                \
    X(void(uint64_t, uint64_t))                                                                           \
    X(DVM::error_response_t(uint32_t, void*, DVM::Message*))                                              \
    X(void(uint32_t, void*, const ke::SchedulerThreadParameters*))                                        \
    X(mmc_resp_t(mmc_cmd_t, uint32_t, void*))                                                             \
    X(void(uint64_t, uint64_t, uint8_t*))                                                                 \
    X(void(uint64_t, uint64_t, const uint8_t*))                                                           \
    X(void(uint64_t, uint64_t, uint8_t*, double))                                                         \
    X(void(uint64_t, uint64_t, const uint8_t*, double))                                                   \
    X(void(uint64_t, uint64_t, pv::accessType, pv::accessMode))                                           \
    X(ke::Port*(uint64_t, uint64_t, uint64_t, uint64_t))                                                  \
    X(void(uint64_t, uint64_t, uint8_t*, double, double))                                             \
    X(void(bool))                                                                                         \
    X(const VisRasterLayout*())                                                                           \
    X(bool(VisEvent*))                                                                                    \
    X(void(const VisEvent*))                                                                              \
    X(void(uint8_t, bool))                                                                                \
    X(void(int, int))                                                                                     \
    X(void(VisRegion*, const char*))                                                                      \
    X(void(uint32_t, uint32_t, uint32_t))                                                                 \
    X(void(int, int, uint32_t, uint32_t))

// The first seven are the signal, timer-callback, serial and PS/2 signatures,
// the next six the clock and clock-rate behaviours, the last four the serial
// and value behaviours of the host components.
#define VELMORA_PEER_CONNECTOR_SIGNATURES(X)                                                              \
    X(uint8_t())                                                                                          \
    X(uint32_t())                                                                                         \
    X(ke::Signal::State())                                                                                \
    X(void())                                                                                             \
    X(void(uint8_t))                                                                                      \
    X(void(ke::Signal::State))                                                                            \
    X(void(ps2clockdata_state))                                                                           \
    X(double())                                                                                           \
    X(ke::v1_scheduler::FrequencySource*())                                                               \
    X(uint64_t())                                                                                         \
    X(void(ke::v1_scheduler::FrequencySource*))                                                           \
    X(void(uint32_t, uint32_t))                                                                           \
    X(void(uint64_t, uint64_t))                                                                           \
    X(uint16_t())                                                                                         \
    X(void(uint16_t))                                                                                     \
    X(void(uint32_t))                                                                                     \
    X(void(uint64_t))

#define VELMORA_EXTERN_DIRECTED_CONNECTOR(...) extern template class ke::DirectedConnectorN<__VA_ARGS__>;
#define VELMORA_EXTERN_PEER_CONNECTOR(...) extern template class ke::PeerConnectorN<__VA_ARGS__>;
VELMORA_DIRECTED_CONNECTOR_SIGNATURES(VELMORA_EXTERN_DIRECTED_CONNECTOR)
VELMORA_PEER_CONNECTOR_SIGNATURES(VELMORA_EXTERN_PEER_CONNECTOR)
#undef VELMORA_EXTERN_DIRECTED_CONNECTOR
#undef VELMORA_EXTERN_PEER_CONNECTOR
