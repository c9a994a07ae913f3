#include "bus/logger/pv_bus_logger.h"

namespace pv {

namespace {

using trace_source_details::enum_table;

// Which tables a COH operation belongs to.
enum : uint8_t { Full = 1, Reduced = 2, Snoop = 4 };

const struct {
    int32_t value;
    const char* name;
    uint8_t tables;
} cohOperations[] = {
    {0, "ReadNoSnoop", Full | Reduced},
    {1, "ReadOnce", Full | Reduced | Snoop},
    {2, "ReadClean", Full | Reduced | Snoop},
    {3, "ReadShared", Full | Reduced | Snoop},
    {4, "ReadNotSharedDirty", Full | Reduced | Snoop},
    {5, "ReadUnique", Full | Reduced | Snoop},
    {6, "CleanShared", Full | Reduced | Snoop},
    {7, "CleanInvalid", Full | Reduced | Snoop},
    {8, "MakeInvalid", Full | Reduced | Snoop},
    {9, "CleanUnique", Full | Reduced | Snoop},
    {10, "MakeUnique", Full | Reduced | Snoop},
    {11, "WriteNoSnoop", Full | Reduced},
    {12, "PseudoWriteOnce", Full},
    {13, "WriteUnique", Full | Reduced | Snoop},
    {14, "WriteLineUnique", Full | Reduced},
    {15, "WriteBack", Full | Reduced},
    {16, "WriteClean", Full | Reduced},
    {17, "Evict", Full | Reduced},
    {18, "Default", Full | Reduced | Snoop},
    {19, "MemoryBarrier", Full | Reduced | Snoop},
    {20, "SynchronisationBarrier", Full | Reduced | Snoop},
    {21, "NoOperation", Full},
    {22, "DebugRead", Full | Reduced},
    {23, "DebugWrite", Full | Reduced},
};

enum_table cohTable(const char* description, uint8_t table)
{
    enum_table result(description);
    for (const auto& op : cohOperations) {
        if ((op.tables & table) != 0)
            result.add(op.value, op.name);
    }
    return result;
}

const char* const attributeDescription =
    "Transaction Attributes: [12] Instruction fetch [11] Non-secure, [10] Privileged, [9:8] shareability domain "
    "(0=nsh, 1=ish, 2=osh, 3=system), [7:4] outer memory attributes, [3:0] inner memory attributes ([7]/[3] "
    "Allocate (Other Allocate when read), [6]/[2] Allocate (Other Allocate when write), [5]/[1] Modifiable, "
    "[4]/[0] Bufferable). All other bits are implementation defined";
const char* const accessDescription = "Trace access at this point in the PVBus hierarchy";

enum_table responseTable()
{
    enum_table table("Whether the transaction was successful, or an error occurred");
    table.add(0, "OK").add(1, "EXOKAY").add(2, "SLVERR").add(3, "DECERR");
    return table;
}

enum_table domainTable()
{
    enum_table table("Shareability domain");
    table.add(0, "nsh").add(1, "ish").add(2, "osh").add(3, "sys");
    return table;
}

} // namespace

void PVBusLogger::trace_access_base_t::declareFields()
{
    declareDefaults("TRACE_ACCESS", accessDescription);
    declareSignatureFields({"PADDR", "ACCESS_SIZE", "NUMBER_OF_BEATS", "MASTER_ID", "ATTR", "COH", "RESPONSE",
                            "USER_FLAGS", "EXTENDED_ID", "LATENCY", "DATA"},
                           {enum_table("Physical address of access"),
                            enum_table("Log2 of access size (i.e. 0=byte, 1=halfword, 2=word, 3=doubleword ...)"),
                            enum_table("The number of data transfers (beats) in this burst"),
                            enum_table("The bus master ID"), enum_table(attributeDescription),
                            cohTable("Encodes the COH operation", Full), responseTable(),
                            enum_table("Core specific additional signals"), enum_table("The Extended ID"),
                            enum_table("Time downstream (ticks)"), enum_table("The data transferred")});
}

void PVBusLogger::trace_pre_access_base_t::declareFields()
{
    declareDefaults("TRACE_PRE_ACCESS", accessDescription);
    declareSignatureFields({"PADDR", "ACCESS_SIZE", "NUMBER_OF_BEATS", "MASTER_ID", "ATTR", "COH", "USER_FLAGS",
                            "EXTENDED_ID", "DATA"},
                           {enum_table("Physical address of access"),
                            enum_table("Log2 of access size (i.e. 0=byte, 1=halfword, 2=word, 3=doubleword ...)"),
                            enum_table("The number of data transfers (beats) in this burst"),
                            enum_table("The bus master ID"), enum_table(attributeDescription),
                            cohTable("Encodes the COH operation", Reduced),
                            enum_table("Core specific additional signals"), enum_table("The Extended ID"),
                            enum_table("The data transferred")});
}

void PVBusLogger::trace_snoop_request_t::declareFields()
{
    declareDefaults("SNOOP_REQUEST", "Trace upstream snoop request at this point in the PVBus hierarchy");
    declareSignatureFields({"PADDR", "SIZE", "NS", "DOMAIN", "COH_OPERATION", "FOR_COH_OPERATION"},
                           {enum_table("Physical address of snoop"), enum_table("Number of bytes snooped"),
                            enum_table("Non-secure"), domainTable(), cohTable("Encodes the COH operation", Snoop),
                            cohTable("Encodes the downstream COH operation that triggered the snoop", Reduced)});
}

void PVBusLogger::trace_snoop_response_t::declareFields()
{
    declareDefaults("SNOOP_RESPONSE", "Trace downstream snoop response at this point in the PVBus hierarchy");
    declareSignatureFields(
        {"PADDR", "SIZE", "NS", "DOMAIN", "COH_OPERATION", "FOR_COH_OPERATION", "CRRESP_DATA_TRANSFER", "CRRESP_ERROR",
         "CRRESP_PASS_DIRTY", "CRRESP_SHARED", "CRRESP_WAS_UNIQUE", "DATA"},
        {enum_table("Physical address of snoop"), enum_table("Number of bytes snooped"), enum_table("Non-secure"),
         domainTable(), cohTable("Encodes the COH operation", Snoop),
         cohTable("Encodes the downstream COH operation that triggered the snoop", Reduced),
         enum_table("Snoop response includes a full cache line of data"),
         enum_table("Snoop request generated an error"),
         enum_table("Cache line was dirty and is now passing the dirty responsibility downstream"),
         enum_table("Snooped cache retains a copy of the cache line"),
         enum_table("Cache line was in the unique state"), enum_table("Full cache line data")});
}

void PVBusLogger::trace_access_t::onActivationChanged(bool active)
{
    trace_access_base_t::onActivationChanged(active);
    if (owner != nullptr)
        owner->updateAccessTraceActivity();
}

void PVBusLogger::trace_pre_access_t::onActivationChanged(bool active)
{
    trace_pre_access_base_t::onActivationChanged(active);
    if (owner != nullptr)
        owner->updateAccessTraceActivity();
}

} // namespace pv
