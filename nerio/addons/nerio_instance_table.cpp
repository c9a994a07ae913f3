#include "nerio/addons/nerio_instance_table.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/table_records.h"
#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

namespace {

const NerioU64JsonEncodedKey kTableIdKey = makeEncodedKey("tableId");
const NerioU64JsonEncodedKey kIndexKey = makeEncodedKey("index");
const NerioU64JsonEncodedKey kCountKey = makeEncodedKey("count");
const NerioU64JsonEncodedKey kRecordsKey = makeEncodedKey("records");

constexpr uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFFull;

[[noreturn]] void fail(NerioErrorCode code, const char* message) { throw NerioErrorExceptionString(code, message); }

} // namespace

NerioInstanceTable::NerioInstanceTable(NerioInstance* instance)
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceTable::~NerioInstanceTable() = default;

void NerioInstanceTable::attachTo(NerioInstance* value)
{
    instance = value;
    using Self = NerioInstanceTable;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"table_getList", &Self::table_getList},
        {"table_read", &Self::table_read},
        {"table_write", &Self::table_write},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name), "NerioInstanceTable");
}

TableEntry& NerioInstanceTable::addTableInfo(const std::string& name)
{
    TableEntry entry;
    entry.info.name = name;
    entry.info.tableId = tables.size();
    entry.readDelegate = defaultReadDelegate;
    entry.writeDelegate = defaultWriteDelegate;
    tables.push_back(std::move(entry));
    return tables.back();
}

TableEntry& NerioInstanceTable::readTable(NerioReceivedRequest& request)
{
    const uint64_t tableId = request.getU64Arg(kTableIdKey);
    if (tableId >= tables.size())
        fail(E_unknown_table_id, "Unknown table id.");
    return tables[static_cast<size_t>(tableId)];
}

void NerioInstanceTable::table_getList(NerioReceivedRequest& request)
{
    NerioU64JsonWriter& out = request.beginResult();
    NerioU64JsonWriter::Container list = out.beginContainer();
    for (const TableEntry& entry : tables)
        list.addElement(entry.info);
    list.endArray();
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceTable::table_read(NerioReceivedRequest& request)
{
    TableEntry& table = readTable(request);
    const uint64_t index = request.getU64Arg(kIndexKey);
    const uint64_t count = request.getOptionalU64Arg(kCountKey, 1);
    TableReadResult result;
    if (count != 0) {
        if (index < table.info.minIndex)
            fail(E_index_out_of_range, "Index is smaller than minIndex.");
        if (kAllOnes - count < index)
            fail(E_index_out_of_range, "Index plus count is overflowed.");
        if (index + count - 1 > table.info.maxIndex)
            fail(E_index_out_of_range, "Index plus count is larger than maxIndex.");
        if (count > kMaxCount)
            fail(E_index_out_of_range, "Count is too large.");
        const NerioErrorCode code = table.readDelegate(table.info, index, count, result);
        if (code != E_ok)
            fail(code, "Cannot read table");
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeTableReadResult(result);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceTable::table_write(NerioReceivedRequest& request)
{
    TableEntry& table = readTable(request);
    std::vector<TableRecord> records;
    request.getArg(kRecordsKey, records);
    TableWriteResult result;
    if (!records.empty()) {
        const NerioErrorCode code = table.writeDelegate(table.info, records, result);
        if (code != E_ok)
            fail(code, "Cannot write table");
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeTableWriteResult(result);
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
