// The delegates through which the table add-on hands the reading and
// writing of rows to the component.
#pragma once

#include "nerio/addons/nerio_delegate.h"

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct TableInfo;
struct TableReadResult;
struct TableRecord;
struct TableWriteResult;

// (table, index, count, result): fills the records index .. index + count - 1.
using TableReadDelegate = NerioDelegate<NerioErrorCode(const TableInfo&, uint64_t, uint64_t, TableReadResult&)>;
// (table, records, result): writes the cells the records carry.
using TableWriteDelegate =
    NerioDelegate<NerioErrorCode(const TableInfo&, const std::vector<TableRecord>&, TableWriteResult&)>;

} // namespace r0main
} // namespace nerio
