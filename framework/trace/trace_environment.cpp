#include "framework/trace/trace_environment.h"

#include "host/env_vars.h"

#include <cstdlib>
#include <string>

namespace ke {

bool readTraceEnvInteger(const char* name, int64_t& value)
{
    std::string text;
    if (!getEnvVar(name, text, true))
        return false;
    value = static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 0));
    return true;
}

bool traceShowHiddenSources()
{
    int64_t value = 0;
    return readTraceEnvInteger("ZOLVAR_SHOW_HIDDEN_TRACE_SOURCES", value) && value != 0;
}

} // namespace ke
