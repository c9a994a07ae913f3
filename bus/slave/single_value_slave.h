#pragma once
// A bus slave port that answers every access alike: reads see one byte
// pattern repeated over a 4 KiB page, writes are dropped, and every access
// gets the configured response. The mappers use two as their default
// slaves. After the first request on a channel the slave stays on it as its
// handler, so later accesses in the page reach it directly.

#include "bus/bus.h"
#include "bus/channel/access_direction.h"
#include "bus/channel/channel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pv {

class SingleValueSlave : public Bus, public Channel<AccessRead>::Handler, public Channel<AccessWrite>::Handler {
public:
    enum Response : uint32_t { OK = 0, Abort = 1, DecodeAbort = 2 };

    struct Config {
        std::vector<uint8_t> pattern; // empty: zeros
        uint32_t readResponse = OK;
        uint32_t writeResponse = OK;
        bool offerDirectAccess = false;

        static Config init(uint32_t response) { return Config(response, response); }
        Config() = default;
        Config(uint32_t read, uint32_t write) : readResponse(read), writeResponse(write) {}
        Config(std::vector<uint8_t> bytes, uint32_t write) : pattern(std::move(bytes)), writeResponse(write) {}
    };

    static std::unique_ptr<SingleValueSlave> create(const Config& config);
    explicit SingleValueSlave(const Config& config);
    ~SingleValueSlave() override;
    SingleValueSlave(const SingleValueSlave&) = delete;
    SingleValueSlave& operator=(const SingleValueSlave&) = delete;

    Tx_Result handle(DownstreamRequest<AccessRead>& request) override;
    Tx_Result handle(DownstreamRequest<AccessWrite>& request) override;

    // The read-only page (null when the host gave no memory).
    const uint8_t* page() const { return page_; }
    // The response status code of a response kind: 1, 2 or 6.
    static uint32_t statusOf(uint32_t response);

private:
    Tx_Result readTransaction(ReadTransaction transaction);
    Tx_Result writeTransaction(WriteTransaction transaction);
    Tx_Result takeOverRead(DownstreamRequest<AccessRead>* request);
    Tx_Result takeOverWrite(DownstreamRequest<AccessWrite>* request);
    Tx_Result serve(bool isRead, uint64_t address, AccessBuffer& buffer, const TransactionAttributes& attributes);
    uint32_t serveData(bool isRead, uint64_t address, AccessBuffer& buffer, const TransactionAttributes& attributes);
    void serveAtomic(uint64_t address, AccessBuffer& buffer);
    uint32_t serveMetadata(uint64_t address, AccessBuffer& buffer);
    // Copies bytes of the pattern starting at the page offset of `address`;
    // the pattern repeats every page, so a copy past the page end goes on
    // with what the next page holds.
    void copyOut(uint64_t address, uint8_t* destination, uint64_t count) const;

    const uint8_t* page_ = nullptr; // shared, two copies of the page: offset + 4096 bytes stay readable
    uint32_t readResponse_;
    uint32_t writeResponse_;
    bool offerDirectAccess_;
};

} // namespace pv
