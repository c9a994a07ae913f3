// The records of table_read and table_write: rows addressed by index,
// holding named cells, and the cells a component could not read or write.
#pragma once

#include "nerio/codec/nerio_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// A record may carry only some of its table's cells.
struct TableRecord {
    uint64_t index = 0xFFFFFFFFFFFFFFFFull;
    std::map<std::string, NerioValue> row;
};

struct TableCellError {
    uint64_t index = 0;
    std::string name;
    int64_t errorCode = 0;
};

struct TableReadResult {
    std::vector<TableRecord> data;
    std::vector<TableCellError> error;
};

struct TableWriteResult {
    std::vector<TableCellError> error;
};

} // namespace r0main
} // namespace nerio
