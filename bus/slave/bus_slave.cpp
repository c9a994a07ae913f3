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
    : ke::Component(name, context), size(wholePages(bytes)), flags(flagWord), storage_(size), fillPage_(0, &storage_)
{
    checkGeometry(bytes);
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

uint64_t BusSlave::wholePages(uint64_t bytes)
{
    if (bytes % MemoryPage::size == 0)
        return bytes;
    const uint64_t rounded = (bytes | (MemoryPage::size - 1)) + 1;
    return rounded == 0 ? ~(MemoryPage::size - 1) : rounded;
}

void BusSlave::checkGeometry(uint64_t given)
{
    // A partial last page would let one upstream page map onto several and
    // a grant expose bytes past the end.
    if (given != size)
        messagef(ke::Component::Error, "size 0x%llx is not a multiple of 4 KiB; using 0x%llx",
                 static_cast<unsigned long long>(given), static_cast<unsigned long long>(size));
    if (flags > widestAccessCode) {
        message("max_access_width must be 1, 2, 4, 8 or 16 bytes; using 8", ke::Component::Error);
        flags = defaultAccessCode;
    }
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
