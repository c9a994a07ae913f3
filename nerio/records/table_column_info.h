// One column of a table of table_getList.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct TableColumnInfo {
    std::string name;
    std::string description;
    std::string format;
    std::string type;
    uint64_t bitWidth = 0;
    std::string formatShort;
    std::string formatLong;
    std::string rwMode;
};

} // namespace r0main
} // namespace nerio
