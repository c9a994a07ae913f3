#pragma once
// The one generated filter: a ParameterFilter whose overrides come from a
// table of rows. A composition names each table after the filter it states
// (ParameterFilter_<child>_of_<Type>_to_<Parent>) and hands
// ke::makeTableFilter<table> to its child row.

#include <cstdint>

#include "framework/parameter_filter.h"

namespace ke {

// One override, inserted under `key`; a row with a null key ends a table.
// `idWord` carries the fixed (bit 31) or bound (bit 30) flag; neither makes
// a re-described parameter.
struct FilterRow {
    const char* key;
    uint32_t idWord;
    uint32_t dataType; // eslapi::TUVO_PARAM_STRING, _BOOL or _INT
    const char* description;
    int64_t minValue;
    int64_t maxValue;
    int64_t defaultValue;
    const char* defaultText;
    bool runTime;
};

class TableParameterFilter : public ParameterFilter {
public:
    // Rows in table order; a later row of the same key replaces the record.
    explicit TableParameterFilter(const FilterRow* rows);
};

template <const FilterRow* Rows>
ParameterFilter* makeTableFilter()
{
    return new TableParameterFilter(Rows);
}

} // namespace ke
