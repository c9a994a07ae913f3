#include "framework/table_parameter_filter.h"

namespace ke {

TableParameterFilter::TableParameterFilter(const FilterRow* rows)
{
    for (const FilterRow* row = rows; row != nullptr && row->key != nullptr; ++row)
        table_[row->key] = eslapi::TUVOParameterInfo_t(row->idWord, row->key, row->dataType, row->description,
                                                       row->runTime ? 1u : 0u, row->minValue, row->maxValue,
                                                       row->defaultValue, row->defaultText);
}

} // namespace ke
