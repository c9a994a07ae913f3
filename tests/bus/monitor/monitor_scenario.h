#pragma once
// The table-driven scenario runner of the exclusive monitor: a scenario
// is a configuration and a list of accesses (master, security state, kind,
// address, width, data), each with its answer, the memory afterwards and
// the GLOBAL_MONITOR and MONITOR_TRANSACTION events it caused, written as
// short texts. A path carries each access to memory through the monitor.

#include "bus/monitor/exclusive_monitor.h"
#include "tests/bus/trace_capture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace monitor_scenario {

enum Op { Load, Store, LoadEx, StoreEx, Atomic, AtomicWrite, ResetAll };

// Attribute word bits a step may add.
constexpr uint32_t Debug = 1u << 18;
constexpr uint32_t WriteBack = 0xFF;  // inner and outer write-back, allocating
constexpr uint32_t NonCacheable = 0x33;
constexpr uint32_t Outer = 2u << 8;   // shareability domain 2
constexpr uint32_t System = 3u << 8;

constexpr uint64_t Unchecked = ~uint64_t(0);
constexpr uint32_t AnyStatus = ~uint32_t(0);

struct Step {
    uint32_t master;
    uint8_t security;
    Op op;
    uint64_t address;
    uint32_t width;
    uint64_t data;       // stored, or expected back from a load
    uint32_t status;     // the answer
    uint64_t memory;     // the memory at the address afterwards (width bytes)
    const char* global;  // GLOBAL_MONITOR events
    const char* transactions;
    uint32_t extraAttributes = 0;
};

struct Scenario {
    const char* name;
    std::function<void(pv::ExclusiveMonitor::Config&)> configure;
    std::vector<Step> steps;
};

inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// What the path did with an access.
struct Outcome {
    uint32_t status = 0;
    uint64_t loaded = 0;
    bool reachedMemory = false;
    uint32_t attributesSeen = 0; // the attribute word the memory saw
};

class Path {
public:
    virtual ~Path() = default;
    virtual Outcome access(const Step& step) = 0;
    virtual void reset() = 0;
    virtual uint64_t memory(uint64_t address, uint32_t width) = 0;
    virtual ke::EventSourceBase* source(const char* name) = 0;
};

inline const char* triggerName(uint64_t value)
{
    static const char* const names[] = {"ExclusiveStoreSuccess", "ExclusiveStoreFail", "ExclusiveStoreSuccessOther",
                                        "StoreSame", "StoreOther", "Reset", "Evicted", "FarAtomic", "?",
                                        "ExclusiveLoad"};
    return value < 10 ? names[value] : "?";
}

// "ExclusiveLoad(m1,0x1000)", space-separated.
inline std::string describeGlobal(const std::vector<TraceCapture::Event>& events)
{
    std::ostringstream out;
    for (const auto& e : events) {
        if (out.tellp() > 0)
            out << ' ';
        out << triggerName(e["TRIGGER"]) << "(m" << e["MASTER_ID"] << ",0x" << std::hex << e["PADDR"] << std::dec
            << ")";
    }
    return out.str();
}

// "LDREX(m1,0x1000,EXOKAY)", space-separated.
inline std::string describeTransactions(const std::vector<TraceCapture::Event>& events)
{
    static const char* const types[] = {"LDREX", "STREX", "STORE"};
    static const char* const responses[] = {"OK", "EXOKAY", "SLVERR", "DECERR"};
    std::ostringstream out;
    for (const auto& e : events) {
        if (out.tellp() > 0)
            out << ' ';
        out << types[e["TYPE"] % 3] << "(m" << e["MASTER_ID"] << ",0x" << std::hex << e["PADDR"] << std::dec << ","
            << responses[e["RESPONSE"] % 4] << ")";
    }
    return out.str();
}

} // namespace monitor_scenario
