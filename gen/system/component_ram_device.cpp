#include "gen/system/component_ram_device.h"

#include "bus/slave/pv_bus_slave_memory_cp.h"
#include "bus/slave/slave_config_t.h"
#include "framework/debug/product_version.h"
#include "framework/debug/tuvo_base.h"
#include "framework/basic_component_factory.h"
#include "framework/generated_component_factory.h"
#include "framework/static_description.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/debug_memory.h"
#include "gen/kit/generated_properties.h"
#include "host/build_version.h"

#include <new>

namespace IoT_Velmora_NMS {

namespace {

constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

const char* const description = "RAM device, can be dynamic or static ram.";

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> rows = generatedProperties(
        {"RAMDevice", "Peripheral", description, ke::documentationFileText, ke::productVersionText(), nullptr});
    return rows;
}

const eslapi::TUVOTargetInfo_t& target()
{
    static const eslapi::TUVOTargetInfo_t info(0, "RAMDevice", "", ke::productVersionText(), description, "Peripheral",
                                               4, 0, 0, nullptr, 0, nullptr, 0);
    return info;
}

ke::ComponentFactory* busSlaveFactory() { return describedBusSlaveFactory(); }

// The slave's own limit is bound to the device's size and hidden.
const ke::FilterRow ParameterFilter_bus_slave_of_PVBusSlave_to_RAMDevice[] = {
    {"size", 0x5000000E, eslapi::TUVO_PARAM_INT, "Addressable range of device (0 means 2^64)", fullMin, fullMax, 0, "0",
     false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::ChildValue busSlaveValues[] = {
    ke::boundTo("size", "size", ke::ChildValueForm::U64),
    ke::endOfValues(),
};

// Size 0 is the bus slave's 2^64: the whole range. The access map takes its
// end exclusive except for the all-ones end, which covers the last byte too.
constexpr uint64_t wholeRangeEnd = ~uint64_t(0);

} // namespace

const ke::ChildEntry Component__RAMDevice::children[] = {
    {"bus_slave", &busSlaveFactory, &ke::makeTableFilter<ParameterFilter_bus_slave_of_PVBusSlave_to_RAMDevice>,
     busSlaveValues},
    {},
};

const ke::DebugParameterRow Component__RAMDevice::parameterRows[] = {
    {0x1000000E, "size", ke::parameterMember<&Component__RAMDevice::size_>(), "Memory Size", 0x100000000,
     "0x100000000", fullMin, fullMax, false, false, true},
    {0x10000011, "fill1", ke::parameterMember<&Component__RAMDevice::fill1_>(),
     "Fill pattern 1, initialise memory at start of simulation with alternating fill1, fill2 pattern", 0xDFDFDFCF,
     "0xdfdfdfcf", fullMin, fullMax, false, false, true},
    {0x10000012, "fill2", ke::parameterMember<&Component__RAMDevice::fill2_>(),
     "Fill pattern 2, initialise memory at start of simulation with alternating fill1, fill2 pattern", 0xCFDFDFDF,
     "0xcfdfdfdf", fullMin, fullMax, false, false, true},
    {0x10000013, "enable_atomic_ops", ke::parameterMember<&Component__RAMDevice::enable_atomic_ops_>(),
     "Supports Atomic Operations", 0, "false", fullMin, fullMax, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__RAMDevice::debugTable = {"RAMDevice", nullptr, parameterRows, nullptr};

Component__RAMDevice::Component__RAMDevice(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable),
      size_(static_cast<uint64_t>(params.getIntInRange("size", 0x100000000, fullMin, fullMax))),
      fill1_(static_cast<uint32_t>(params.getIntInRange("fill1", 0xDFDFDFCF, fullMin, fullMax))),
      fill2_(static_cast<uint32_t>(params.getIntInRange("fill2", 0xCFDFDFDF, fullMin, fullMax))),
      enable_atomic_ops_(params.getBoolDefault("enable_atomic_ops", false))
{
    setDebugAdaptorSettings(Component__RAMDevice_TUVO);
    takeParameterDescriptions(&RAMDevice_GetFactory);
    createChildren(children);
    publishPorts(externalPorts(ports_).data());
    static const Connection wiring[] = {
        {"pvbus", "bus_slave.pvbus_s", 1},
        {"slave_control", "bus_slave.control", 1},
        {nullptr, nullptr, 0},
    };
    const PortEntry internal[] = {slavePort("slave_control", ports_.slave_control), PortEntry()};
    setInternalPorts(internal);
    wirePorts(wiring);
    setInternalPorts(nullptr);
    applyParameterValues();
}

Component__RAMDevice::~Component__RAMDevice() = default;

void Component__RAMDevice::onInit()
{
    initChildren();
    ke::Port* control = findChild("bus_slave") == nullptr ? nullptr : findChild("bus_slave")->findPort("control");
    if (control != nullptr)
        memory_control_.connect(*control);
    if (!memory_control_.setFillPattern.isUnbound())
        memory_control_.setFillPattern(fill1_, fill2_);
    if (!memory_control_.setAccess.isUnbound())
        memory_control_.setAccess(0, size_ == 0 ? wholeRangeEnd : size_, pv::ACCESSTYPE_READWRITE,
                                  pv::ACCESSMODE_MEMORY);
    if (enable_atomic_ops_ && !memory_control_.configure.isUnbound()) {
        pv::slave_config_t config;
        config.enable_atomic_ops = true;
        memory_control_.configure(&config);
    }
    checkpoint_.reset(new pv::PVBusSlaveMemoryCP(getDebugAdaptor(), &memory_control_));
    if (getDebugAdaptor() != nullptr)
        getDebugAdaptor()->getInterfaceRegistry().RegisterInterface("CheckpointInterface0", 0, checkpoint_.get());
}

void Component__RAMDevice::onTerminate()
{
    if (checkpoint_ != nullptr) {
        if (getDebugAdaptor() != nullptr)
            getDebugAdaptor()->getInterfaceRegistry().UnregisterInterface("CheckpointInterface0");
        checkpoint_.reset();
    }
    terminateChildren();
}

uint32_t Component__RAMDevice::debugMemoryRead(uint32_t, uint32_t, uint64_t address, uint32_t cellCount,
                                               uint64_t* cells, bool, const uint32_t* access)
{
    return copyDebugMemory(memory_control_, size_, address, cellCount, cells, access, false);
}

uint32_t Component__RAMDevice::debugMemoryWrite(uint32_t, uint32_t, uint64_t address, uint32_t cellCount,
                                                const uint64_t* cells, bool, const uint32_t* access)
{
    return copyDebugMemory(memory_control_, size_, address, cellCount, const_cast<uint64_t*>(cells), access, true);
}

ke::ComponentFactory* RAMDevice_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__RAMDevice>(target(), Component__RAMDevice::debugTable,
                                                            Component__RAMDevice::children);
}

int32_t Component__RAMDevice::viewRead(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount,
                                       uint64_t* cells, bool sideEffects, const ke::TUVOMemoryAccess* access)
{
    const uint32_t units[2] = {access ? access->unitsPerAccess : cellCount, access ? access->bytesPerUnit : 1};
    return static_cast<int32_t>(debugMemoryRead(space, block, address, cellCount, cells, sideEffects, units));
}

int32_t Component__RAMDevice::viewWrite(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount,
                                        const uint64_t* cells, bool sideEffects, const ke::TUVOMemoryAccess* access)
{
    const uint32_t units[2] = {access ? access->unitsPerAccess : cellCount, access ? access->bytesPerUnit : 1};
    return static_cast<int32_t>(debugMemoryWrite(space, block, address, cellCount, cells, sideEffects, units));
}

const ke::DebugMemoryView Component__RAMDevice::memoryView = {
    0, ke::memberAddress<&Component__RAMDevice::size_>, &ke::memoryReadHandler<&Component__RAMDevice::viewRead>,
    &ke::memoryWriteHandler<&Component__RAMDevice::viewWrite>};

} // namespace IoT_Velmora_NMS
