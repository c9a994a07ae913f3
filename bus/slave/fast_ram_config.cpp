#include "bus/slave/fast_ram_config.h"

#include "host/bool_text.h"
#include "host/env_vars.h"
#include "host/process_singleton_pointer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace FastRAM {

FastRAMConfig::FastRAMConfig() : fileName{}, enabled(false)
{
    std::string text;
    ke::getEnvVar(variableName, text, true);
    bool notBoolean = false;
    const bool value = ke::stringToBool(text, &notBoolean);
    if (notBoolean) {
        if (text.empty())
            return;
        // A cut name would open another file: a name that does not fit ends
        // the process, as a configuration that cannot be opened does.
        if (text.size() > maxNameLength) {
            std::fprintf(stderr, "FastRAM: ERROR - %s names a file of %zu characters, more than the %zu allowed\n",
                         variableName, text.size(), maxNameLength);
            ProcessSingleton::exitProcess(1);
        }
        std::memcpy(fileName, text.data(), text.size());
        enabled = true;
        return;
    }
    if (value) {
        std::strcpy(fileName, "FastRAM.cfg");
        enabled = true;
    }
}

const FastRAMConfig& FastRAMConfig::get()
{
    static ProcessSingleton::Pointer<FastRAMConfig> handle(singletonName);
    return *handle;
}

bool FastRAMConfig::isEnabled()
{
    return get().enabled;
}

} // namespace FastRAM
