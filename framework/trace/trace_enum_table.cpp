#include "framework/trace/trace_enum_table.h"

#include "framework/trace/trace_string_pool.h"

namespace trace_source_details {

enum_table& enum_table::add(int32_t value, const char* name)
{
    entries.push_back(Entry(value, ke::traceStringPool::copy(name)));
    return *this;
}

const char* enum_table::lookup(int32_t value) const
{
    for (const Entry& entry : entries) {
        if (entry.first == value)
            return entry.second;
    }
    return nullptr;
}

} // namespace trace_source_details
