// The one copy of every board-level connector signature.
#include "gen/ports/connector_instances.h"

#include "bus/dvm/dvm_message.h"
#include "bus/mapper/dvm_node_record.h"
#include "bus/slave/pv_bus_slave_region_info.h"

#define VELMORA_DIRECTED_CONNECTOR(...) template class ke::DirectedConnectorN<__VA_ARGS__>;
#define VELMORA_PEER_CONNECTOR(...) template class ke::PeerConnectorN<__VA_ARGS__>;
VELMORA_DIRECTED_CONNECTOR_SIGNATURES(VELMORA_DIRECTED_CONNECTOR)
VELMORA_PEER_CONNECTOR_SIGNATURES(VELMORA_PEER_CONNECTOR)
