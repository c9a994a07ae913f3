#include "bus/slave/bus_slave_tuvo.h"

#include "framework/component.h"
#include "framework/debug/product_version.h"
#include "framework/simulation_context.h"

namespace pv {

namespace {

using trace_source_details::enum_table;

ke::ComponentBase* engineOf(ke::SimulationContext* context)
{
    return context == nullptr ? nullptr : context->getSimulationEngine();
}

} // namespace

void BusSlave::BusSlave_TUVO::warning_uninitialized_data_read_t::declareFields()
{
    declareDefaults("ArchMsg.Warning.uninitialized_data_read",
                    "Unwritten data read warning for ACCESSMODE_TRACKED_MEMORY.\n"
                    "DISPLAY At %{PADDR:x}, %{WIDTH:d}bit read contains uninitialized bytes in position %{MASK:x}");
    declareSignatureFields({"PADDR", "WIDTH", "MASK", "MASK2"},
                           {enum_table("Physical address"), enum_table("Bit width of access"),
                            enum_table("Set bits indicate uninitialized data in bits [63:0]"),
                            enum_table("Set bits indicate uninitialized data in bits [127:64]")});
}

void BusSlave::BusSlave_TUVO::warning_unmonitored_exclusive_access_t::declareFields()
{
    declareDefaults("ArchMsg.Warning.unmonitored_exclusive_access",
                    "Exclusive access to address not covered by an exclusive monitor.\n"
                    "DISPLAY Exclusive %{NS:(|non-}secure %{DIRECTION:(write to|read from)} physical address "
                    "%{PADDR:x} not covered by an exclusive monitor");
    declareSignatureFields({"PADDR", "NS", "DIRECTION"},
                           {enum_table("Physical address"), enum_table("Transaction is Non-Secure"),
                            enum_table("Access direction (read/write)").add(0, "write").add(1, "read")});
}

void BusSlave::BusSlave_TUVO::atomic_slave_access_t::declareFields()
{
    declareDefaults("ATOMIC_SLAVE_ACCESS", "Information on the atomic operation at slave side.");
    declareSignatureFields(
        {"MASTER", "PADDR", "NS", "OPERATION", "ACCESS_RESULT", "OPERAND_VALUE", "COMPARE_VALUE", "LOAD_VALUE",
         "STORE_VALUE"},
        {enum_table("ID of master which initiated the transaction"), enum_table("Physical address"),
         enum_table("Transaction is Non-Secure"), enum_table("Type of atomic operation"),
         enum_table("Result of atomic access").add(0, "SUCCESS").add(1, "READ_FAIL").add(2, "WRITE_FAIL"),
         enum_table("Incoming operand value provided by core"), enum_table("Value to be compared with memory by CAS"),
         enum_table("Value to be loaded from memory as a result of atomic operation"),
         enum_table("Value to be stored to memory as a result of atomic operation")});
}

void BusSlave::BusSlave_TUVO::bus_slave_dmi_t::declareFields()
{
    declareDefaults("DMI_BUS_SLAVE", "Information on DMI memory operations at slave side.");
    declareSignatureFields({"DMI_OPERATION", "ADDRESS", "SIZE", "STORAGE"},
                           {enum_table("DMI Operation")
                                .add(0, "CHANNEL_READ_ACCESS_READ")
                                .add(1, "CHANNEL_READ_ACCESS_WRITE")
                                .add(2, "CHANNEL_WRITE_ACCESS_READ")
                                .add(3, "CHANNEL_WRITE_ACCESS_WRITE")
                                .add(4, "CLEAR")
                                .add(5, "SET_STORAGE"),
                            enum_table("Adress of DMI operation"), enum_table("Size of DMI operation"),
                            enum_table("Storage pointer")});
}

BusSlave::BusSlave_TUVO::BusSlave_TUVO(const std::string& instanceName, ke::SimulationContext* context)
    : ke::TUVOBase(instanceName, engineOf(context))
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "PVBusSlave");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
}

BusSlave::BusSlave_TUVO::~BusSlave_TUVO() = default;

void BusSlave::BusSlave_TUVO::registerWith(ke::Component& component)
{
    component.addTUVOInterface("", ObtainInterface("eslapi.TUVO2", 0, nullptr));
    uninitialisedRead.declareFields();
    getComponentTrace().registerEventSource(&uninitialisedRead);
    unmonitoredExclusive.declareFields();
    getComponentTrace().registerEventSource(&unmonitoredExclusive);
    atomicAccess.declareFields();
    getComponentTrace().registerEventSource(&atomicAccess);
    dmi.declareFields();
    getComponentTrace().registerEventSource(&dmi);
}

void BusSlave::BusSlave_TUVO::unregisterFrom(ke::Component& component)
{
    component.removeTUVOInterface("");
}

} // namespace pv
