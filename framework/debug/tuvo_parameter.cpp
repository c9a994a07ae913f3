#include "framework/debug/tuvo_parameter.h"

#include "host/env_vars.h"

TUVOParameter::TUVOParameter(const char* name, uint32_t type, const char* description, uint32_t runTime,
                             int64_t minimum, int64_t maximum, int64_t defaultInt, const char* defaultText,
                             const char* environmentVariable)
    : info(0, name, type, description, runTime, minimum, maximum, defaultInt, defaultText),
      environmentVariable(environmentVariable)
{
}

bool TUVOParameter::isEnabled() const
{
    return environmentVariable == nullptr || ZMEnvironmentVariables::is_env_present(environmentVariable);
}
