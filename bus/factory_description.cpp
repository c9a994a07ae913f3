/*
 * Turns a table of parameter rows into the target and parameter records that an InstanceInfo
 * points at. The object owns the records and info_ holds bare pointers to them, so it must outlive
 * every use of those pointers.
 */
#include "bus/factory_description.h"

#include "framework/tuvo_types.h"

#include <cstring>

namespace pv {

namespace {

template <size_t N>
void copyText(char (&field)[N], const char* text)
{
    // strncpy writes no terminator when the text fills the count, hence the separate zero below. A
    // null text gives an empty field.
    std::strncpy(field, text != nullptr ? text : "", N - 1);
    field[N - 1] = 0;
}

} // namespace

FactoryDescription::FactoryDescription(const char* name, const char* version, const char* description,
                                       const char* classification, const FactoryParameterRow* rows, uint32_t count)
    : target_(new eslapi::TUVOTargetInfo_t()), parameters_(count)
{
    *target_ = eslapi::TUVOTargetInfo_t();
    copyText(target_->name, name);
    copyText(target_->version, version);
    copyText(target_->description, description);
    copyText(target_->classification, classification);
    target_->parameterCount = static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        eslapi::TUVOParameterInfo_t& p = parameters_[i];
        p = eslapi::TUVOParameterInfo_t();
        p.id = i;
        copyText(p.name, rows[i].name);
        p.dataType = rows[i].dataType;
        copyText(p.description, rows[i].description);
        p.minValue = rows[i].minimum;
        p.maxValue = rows[i].maximum;
        p.defaultValue = rows[i].defaultValue;
    }
    info_.targetInfo = target_.get();
    info_.parameterCount = count;
    // parameters_ got its final size in the initializer list; growing it later would leave this
    // pointer dangling.
    info_.parameters = count != 0 ? parameters_.data() : nullptr;
}

FactoryDescription::~FactoryDescription() = default;

} // namespace pv
