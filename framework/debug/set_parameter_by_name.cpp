#include "framework/debug/set_parameter_by_name.h"

#include "framework/tuvo.h"
#include "framework/tuvo_text.h"
#include "framework/tuvo_types.h"

#include <cstring>
#include <memory>

namespace ke {

bool setParameterByName(eslapi::TUVO* tuvo, const char* name, int64_t intValue, const char* text)
{
    if (tuvo == nullptr)
        return false;
    eslapi::TUVOParameterInfo_t description;
    if (tuvo->TUVOGetParameterInfo(name, &description) != eslapi::TUVO_STATUS_OK)
        return false;

    eslapi::TUVOParameterValue_t value;
    std::memset(&value, 0, sizeof value);
    value.id = description.id;
    value.dataType = description.dataType;
    value.integerValue = intValue;
    copyTUVOText(value.stringValue, sizeof value.stringValue, text);

    // The record is large (16 KiB): kept off the stack.
    std::unique_ptr<eslapi::TUVOFactoryErrorMessage_t> error(new eslapi::TUVOFactoryErrorMessage_t);
    std::memset(error.get(), 0, sizeof *error);
    error->parameterId = 0xFFFFFFFF;
    return tuvo->TUVOSetParameters(1, &value, error.get()) == eslapi::TUVO_STATUS_OK;
}

} // namespace ke
