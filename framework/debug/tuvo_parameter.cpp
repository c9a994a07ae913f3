#include "framework/debug/tuvo_parameter.h"

#include <cstring>

#include "framework/tuvo_text.h"
#include "host/env_vars.h"

TUVOParameter::TUVOParameter(const char* name, uint32_t type, const char* description, uint32_t runTime,
                             int64_t minimum, int64_t maximum, int64_t defaultInt, const char* defaultText,
                             const char* environmentVariable)
    : environmentVariable(environmentVariable)
{
    std::memset(&info, 0, sizeof info);
    info.id = 0;
    ke::copyTUVOText(info.name, sizeof info.name, name);
    info.dataType = type;
    ke::copyTUVOText(info.description, sizeof info.description, description);
    info.runTimeFlag = runTime;
    info.minValue = minimum;
    info.maxValue = maximum;
    info.defaultValue = defaultInt;
    ke::copyTUVOText(info.defaultText, sizeof info.defaultText, defaultText);
}

bool TUVOParameter::isEnabled() const
{
    return environmentVariable == nullptr || ZMEnvironmentVariables::is_env_present(environmentVariable);
}
