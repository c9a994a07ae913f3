#include "framework/global_data.h"

#include "framework/params.h"
#include "host/env_vars.h"
#include "host/process_singleton_pointer.h"

#include <new>

namespace ke {

namespace {

const char kRegistryName[] = "GlobalData";
const size_t kRegistrySize = 24;

static_assert(sizeof(GlobalData) <= kRegistrySize, "GlobalData must fit its registry slot");

// The process-singleton handle of the global data, with the registry's name
// and size for it.
class GlobalDataPointer : public ProcessSingleton::PointerBase {
public:
    GlobalDataPointer() { lookup(kRegistryName, kRegistrySize); }
    ~GlobalDataPointer() override
    {
        if (object_ != nullptr) {
            release(kRegistryName, kRegistrySize);
            object_ = nullptr;
        }
    }

    void createObject() override { new (object_) GlobalData(); }
    void destroyObject() override { static_cast<GlobalData*>(object_)->~GlobalData(); }

    GlobalData* get() const { return static_cast<GlobalData*>(object_); }
};

} // namespace

GlobalData::GlobalData() : reserved1_(0), reserved2_(7), log_(new ParameterLog())
{
    (void)reserved1_;
    (void)reserved2_;
}

GlobalData::~GlobalData()
{
    delete log_;
}

GlobalData& GlobalData::instance()
{
    static GlobalDataPointer handle;
    return *handle.get();
}

bool GlobalData::isLoggingEnabled()
{
    if (!ZMEnvironmentVariables::is_env_present_guarded("ZOLVAR_LOGPARAMS"))
        return false;
    try {
        std::string value = ZMEnvironmentVariables::get_env("ZOLVAR_LOGPARAMS");
        return !value.empty() && value != "0";
    } catch (...) {
        return false; // removed since the presence test
    }
}

void GlobalData::logParameters(const std::string& instanceName, const Params& params)
{
    if (!isLoggingEnabled())
        return;
    for (Params::const_iterator it = params.begin(); it != params.end(); ++it)
        logParameter(instanceName, it->first, it->second);
}

void GlobalData::logParameter(const std::string& instanceName, const std::string& name, const std::string& value)
{
    if (!isLoggingEnabled())
        return;
    ParameterValues& values = (*log_)[instanceName];
    ParameterValues::iterator it = values.find(name);
    if (it == values.end()) {
        values.emplace(name, value);
        return;
    }
    if (!it->second.empty() && !value.empty())
        it->second += " -> " + value;
    else if (it->second.empty())
        it->second = value;
}

} // namespace ke
