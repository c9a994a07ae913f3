#include "bus/slave/bus_slave.h"

#include "bus/bus_map_singleton.h"
#include "bus/downstream_request.h"
#include "bus/slave/unaligned_storage_report.h"

#include <cstring>
#include <iostream>

namespace pv {

BusSlave* BusSlave::create(const std::string& name, ke::SimulationContext* context, uint64_t size, uint32_t flags)
{
    return new BusSlave(name, context, size, flags);
}

BusSlave::BusSlave(const std::string& name, ke::SimulationContext* context, uint64_t bytes, uint32_t flagWord)
    : ke::Component(name, context), size(bytes), flags(flagWord), storage_(bytes), fillPage_(0, &storage_)
{
    UnalignedStorageReport::fromEnvironment(std::cout, std::cerr);
    publishPeerPort("pvbus_s", &pvbusSlave);
    publishPeerPort("device", &device);
    publishPeerPort("control", &control);
    pvbusSlave.doReadAccess.bind<&BusSlave::doReadAccess>(this);
    pvbusSlave.doWriteAccess.bind<&BusSlave::doWriteAccess>(this);
    control.setFillPattern.bind<&BusSlave::setFillPattern>(this);
    control.configure.bind<&BusSlave::configure>(this);
    control.reset.bind<&BusSlave::reset>(this);
    fillPage_.block(0).readStorage = fillPage_.block(0).writeStorage = storage_.allocate(MemoryPage::size, 0, false);
    setFillPattern(0, 0);
}

// Pages go first: their handlers release the channels they serve.
BusSlave::~BusSlave()
{
    pages_.clear();
}

MemoryPage& BusSlave::findOrCreatePage(uint64_t address)
{
    const uint64_t base = address & ~(MemoryPage::size - 1);
    const auto found = pages_.find(base);
    if (found != pages_.end())
        return *found->second;
    std::unique_ptr<MemoryPage> page(new MemoryPage(base, &storage_, &fillPage_));
    page->applyStorageRegions(regions_, true, &fillPage_);
    page->applyReadModes(readModes_);
    page->applyWriteModes(writeModes_);
    return *pages_.emplace(base, std::move(page)).first->second;
}

void BusSlave::setFillPattern(uint32_t fill1, uint32_t fill2)
{
    uint8_t* fill = fillPage_.block(0).writeStorage;
    for (uint64_t offset = 0; offset < MemoryPage::size; offset += 8) {
        std::memcpy(fill + offset, &fill1, 4);
        std::memcpy(fill + offset + 4, &fill2, 4);
    }
}

template <>
Tx_Result BusSlave::DeviceHandler<AccessRead>::handle(DownstreamRequest<AccessRead>& request)
{
    return owner_.device.read(ReadTransaction(request.address, request.record, &request.channel->attributes()));
}

template <>
Tx_Result BusSlave::DeviceHandler<AccessWrite>::handle(DownstreamRequest<AccessWrite>& request)
{
    return owner_.device.write(WriteTransaction(request.address, request.record, &request.channel->attributes()));
}

Tx_Result BusSlave::doReadAccess(DownstreamRequest<AccessRead>* request)
{
    if (BusMapSingleton::recordHop(&node)) {
        node.size = size;
        node.setName(getHierarchicalName().c_str(), true);
        return Tx_Result(1);
    }
    const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(request->address);
    request->remap(page, page.first);
    return request->handleWith(&readHandler_);
}

Tx_Result BusSlave::doWriteAccess(DownstreamRequest<AccessWrite>* request)
{
    const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(request->address);
    request->remap(page, page.first);
    return request->handleWith(&writeHandler_);
}

} // namespace pv
