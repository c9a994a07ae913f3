// A table of table_getList with its columns and index range.
#pragma once

#include "nerio/records/table_column_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct TableInfo {
    std::string name;
    std::string description;
    uint64_t tableId = 0;
    std::vector<TableColumnInfo> columns;
    uint64_t minIndex = 0;
    uint64_t maxIndex = 0xFFFFFFFFFFFFFFFFull;
    std::string indexFormatHint;
    std::string formatShort;
    std::string formatLong;
};

} // namespace r0main
} // namespace nerio
