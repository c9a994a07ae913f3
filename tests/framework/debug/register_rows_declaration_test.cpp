// A table's rows declared to debuggers: offset order, one row per offset,
// the component's own filter.
#include "framework/debug/register_rows_declaration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ke::RegisterRow rows[] = {
    {0x008, "C", 32, ke::RegisterMapAccess::WriteOnly, 0},
    {0x000, "A", 32, ke::RegisterMapAccess::ReadOnly, 0},
    {0x004, "B", 32, static_cast<ke::RegisterMapAccess>(9), 0},
    {0x000, "A2", 32, ke::RegisterMapAccess::ReadWrite, 0},
    {0x00C, "HIDDEN", 32, ke::RegisterMapAccess::ReadWrite, 0},
};
const ke::RegisterMap map(rows);

bool notHidden(const void*, const ke::RegisterRow& row) { return row.offset != 0x00C; }

} // namespace

TEST(RegisterRowsDeclaration, AscendingOffsetsFirstRowOnlyFiltered)
{
    zv::TUVOInterface debug("d", nullptr);
    zv::declareRegisterRows(debug, "Default", map, zv::TUVOInterface::ReadDelegate(),
                            zv::TUVOInterface::WriteDelegate(), &notHidden);
    const auto& entries = debug.getRegisterEntries();
    ASSERT_EQ(entries.size(), 3u);
    const char* names[] = {"A", "B", "C"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i]->name, names[i]);
        EXPECT_EQ(entries[i]->group, "Default");
        EXPECT_EQ(entries[i]->tag, 4 * i);
    }
}
