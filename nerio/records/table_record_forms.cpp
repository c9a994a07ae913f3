// Object forms of the table records: the table list, the rows read and
// written, and the cells that failed.
#include "nerio/records/record_object_form.h"
#include "nerio/records/table_info.h"
#include "nerio/records/table_records.h"

namespace nerio {
namespace r0main {

using namespace record_form;

namespace {

const ObjectForm<TableRecord>& tableRecordForm()
{
    static const ObjectForm<TableRecord> form = {
        mandatory<&TableRecord::index>("index"),
        mandatory<&TableRecord::row>("row"),
    };
    return form;
}

const ObjectForm<TableCellError>& tableCellErrorForm()
{
    static const ObjectForm<TableCellError> form = {
        mandatory<&TableCellError::index>("index"),
        mandatory<&TableCellError::name>("name"),
        mandatory<&TableCellError::errorCode>("errorCode"),
    };
    return form;
}

const ObjectForm<TableReadResult>& tableReadResultForm()
{
    static const ObjectForm<TableReadResult> form = {
        optionalAlways<&TableReadResult::data>("data"),
        optional<&TableReadResult::error>("error"),
    };
    return form;
}

const ObjectForm<TableWriteResult>& tableWriteResultForm()
{
    static const ObjectForm<TableWriteResult> form = {
        optional<&TableWriteResult::error>("error"),
    };
    return form;
}

} // namespace

void NerioU64JsonReader::readTableRecord(TableRecord& out) { tableRecordForm().read(*this, out); }
void NerioU64JsonReader::readTableRecordArray(std::vector<TableRecord>& out) { readArray(*this, out); }
void NerioU64JsonReader::readTableCellError(TableCellError& out) { tableCellErrorForm().read(*this, out); }
void NerioU64JsonReader::readTableCellErrorArray(std::vector<TableCellError>& out) { readArray(*this, out); }
void NerioU64JsonReader::readTableReadResult(TableReadResult& out) { tableReadResultForm().read(*this, out); }
void NerioU64JsonReader::readTableWriteResult(TableWriteResult& out) { tableWriteResultForm().read(*this, out); }

void NerioU64JsonWriter::writeTableInfoArray(const std::vector<TableInfo>& list) { writeArray(*this, list); }
void NerioU64JsonWriter::writeTableRecord(const TableRecord& record) { tableRecordForm().write(*this, record); }
void NerioU64JsonWriter::writeTableRecordArray(const std::vector<TableRecord>& list) { writeArray(*this, list); }
void NerioU64JsonWriter::writeTableCellError(const TableCellError& record)
{
    tableCellErrorForm().write(*this, record);
}
void NerioU64JsonWriter::writeTableCellErrorArray(const std::vector<TableCellError>& list)
{
    writeArray(*this, list);
}
void NerioU64JsonWriter::writeTableReadResult(const TableReadResult& record)
{
    tableReadResultForm().write(*this, record);
}
void NerioU64JsonWriter::writeTableWriteResult(const TableWriteResult& record)
{
    tableWriteResultForm().write(*this, record);
}

} // namespace r0main
} // namespace nerio
