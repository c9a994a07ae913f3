// The table functions of an instance, driven from a client instance.
#include "addon_test_component.h"

#include "nerio/addons/nerio_instance_table.h"
#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/records/table_records.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using Container = NerioU64JsonWriter::Container;

// Rows whose single cell "value" is ten times the index; writes are kept.
struct Rows {
    NerioErrorCode read(const TableInfo& table, uint64_t index, uint64_t count, TableReadResult& result)
    {
        reads.push_back({table.tableId, index, count});
        for (uint64_t i = 0; i < count && i < 4; ++i) {
            TableRecord record;
            record.index = index + i;
            record.row["value"].setU64((index + i) * 10);
            result.data.push_back(record);
        }
        result.error = readErrors;
        return readAnswer;
    }
    NerioErrorCode write(const TableInfo&, const std::vector<TableRecord>& records, TableWriteResult& result)
    {
        written.insert(written.end(), records.begin(), records.end());
        result.error = writeErrors;
        return writeAnswer;
    }

    struct Read {
        uint64_t tableId;
        uint64_t index;
        uint64_t count;
        bool operator==(const Read& o) const { return tableId == o.tableId && index == o.index && count == o.count; }
    };
    std::vector<Read> reads;
    std::vector<TableRecord> written;
    std::vector<TableCellError> readErrors;
    std::vector<TableCellError> writeErrors;
    NerioErrorCode readAnswer = E_ok;
    NerioErrorCode writeAnswer = E_ok;
};

class TableAddOnTest : public ::testing::Test {
protected:
    TableAddOnTest()
    {
        TableEntry& bare = addOn.addTableInfo("Bare");
        bare.info.description = "no delegates";
        TableEntry& tlb = addOn.addTableInfo("TLB");
        tlb.info.minIndex = 2;
        tlb.info.maxIndex = 9;
        TableColumnInfo column;
        column.name = "value";
        column.type = "uint";
        column.bitWidth = 64;
        column.rwMode = "rw";
        tlb.info.columns.push_back(column);
        tlb.readDelegate = TableReadDelegate::bind<Rows, &Rows::read>(&rows);
        tlb.writeDelegate = TableWriteDelegate::bind<Rows, &Rows::write>(&rows);
        TableEntry& open = addOn.addTableInfo("Open");
        open.readDelegate = TableReadDelegate::bind<Rows, &Rows::read>(&rows);
    }
    Answer read(uint64_t tableId, uint64_t index, uint64_t count)
    {
        return callOn(tool, "table_read", target.id(), [&](Container& p) {
            p.addMember("tableId", tableId);
            p.addMember("index", index);
            p.addMember("count", count);
        });
    }
    Answer write(uint64_t tableId, const std::string& recordsJson)
    {
        return callOn(tool, "table_write", target.id(), [&](Container& p) {
            p.addMember("tableId", tableId);
            p.addMemberKey("records");
            parseJsonTextToU64Json(recordsJson, *p.getWriter());
        });
    }

    NerioInProcessEnvironment env;
    TestComponent target{env};
    NerioInstanceTable& addOn = target.instance.getAddOns().getTable();
    Rows rows;
    NerioInstance tool{&env, "tool", 0};
};

TEST_F(TableAddOnTest, TheListDescribesEveryTableInOrder)
{
    EXPECT_EQ(callOn(tool, "table_getList", target.id()).result,
              "[{\"name\":\"Bare\",\"description\":\"no delegates\",\"tableId\":0,\"columns\":[],\"minIndex\":0,"
              "\"maxIndex\":18446744073709551615},"
              "{\"name\":\"TLB\",\"description\":\"\",\"tableId\":1,\"columns\":[{\"name\":\"value\",\"description\":"
              "\"\",\"type\":\"uint\",\"bitWidth\":64,\"rwMode\":\"rw\"}],\"minIndex\":2,\"maxIndex\":9},"
              "{\"name\":\"Open\",\"description\":\"\",\"tableId\":2,\"columns\":[],\"minIndex\":0,"
              "\"maxIndex\":18446744073709551615}]");
}

TEST_F(TableAddOnTest, ReadsAreCheckedAgainstTheIndexRange)
{
    struct Case {
        uint64_t tableId, index, count;
        int32_t code;
        const char* message;
    };
    const uint64_t top = 0xFFFFFFFFFFFFFFFFull;
    const Case cases[] = {
        {1, 9, 1, 0, ""},
        {1, 9, 2, E_index_out_of_range, "Index plus count is larger than maxIndex."},
        {1, 1, 1, E_index_out_of_range, "Index is smaller than minIndex."},
        {2, top, 1, E_index_out_of_range, "Index plus count is overflowed."},
        {2, top - 1, 1, 0, ""},
        {2, 0, NerioInstanceTable::kMaxCount + 1, E_index_out_of_range, "Count is too large."},
        {0, 0, 1, E_not_implemented, "Cannot read table"},
        {3, 0, 1, E_unknown_table_id, "Unknown table id."},
    };
    for (const Case& c : cases) {
        const Answer answer = read(c.tableId, c.index, c.count);
        EXPECT_EQ(answer.code, c.code) << c.tableId << " " << c.index << " " << c.count;
        EXPECT_EQ(answer.message, c.message) << c.tableId << " " << c.index;
    }
    EXPECT_EQ(rows.reads, (std::vector<Rows::Read>{{1, 9, 1}, {2, top - 1, 1}}));
}

TEST_F(TableAddOnTest, ACountOfZeroAnswersNoDataWithoutAnyCheck)
{
    for (uint64_t tableId : {0, 1}) {
        const Answer answer = read(tableId, 0, 0);
        EXPECT_EQ(answer.code, 0);
        EXPECT_EQ(answer.result, "{\"data\":[]}");
    }
    EXPECT_TRUE(rows.reads.empty());
}

TEST_F(TableAddOnTest, AReadAnswersTheRecordsAndTheCellErrors)
{
    EXPECT_EQ(callOn(tool, "table_read", target.id(), [](Container& p) {
                  p.addMember("tableId", uint64_t(1));
                  p.addMember("index", uint64_t(3));
              }).result,
              "{\"data\":[{\"index\":3,\"row\":{\"value\":30}}]}");
    rows.readErrors.push_back({4, "value", -5});
    EXPECT_EQ(read(1, 4, 1).result,
              "{\"data\":[{\"index\":4,\"row\":{\"value\":40}}],\"error\":[{\"index\":4,\"name\":\"value\","
              "\"errorCode\":-5}]}");
    rows.readAnswer = E_index_out_of_range;
    const Answer failed = read(1, 4, 1);
    EXPECT_EQ(failed.code, E_index_out_of_range);
    EXPECT_EQ(failed.message, "Cannot read table");
}

TEST_F(TableAddOnTest, AnUnknownTableIsReportedBeforeAnyOtherArgument)
{
    const Answer noIndex = callOn(tool, "table_read", target.id(), [](Container& p) {
        p.addMember("tableId", uint64_t(3));
    });
    EXPECT_EQ(noIndex.code, E_unknown_table_id);
    const Answer noRecords = callOn(tool, "table_write", target.id(), [](Container& p) {
        p.addMember("tableId", uint64_t(3));
    });
    EXPECT_EQ(noRecords.code, E_unknown_table_id);
    EXPECT_EQ(noRecords.message, "Unknown table id.");
}

TEST_F(TableAddOnTest, WritesPassTheRecordsAndAnswerTheFailedCells)
{
    EXPECT_EQ(write(1, "[{\"index\":3,\"row\":{\"value\":7}},{\"index\":4,\"row\":{},\"extra\":1}]").result, "{}");
    ASSERT_EQ(rows.written.size(), 2u);
    EXPECT_EQ(rows.written[0].index, 3u);
    EXPECT_EQ(rows.written[0].row.at("value").getNumber(), 7u);
    EXPECT_TRUE(rows.written[1].row.empty());

    rows.writeErrors.push_back({3, "value", E_not_implemented});
    EXPECT_EQ(write(1, "[{\"index\":3,\"row\":{\"value\":7}}]").result,
              "{\"error\":[{\"index\":3,\"name\":\"value\",\"errorCode\":57659}]}");
    rows.writeAnswer = E_unknown_resource_id;
    const Answer failed = write(1, "[{\"index\":3,\"row\":{}}]");
    EXPECT_EQ(failed.code, E_unknown_resource_id);
    EXPECT_EQ(failed.message, "Cannot write table");
}

TEST_F(TableAddOnTest, AnIncompleteRecordFailsTheWholeWriteBeforeAnythingIsWritten)
{
    for (const char* records : {"[{\"index\":3,\"row\":{}},{\"index\":4}]", "[{\"row\":{}}]"}) {
        const Answer answer = write(1, records);
        EXPECT_EQ(answer.code, E_missing_mandatory_argument) << records;
        EXPECT_EQ(answer.message, "Missing mandatory argument.");
    }
    EXPECT_EQ(write(1, "[{\"index\":\"3\",\"row\":{}}]").code, E_argument_type_mismatch);
    EXPECT_TRUE(rows.written.empty());
}

TEST_F(TableAddOnTest, AnEmptyWriteAnswersAtOnceEvenWithoutADelegate)
{
    EXPECT_EQ(write(0, "[]").result, "{}");
    const Answer failed = write(0, "[{\"index\":0,\"row\":{}}]");
    EXPECT_EQ(failed.code, E_not_implemented);
    EXPECT_EQ(failed.message, "Cannot write table");
}

TEST(TableAddOnWithoutTables, ListsNothing)
{
    NerioInProcessEnvironment env;
    NerioInstance target(&env, "component.bare", NerioInstance::kRaiseErrors);
    target.getAddOns().getTable();
    NerioInstance tool(&env, "tool", 0);
    EXPECT_EQ(callOn(tool, "table_getList", target.instanceId()).result, "[]");
}

} // namespace
} // namespace r0main
} // namespace nerio
