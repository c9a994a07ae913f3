#pragma once
// The user-mode network back end of the host bridge: the target's frames
// end in a protocol stack of its own, whose flows go through ordinary host
// sockets; port forwards let host programs reach the target. Frames from
// the controller cross to the worker through a second frame ring; every
// message is written on the simulation thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "components/network/hostbridge/frame_ring.h"
#include "components/network/hostbridge/vep_backend.h"
#include "components/network/usernet/user_net_proxy.h"

class UserNetWorld;

class UserNet : public VEPBackend {
public:
    // The largest frame either way.
    static constexpr int32_t maxFrame = 65568;
    // The gateway side's MAC address.
    static const uint8_t gatewayMac[6];

    UserNet(ke::SimulationContext* context, HostBridgeComponent* owner, const std::string& subnet,
            const std::string& ports, const std::string& options, VirtualEthernet* port, int32_t offload);
    ~UserNet() override;

    bool send(const uint8_t* data, int32_t length, int32_t* written) override;
    void workerStep() override;
    // Discards the world and stack of an earlier run and builds new ones.
    void beforeStart() override;
    void wake() override;
    // Splits the options and makes the wake descriptor.
    bool open(const ke::Params& params) override;

    // The port forwards as really bound (the debug view's text).
    std::string actual_ports() const;
    // Builds the world, the stack and the listeners; simulation thread,
    // no worker running.
    void configure();

    const std::vector<std::string>& options() const { return options_; }
    UserNetWorld* world() const { return world_.get(); }
    UserNetProxy::layer_stack* stack() const { return stack_.get(); }
    // Where the DNS servers and search domains come from.
    void setResolverFile(const std::string& path) { resolverFile_ = path; }

    // ---- the configuration texts' rules ----
    // Key, value, key, value ... of the options text.
    static std::vector<std::string> splitOptions(const std::string& text);
    // Network address (host byte order) and prefix of a subnet text; false
    // (172.20.51.0/24 given) when no pattern matches.
    static bool parseSubnet(const std::string& text, uint32_t& network, int32_t& prefix);
    // The nameserver lines (IPv4 only, in order) and the last search or
    // domain line's names of a resolver file.
    static void readResolverFile(const std::string& path, std::vector<uint32_t>& servers,
                                 std::vector<std::string>& domains);

private:
    void openPortForwards(uint32_t network);
    void warn(const std::string& text);

    std::string subnetText_;
    std::string portsText_;
    mutable std::mutex actualPortsLock_;
    std::string actualPorts_;
    std::vector<std::string> options_;
    std::string resolverFile_ = "/etc/resolv.conf";
    std::unique_ptr<UserNetWorld> world_;
    std::unique_ptr<UserNetProxy::layer_stack> stack_;
    int wakeEvent_ = -1;
    FrameRing fromTarget_;
    // Set by the worker while it may block in its poll: only then does a
    // frame from the controller need the wake descriptor.
    std::atomic<bool> workerMayWait_{false};
    // The worker's: when it last took frames from the target (0: not lately).
    static constexpr uint64_t busyWaitNs = 50000;
    uint64_t lastFrame_ = 0;
};
