#include "components/network/usernet/layer_stack.h"

#include "components/network/usernet/arp_layer.h"
#include "components/network/usernet/dhcpv4_server.h"
#include "components/network/usernet/ethernet_layer.h"
#include "components/network/usernet/host_tcp_socket.h"
#include "components/network/usernet/icmpv4_layer.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/real_world_interface.h"
#include "components/network/usernet/tcp_layer.h"
#include "components/network/usernet/udp_layer.h"

UserNetProxy::layer_stack::layer_stack(real_world_interface* world, const std::vector<std::string>* options,
                                       uint32_t offload)
    : world_(world), options_(options), offload_(offload), ethernet_(new ethernet_layer(world, this)),
      arp_(new arp_layer(world, this)), dhcp_(new dhcpv4_server(world, this)), ipv4_(new ipv4_layer(world, this)),
      icmp_(new icmpv4_layer(world, this)), tcp_(new TCP<IPv4>(world, this, offload)), udp_(new UDP<IPv4>(world, this, offload))
{
}

UserNetProxy::layer_stack::~layer_stack()
{
    // The flows go first: their receivers call back into the layers.
    udp_.reset();
    tcp_.reset();
}

void UserNetProxy::layer_stack::etherin(const uint8_t* data, int32_t length) { ethernet_->etherin(data, length); }
