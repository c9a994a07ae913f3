#pragma once
// The address decoder: routes channel requests arriving at "pvbus_s" by
// address to the range ports made through "pvbus_m_range", page by page,
// aliasing where the downstream window is shorter; an optional default port
// takes what no window covers, and the rest is aborted.

#include "bus/aborting_down_stream_request_endpoint.h"
#include "bus/address_map_control.h"
#include "bus/bus.h"
#include "bus/decoder_bus_node.h"
#include "bus/legacy_transaction_adapter.h"
#include "framework/component.h"
#include "framework/fixed_vector.h"

#include <cstdint>
#include <string>

namespace pv {

class BusDecoder : public ke::Component {
public:
    // One range port: upstream addresses [base, end) leave as
    // ((A - base) mod size) + targetBase.
    class BusMapping : public Bus {
    public:
        BusMapping(const std::string& name, BusDecoder* owner, Bus* upstreamPort, uint64_t windowBase, uint64_t windowEnd,
                   uint64_t target, uint64_t remapEnd);
        ~BusMapping() override;

        // A mapping of period 0 covers nothing.
        bool covers(uint64_t address) const { return size != 0 && base <= address && address < end; }
        // "busMapChanged" from the target: (downstream first, length).
        void changed(uint64_t first, uint64_t length) { decoder->translateUp(this, first, length); }

        BusDecoder* decoder;
        Bus* upstream;
        uint64_t base;
        uint64_t end; // exclusive
        uint64_t targetBase;
        uint64_t size; // alias period
    };

    explicit BusDecoder(const std::string& name);
    ~BusDecoder() override;

    DecoderBusNode node;
    AddressMapControl control;
    Bus bus;
    LegacyTransactionAdapter legacy;

    // The mapping that serves `address` (newest first), or null: what a
    // composition's address map resolves to.
    BusMapping* lookup(uint64_t address);

private:
    friend class BusMapping;
    typedef ke::FixedVector<BusMapping*, 4> MappingList;

    ke::Port* mapRange(uint64_t base, uint64_t limit, uint64_t remapBase, uint64_t remapLimit);
    ke::Port* mapDefault();
    void unmapRange(ke::Port* port);
    void announce(uint64_t first, uint64_t length);
    Tx_Result doReadAccess(DownstreamRequest<AccessRead>* request);
    Tx_Result doWriteAccess(DownstreamRequest<AccessWrite>* request);
    template <class A>
    Tx_Result decode(DownstreamRequest<A>& request, AbortingDownStreamRequestEndpoint<A>& abort);
    void reportNotRoutedByAddress();
    void discoverDownstreamChildDVMNodes(DVM::DownstreamVisitor* visitor);
    void discoverDownstream();
    // A target's change of [a, a + b) seen through `mapping`, announced at
    // every upstream address it shows through.
    void translateUp(BusMapping* mapping, uint64_t a, uint64_t b);
    void announceUnshadowed(BusMapping* mapping, uint64_t from, uint64_t to, bool wholeWindow, uint64_t offLo,
                            uint64_t offHi);

    MappingList mappings;
    BusMapping* defaultMapping = nullptr;
    AbortingDownStreamRequestEndpoint<AccessRead> abortRead;
    AbortingDownStreamRequestEndpoint<AccessWrite> abortWrite;
};

} // namespace pv
