#include "components/network/usernet/layer_stack.h"

#include "components/network/usernet/ethernet_layer.h"
#include "components/network/usernet/host_tcp_socket.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/real_world_interface.h"
#include "components/network/usernet/tcp_layer.h"

UserNetProxy::layer_stack::layer_stack(real_world_interface* world, const std::vector<std::string>* options,
                                       uint32_t offload)
    : world_(world), options_(options), offload_(offload), ethernet_(new ethernet_layer(world)),
      ipv4_(new ipv4_layer()), tcp_(new TCP<IPv4>())
{
}

UserNetProxy::layer_stack::~layer_stack() = default;

void UserNetProxy::layer_stack::etherin(const uint8_t* data, int32_t length) { ethernet_->etherin(data, length); }

void UserNetProxy::ethernet_layer::etherin(const uint8_t* data, int32_t length)
{
    world_->dump_packet(data, length, "etherin");
}

void UserNetProxy::TCP<UserNetProxy::IPv4>::connect_forwarded(uint32_t targetAddress, uint16_t targetPort,
                                                              uint32_t remoteAddress, uint16_t remotePort,
                                                              host_tcp_socket* socket)
{
    forwarded_.push_back({targetAddress, targetPort, remoteAddress, remotePort});
    delete socket;
}
