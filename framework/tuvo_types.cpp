#include "framework/tuvo_types.h"

#include <cstring>

#include "framework/tuvo_text.h"

namespace eslapi {

namespace {

// Records are copied out byte for byte, padding included: start from zero.
template <class Record>
void clear(Record* record)
{
    std::memset(static_cast<void*>(record), 0, sizeof(Record));
}

template <std::size_t N>
void copyText(char (&field)[N], const char* text)
{
    ke::copyTUVOText(field, N, text);
}

} // namespace

TUVOParameterInfo_t::TUVOParameterInfo_t()
{
    clear(this);
}

TUVOParameterInfo_t::TUVOParameterInfo_t(uint32_t id_, const char* name_, uint32_t dataType_,
                                         const char* description_, uint32_t runTimeFlag_, int64_t minValue_,
                                         int64_t maxValue_, int64_t defaultValue_, const char* defaultText_)
{
    clear(this);
    id = id_;
    copyText(name, name_);
    dataType = dataType_;
    copyText(description, description_);
    runTimeFlag = runTimeFlag_;
    minValue = minValue_;
    maxValue = maxValue_;
    defaultValue = defaultValue_;
    copyText(defaultText, defaultText_);
}

TUVOTargetInfo_t::TUVOTargetInfo_t()
{
    clear(this);
}

TUVOTargetInfo_t::TUVOTargetInfo_t(uint32_t id_, const char* name_, const char* instanceName_, const char* version_,
                                   const char* description_, const char* classification_, int32_t parameterCount_,
                                   uint32_t executesSoftware_, uint32_t reservedCount1_, const char* reservedText1_,
                                   uint32_t reservedCount2_, const char* reservedText2_, uint32_t reservedCount3_)
{
    clear(this);
    id = id_;
    copyText(name, name_);
    copyText(instanceName, instanceName_);
    copyText(version, version_);
    copyText(description, description_);
    copyText(classification, classification_);
    parameterCount = parameterCount_;
    executesSoftware = executesSoftware_;
    reservedCount1 = reservedCount1_;
    copyText(reservedText1, reservedText1_);
    reservedCount2 = reservedCount2_;
    copyText(reservedText2, reservedText2_);
    reservedCount3 = reservedCount3_;
}

} // namespace eslapi
