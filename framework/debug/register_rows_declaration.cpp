#include "framework/debug/register_rows_declaration.h"

#include <algorithm>
#include <vector>

namespace zv {

void declareRegisterRows(TUVOInterface& debug, const char* group, const ke::RegisterMap& map,
                         TUVOInterface::ReadDelegate read, TUVOInterface::WriteDelegate write, RegisterRowFilter has,
                         const void* context)
{
    std::vector<const ke::RegisterRow*> rows;
    for (const ke::RegisterRow& row : map)
        if (has == nullptr || has(context, row))
            rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ke::RegisterRow* a, const ke::RegisterRow* b) { return a->offset < b->offset; });
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const ke::RegisterRow* a, const ke::RegisterRow* b) { return a->offset == b->offset; }),
               rows.end());
    debug.beginRegisterGroup(group, read, write, 0);
    for (const ke::RegisterRow* row : rows)
        debug.addRegister(row->name, row->offset, 32, row->description != nullptr ? row->description : "",
                          ke::registerDebugMode(row->access), 0, 0, -1);
}

} // namespace zv
