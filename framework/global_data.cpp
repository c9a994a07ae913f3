/*
 * Keeps the process-wide parameter log and records component parameters in it while logging is on.
 * The object is reached through a process-singleton handle that looks it up by name and size on
 * first use and releases it at exit. logParameters lists the log file as a run output, then passes
 * the parameters one by one to logParameter, which starts or extends a value's history. Both read
 * the environment switch again when called, so a change takes effect from the next call on.
 */
#include "framework/global_data.h"

#include "framework/params.h"
#include "framework/params_logger.h"
#include "host/env_vars.h"
#include "host/named_file_uses.h"
#include "host/process_singleton_pointer.h"

#include <new>

namespace ke {

namespace {

const char kRegistryName[] = "GlobalData";
const size_t kRegistrySize = 24;

// Two uint32_t and one pointer make 16 bytes on a 64-bit build, within the 24 of the slot.
static_assert(sizeof(GlobalData) <= kRegistrySize, "GlobalData must fit its registry slot");

// The file the log is written to at the end, listed as an output of the
// run once logging begins (the tree's first instance), so the check before
// the simulation sees it.
void listLogFile()
{
    static zv::NamedFileUse use;
    static std::string listed;
    const std::string name = ParamsLogger::fileName();
    // Nothing to do while the name is the same and the use is listed exactly when there is a name.
    // Otherwise the static use is replaced, so a changed name takes the place of the old one.
    if (name == listed && use.listed() == !name.empty())
        return;
    listed = name;
    use = name.empty() ? zv::NamedFileUse()
                       : zv::NamedFileUse(name, zv::NamedFileRole::Output,
                                          [] { return std::string("environment variable 'ZOLVAR_LOGPARAMS_FILE'"); });
}

// The process-singleton handle of the global data, with the registry's name
// and size for it.
class GlobalDataPointer : public ProcessSingleton::PointerBase {
public:
    // Called here rather than in the base constructor, because virtual calls reach createObject
    // and destroyObject of this class only once construction has got this far.
    GlobalDataPointer() { lookup(kRegistryName, kRegistrySize); }
    ~GlobalDataPointer() override
    {
        if (object_ != nullptr) {
            // Released before the base destructor runs, while destroyObject still resolves to the
            // override below.
            release(kRegistryName, kRegistrySize);
            object_ = nullptr;
        }
    }

    // Builds in place, so object_ must already point to storage for the object; destroyObject
    // accordingly ends the object without freeing that storage.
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
        // Only an empty text and exactly "0" switch logging off; "false" or "00" switches it on.
        return !value.empty() && value != "0";
    } catch (...) {
        return false; // removed since the presence test
    }
}

void GlobalData::logParameters(const std::string& instanceName, const Params& params)
{
    if (!isLoggingEnabled())
        return;
    listLogFile();
    for (Params::const_iterator it = params.begin(); it != params.end(); ++it)
        logParameter(instanceName, it->first, it->second);
}

void GlobalData::logParameter(const std::string& instanceName, const std::string& name, const std::string& value)
{
    if (!isLoggingEnabled())
        return;
    // Creates the instance's entry on its first parameter, so an instance without parameters gets
    // none.
    ParameterValues& values = (*log_)[instanceName];
    ParameterValues::iterator it = values.find(name);
    if (it == values.end()) {
        values.emplace(name, value);
        return;
    }
    // Values "1", "2", "" and "3" in turn leave "1 -> 2 -> 3"; a repeated value is appended again.
    if (!it->second.empty() && !value.empty())
        it->second += " -> " + value;
    else if (it->second.empty())
        it->second = value;
}

} // namespace ke
