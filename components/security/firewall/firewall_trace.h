#pragma once
// The firewall's eleven trace sources. Five are emitted (register reads
// and writes, unaligned accesses, the end of construction, resets); the
// others are declared for trace tools and never emitted.

#include <cstdint>

#include "framework/trace/trace_source_t.h"

namespace ke {
class ComponentTrace;
}

namespace Firewall_ns {

class FirewallTrace {
public:
    typedef trace_source_t<void (*)(uint64_t, bool, uint32_t)> AccessSource;     // OFFSET, NSECURE, DATA
    typedef trace_source_t<void (*)(uint64_t, bool)> OffsetSource;               // OFFSET, NSECURE
    typedef trace_source_t<void (*)(uint64_t, uint32_t, bool)> WriteSource;      // OFFSET, DATA, NSECURE
    typedef trace_source_t<void (*)(uint64_t, bool, bool)> UnalignedSource;      // OFFSET, WRITE, NSECURE
    typedef trace_source_t<void (*)()> EventSource;

    struct registerRead_t : AccessSource { void declareFields() override; };
    struct readInReset_t : OffsetSource { void declareFields() override; };
    struct ignoredRead_t : OffsetSource { void declareFields() override; };
    struct readFromWriteOnlyRegister_t : OffsetSource { void declareFields() override; };
    struct registerWrite_t : AccessSource { void declareFields() override; };
    struct writeInReset_t : WriteSource { void declareFields() override; };
    struct ignoredWrite_t : WriteSource { void declareFields() override; };
    struct writeToReadOnlyRegister_t : WriteSource { void declareFields() override; };
    struct unalignedAccessRegister_t : UnalignedSource { void declareFields() override; };
    struct initialised_t : EventSource { void declareFields() override; };
    struct resetting_t : EventSource { void declareFields() override; };

    // Declares each source, then registers it (unalignedAccessRegister_t last).
    void registerSources(ke::ComponentTrace& trace);

    registerRead_t registerRead;
    readInReset_t readInReset;
    ignoredRead_t ignoredRead;
    readFromWriteOnlyRegister_t readFromWriteOnlyRegister;
    registerWrite_t registerWrite;
    writeInReset_t writeInReset;
    ignoredWrite_t ignoredWrite;
    writeToReadOnlyRegister_t writeToReadOnlyRegister;
    unalignedAccessRegister_t unalignedAccessRegister;
    initialised_t initialised;
    resetting_t resetting;
};

} // namespace Firewall_ns
