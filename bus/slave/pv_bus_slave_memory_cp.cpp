#include "bus/slave/pv_bus_slave_memory_cp.h"

#include "bus/slave/bus_slave_control.h"
#include "bus/slave/pv_bus_slave_region_info.h"
#include "framework/checkpoint/stream_provider.h"
#include "framework/checkpoint/stream_transfer.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace pv {

namespace {

const uint64_t pageSize = 0x1000;

// A stored region must lie within one 4 KiB page: anything else would let
// a checkpoint ask for any amount of storage or write past a block.
void checkStoredRegion(uint64_t base, uint32_t size)
{
    const uint64_t last = base + size - 1;
    if (size == 0 || (size <= pageSize && last >= base && (base & ~(pageSize - 1)) == (last & ~(pageSize - 1))))
        return;
    char text[128];
    std::snprintf(text, sizeof text, "Checkpoint region at 0x%016llx of size %u does not lie within one 4 KiB page",
                  static_cast<unsigned long long>(base), size);
    throw std::runtime_error(text);
}

// The bytes of one host block from `address` on, at most `left`; 0 for a
// limit that does not lie past the address. The limit is exclusive and 0
// when the block ends at the top of the address space, so the distance
// from the address counts the block's bytes there too.
uint64_t runLength(uint64_t address, uint64_t limit, uint64_t left)
{
    if (limit != 0 && limit <= address)
        return 0;
    const uint64_t run = limit - address;
    return run < left ? run : left;
}

} // namespace

PVBusSlaveMemoryCP::PVBusSlaveMemoryCP(eslapi::CAInterface* owner, BusSlaveControl* control)
    : cp::BaseCheckpoint(owner), control_(control)
{
}

PVBusSlaveMemoryCP::~PVBusSlaveMemoryCP() = default;

void PVBusSlaveMemoryCP::checkpoint(cp::StreamProvider* streams, int mode)
{
    const uint32_t handle = control_->getRegionIterHandle();
    // However the body ends, the slave forgets the handle's region list
    // (a save that runs to its end has exhausted it already).
    struct Release {
        BusSlaveControl* control;
        uint32_t handle;
        ~Release() { control->closeRegionIterHandle(handle); }
    } release{control_, handle};

    cp::SerializationInterface* root = openStream("root");
    const int32_t data = streams->open("data", mode == 0 ? 1 : 0);
    if (data == -1)
        throw std::runtime_error("Couldn't open data stream");
    uint64_t count = 0;
    root->start_array("regions", &count);
    if (mode == 0)
        saveRegions(root, streams, data, handle);
    else
        restoreRegions(root, streams, data, count);
    root->end_array("regions");
    streams->close(data);
}

void PVBusSlaveMemoryCP::saveRegions(cp::SerializationInterface* root, cp::StreamProvider* streams, int32_t data,
                              uint32_t handle)
{
    PVBusSlaveRegionInfo region;
    while (control_->getNextRegionInfo(handle, &region)) {
        uint64_t base = region.start;
        // The top page's end wraps to 0; the difference is still its length.
        uint32_t size = static_cast<uint32_t>(region.end - region.start);
        root->start_object(nullptr);
        root->field("base", &base);
        root->field("size", &size);
        root->end_object(nullptr);
        uint64_t address = region.start;
        for (uint64_t left = size; left > 0;) {
            uint64_t limit = 0;
            const uint8_t* host = control_->getReadStorage(address, &limit);
            const uint64_t run = runLength(address, limit, left);
            if (host == nullptr || run == 0 || !cp::writeFully(streams, data, host, static_cast<uint32_t>(run))) {
                streams->close(data);
                throw std::runtime_error("Couldn't write to data stream");
            }
            address += run;
            left -= run;
        }
    }
}

void PVBusSlaveMemoryCP::restoreRegions(cp::SerializationInterface* root, cp::StreamProvider* streams, int32_t data,
                                 uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t base = 0;
        uint32_t size = 0;
        root->start_object(nullptr);
        root->field("base", &base);
        root->field("size", &size);
        root->end_object(nullptr);
        try {
            checkStoredRegion(base, size);
        } catch (...) {
            streams->close(data);
            throw;
        }
        uint64_t address = base;
        for (uint64_t left = size; left > 0;) {
            uint64_t limit = 0;
            uint8_t* host = control_->getWriteStorage(address, &limit);
            const uint64_t run = runLength(address, limit, left);
            if (host == nullptr || run == 0 || !cp::readFully(streams, data, host, static_cast<uint32_t>(run))) {
                streams->close(data);
                throw std::runtime_error("Couldn't read from data stream\n");
            }
            address += run;
            left -= run;
        }
    }
}

} // namespace pv
