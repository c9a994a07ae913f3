#pragma once
// The streaming generator of a bus master: the range is covered by an
// ordered list of prefetch regions, each served from a one-page grant
// (pointer arithmetic only while the cursor stays in it) or from a 4 KiB
// buffer filled by a bus read.

#include "bus/streaming_transaction_generator.h"
#include "bus/transaction_attributes.h"

#include <cstdint>

namespace FastRAM {
class BusMaster;
}

namespace pv {

class ChannelBusMaster;
class PrefetchRegion;
class StreamingTransactionGeneratorFactory;

class StreamingTransactionGeneratorImpl : public StreamingTransactionGenerator {
public:
    StreamingTransactionGeneratorImpl(StreamingTransactionGeneratorFactory* factory, ChannelBusMaster* channelSide);
    ~StreamingTransactionGeneratorImpl() override;
    StreamingTransactionGeneratorImpl(const StreamingTransactionGeneratorImpl&) = delete;
    StreamingTransactionGeneratorImpl& operator=(const StreamingTransactionGeneratorImpl&) = delete;

    void setCarriedValue(uint64_t value) override { carriedValue_ = value; }
    uint64_t getCarriedValue() override { return carriedValue_; }
    void setRange(uint64_t base, uint64_t size) override;
    void seek(uint64_t address) override;
    bool next(const uint8_t*& data, uint32_t& length) override;
    void setAttributes(const TransactionAttributes& attributes) override;
    void setWriteWatchDisabled(bool disabled) override;

    ChannelBusMaster* busMaster() const { return master_; }
    FastRAM::BusMaster* store() const;
    const TransactionAttributes& attributes() const { return attributes_; }
    bool watchWrites() const { return watchWrites_; }
    uint64_t rangeFirst() const { return first_; }
    uint64_t rangeLast() const { return last_; }
    uint64_t cursor() const { return cursor_; }
    PrefetchRegion* regions() const { return regions_; }
    PrefetchRegion* currentRegion() const { return current_; }

private:
    PrefetchRegion* makeRegion(uint64_t first, uint64_t last);
    void destroyRegions();
    // The region after `region`, a gap region or an appended one; null at
    // the end of the range.
    PrefetchRegion* nextRegion(PrefetchRegion* region);
    // Out of line, so that the sequential case saves no registers.
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    void leaveRegion(PrefetchRegion* region);
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    bool nextSlow(const uint8_t*& data, uint32_t& length);

    StreamingTransactionGeneratorFactory* factory_;
    ChannelBusMaster* master_;
    uint64_t first_ = 1;
    uint64_t last_ = 0;
    uint64_t cursor_ = 0;
    PrefetchRegion* regions_ = nullptr;
    PrefetchRegion* current_ = nullptr;
    uint64_t carriedValue_ = 0;
    bool watchWrites_ = true;
    TransactionAttributes attributes_;
    bool cursorInRegion_ = false;
};

} // namespace pv
