#pragma once
// The TAP adapter back end: frames from the controller are written to a
// host TAP device, frames the device yields are read by the worker and
// handed to the simulation thread. The adapter is made once by its user
// (`ip tuntap add dev NAME mode tap user USER`); this back end only
// attaches to it, so it needs no privilege and never creates a device.

#include <cstdint>
#include <string>
#include <vector>

#include "components/network/hostbridge/vep_backend.h"

class VEPTun : public VEPBackend {
public:
    // The largest frame read from the device in one step.
    static constexpr uint32_t readSize = 0x10020;

    VEPTun(ke::SimulationContext* context, HostBridgeComponent* owner, const std::string& interfaceName,
           VirtualEthernet* port, int32_t offload);
    ~VEPTun() override;

    // One write of the frame; false when it failed or was short.
    bool send(const uint8_t* data, int32_t length, int32_t* written) override;
    // Waits for a frame or wake, reads at most one frame.
    void workerStep() override;
    void wake() override;
    // Attaches to the tap device; false, silent, when there is none of that
    // name; false with an error when it cannot be opened.
    bool open(const ke::Params& params) override;
    // Reports the request; the value stays 0.
    bool setOffload(int32_t value) override;

    // Whether `name` can be an interface name (1 to 15 characters, no "/",
    // no blanks, not "." or "..").
    static bool validInterfaceName(const std::string& name);
    // Whether `/sys/class/net/<name>` (under `sysRoot`) is a tap device.
    static bool isTapDevice(const std::string& name, const std::string& sysRoot = "/sys/class/net");

    int deviceDescriptor() const { return device_; }

private:
    void closeAll();

    std::string interfaceName_;
    int device_ = -1;
    int wakeEvent_ = -1;
    std::vector<uint8_t> readBuffer_;
};
