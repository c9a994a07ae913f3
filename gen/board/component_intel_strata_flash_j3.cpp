#include "gen/board/component_intel_strata_flash_j3.h"

#include "bus/slave/access_mode.h"
#include "framework/table_parameter_filter.h"
#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"
#include "gen/system/component_ram_device.h"

#include <new>

namespace IoT_Velmora_NMS {

namespace {

// The slave's own limit is bound to the flash's size and hidden.
const ke::FilterRow ParameterFilter_bus_slave_of_PVBusSlave_to_IntelStrataFlashJ3[] = {
    {"size", 0x5000000E, eslapi::TUVO_PARAM_INT, "Addressable range of device (0 means 2^64)", ke::fullRangeMinimum,
     ke::fullRangeMaximum, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::ChildValue busSlaveValues[] = {
    ke::boundTo("size", "size", ke::ChildValueForm::U64),
    ke::endOfValues(),
};

} // namespace

const ke::ChildEntry Component__IntelStrataFlashJ3::children[] = {
    {"bus_slave", &describedBusSlaveFactory,
     &ke::makeTableFilter<ParameterFilter_bus_slave_of_PVBusSlave_to_IntelStrataFlashJ3>, busSlaveValues},
    {},
};

const ke::DebugParameterRow Component__IntelStrataFlashJ3::parameterRows[] = {
    {0x1000000E, "size", ke::parameterMember<&Component__IntelStrataFlashJ3::size_>(), "Memory Size", 0x40000,
     "0x40000", 0x40000, 0x100000000, false, false},
    {0x1000000D, "enable_read_status_logic",
     ke::parameterMember<&Component__IntelStrataFlashJ3::enable_read_status_logic_>(),
     "Enables logic to handle the status register reads as per the '3 Volt Intel StrataFlash Memory' specification",
     0, "false", ke::fullRangeMinimum, ke::fullRangeMaximum, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__IntelStrataFlashJ3::debugTable = {"IntelStrataFlashJ3", nullptr, parameterRows,
                                                                  nullptr};

Component__IntelStrataFlashJ3::Component__IntelStrataFlashJ3(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable),
      size_(static_cast<uint64_t>(params.getIntInRange("size", 0x40000, 0x40000, 0x100000000))),
      enable_read_status_logic_(params.getBoolDefault("enable_read_status_logic", false))
{
    setDebugAdaptorSettings(Component__IntelStrataFlashJ3_TUVO);
    takeParameterDescriptions(&IntelStrataFlashJ3_GetFactory);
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

Component__IntelStrataFlashJ3::~Component__IntelStrataFlashJ3() = default;

void Component__IntelStrataFlashJ3::onInit()
{
    initChildren();
    ke::ComponentBase* slave = findChild("bus_slave");
    ke::Port* control = slave == nullptr ? nullptr : slave->findPort("control");
    if (control != nullptr)
        memory_control_.connect(*control);
    if (!memory_control_.setAccess.isUnbound())
        memory_control_.setAccess(0, size_, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
}

ke::ComponentFactory* IntelStrataFlashJ3_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("IntelStrataFlashJ3");
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__IntelStrataFlashJ3>(info, Component__IntelStrataFlashJ3::debugTable,
                                                                     Component__IntelStrataFlashJ3::children);
}

} // namespace IoT_Velmora_NMS
