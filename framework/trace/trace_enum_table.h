#pragma once
// What a trace declaration passes for one field: its description and the
// names of its values, in the order they were added. Names are copied
// into texts that live as long as the process.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trace_source_details {

class enum_table {
public:
    typedef std::pair<int32_t, const char*> Entry;

    enum_table(const char* description = "") : description(description ? description : "") {}
    enum_table(const std::string& description) : description(description) {}

    // Answers the table, so that adds can be chained.
    enum_table& add(int32_t value, const char* name);
    enum_table& add(int32_t value, const std::string& name) { return add(value, name.c_str()); }
    // The name of the first entry with the value, or null.
    const char* lookup(int32_t value) const;

    std::string description;
    std::vector<Entry> entries;
};

} // namespace trace_source_details
