#pragma once
// The Linux kernel's own IP stack as the network's target: a TAP device in
// a network namespace of its own, whose frames pump() hands to the
// end-to-end rig's controller and whose frames from the rig it writes
// back. The target's sockets are the kernel's, made in that namespace.
//
// Made inside a process already in a network namespace of its own
// (own_namespace.h), before the rig: that namespace is the host side,
// where the user-mode network's host sockets live and where the case
// opens its services at `serviceAddress` on the loopback. The target's
// only routes are its subnet and the service address through the
// gateway, and the host side has no device but its loopback, so no
// packet can leave the machine. Both namespaces and the device end with
// the process.
//
// As a yardstick the same target can instead sit on one end of a veth pair
// whose other end is the host side's: the kernel on both sides and nothing
// between them, the link that the user-mode network is meant to behave
// like. The target then has `vethTargetAddress` and the same route to the
// service address, through the host side's end.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace endtoend {

class NetworkRig;

class KernelTarget {
public:
    // 198.18.0.1 (host byte order), on the host side's loopback.
    static const uint32_t serviceAddress;
    // The veth pair's addresses (host byte order), on a /24.
    static const uint32_t vethTargetAddress;
    static const uint32_t vethHostAddress;

    enum class Link { userNetwork, vethPair };

    // A veth pair is made and configured at once; the TAP device of the
    // user-mode network waits for attach().
    explicit KernelTarget(Link link = Link::userNetwork);
    ~KernelTarget();
    KernelTarget(const KernelTarget&) = delete;
    KernelTarget& operator=(const KernelTarget&) = delete;

    // Why no target can be made on this machine (no TAP devices, no
    // right to make them); empty when it was made or failed otherwise.
    const std::string& skipReason() const { return skipReason_; }
    // What went wrong making or attaching it; empty when nothing did.
    const std::string& failure() const { return failure_; }

    // After the rig's lease: the TAP takes the rig's MAC address and the
    // leased address (prefix `prefix`), comes up, and routes the service
    // address through the lease's gateway. False with failure() set.
    bool attach(NetworkRig& rig, int prefix = 24);

    // A socket of the target's stack (AF_INET, `type`), from any thread;
    // -1 when none could be made.
    int socket(int type) const;
    // Sets one of the target's own settings, `name` as under /proc/sys
    // ("net/ipv4/tcp_fastopen"); false when it cannot be written.
    bool setSysctl(const std::string& name, const std::string& value) const;

    // One pass: every frame the target sent to the rig's controller, the
    // simulation a step, every frame the controller received to the
    // target. Answers whether a frame moved. Simulation thread only. On
    // a veth pair the kernel moves the frames: nothing to do.
    bool pump();
    // Passes until `done` holds or `bound` of host time passed; answers
    // `done()`.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

    // Frames to the target for which this answers true are lost on the
    // way, as on a real link (the user-mode network's link only; called on
    // the simulation thread).
    std::function<bool(const uint8_t* frame, size_t length)> loseToTarget;
    // Shown every frame the target sends, before the rig takes it (the
    // user-mode network's link only; called on the simulation thread).
    std::function<void(const uint8_t* frame, size_t length)> seenFromTarget;

    struct Counters {
        uint64_t toNetwork = 0;          // frames the target sent
        uint64_t toTarget = 0;           // frames the target got
        uint64_t lostToTarget = 0;       // frames to it that loseToTarget took
        uint64_t fragmentsToNetwork = 0; // of them IPv4 fragments
        uint64_t fragmentsToTarget = 0;
        uint64_t refused = 0;            // frames the controller could not take
        // TCP segments to the target with data (zero-window probes aside)
        // that came again, and of them those that came again within
        // `earlyResend` of host time: no retransmission timer of the
        // network is that short.
        uint64_t resent = 0;
        uint64_t resentEarly = 0;
    };
    static constexpr std::chrono::milliseconds earlyResend{1000};
    // The first segment that came again early, described; empty for none.
    const std::string& firstEarlyResend() const { return firstEarlyResend_; }
    const Counters& counters() const { return counters_; }
    const std::string& deviceName() const { return device_; }
    Link link() const { return link_; }

private:
    void makeTap();
    void makeVethPair();
    bool configureInTarget(uint32_t address, int prefix, uint32_t gateway, const uint8_t* mac);
    void noteSegmentToTarget(const uint8_t* frame, size_t length);

    Link link_;
    NetworkRig* rig_ = nullptr;
    std::string skipReason_;
    std::string failure_;
    std::string device_;
    int tap_ = -1;
    int targetNamespace_ = -1;
    Counters counters_;
    std::vector<uint8_t> readBuffer_;
    // When each segment to the target was last seen, by connection,
    // sequence number, length and flags.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>, std::chrono::steady_clock::time_point> segments_;
    std::string firstEarlyResend_;
};

} // namespace endtoend
