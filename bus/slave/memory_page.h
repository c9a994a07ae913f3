#pragma once
// A 4 KiB page of a bus slave's memory with its two channel handlers.
// This is the least page store: plain host memory, served beat by beat;
// access modes, blocks and host-pointer grants come with the bus slave.

#include "bus/channel/access_direction.h"
#include "bus/slave/memory_page_handler.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class TransactionAttributes;

class MemoryPage {
public:
    static constexpr uint64_t size = 4096;

    MemoryPage();
    // The write handler goes first, then the read handler.
    ~MemoryPage();
    MemoryPage(const MemoryPage&) = delete;
    MemoryPage& operator=(const MemoryPage&) = delete;

    // Serve the access at `address` (its page offset is used) from the
    // page; an access that leaves the page is refused with ABORT.
    Tx_Result handleRead(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);
    Tx_Result handleWrite(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);

    MemoryPageHandler<AccessRead>& readHandler() { return readHandler_; }
    MemoryPageHandler<AccessWrite>& writeHandler() { return writeHandler_; }
    uint8_t* data() { return data_; }

private:
    uint8_t data_[size];
    MemoryPageHandler<AccessRead> readHandler_;
    MemoryPageHandler<AccessWrite> writeHandler_;
};

} // namespace pv
