// A stand-in for the processor model library, built in several variants
// (see CMakeLists.txt) and placed where the loader looks by the test that
// needs it. Models by name:
//   "Entries"  three entries whose target information names other paths
//              than the entries themselves;
//   "Empty"    no entries;
//   "Refuse"   failure with a text of its own, "Quiet" with an empty one;
//   "Null"     success without a factory;
//   any other  one entry whose type name is the name asked for.
// Instantiation: a name ending in "bad" fails with a text, one ending in
// "none" gives no component, any other a plain component.
#include <cstdint>
#include <string>
#include <vector>

#include "components/cpu/ct_model_factory.h"
#include "framework/component.h"
#include "framework/tuvo_types.h"
#include "host/build_version.h"

#ifndef FIXTURE_VERSION_MAJOR
#define FIXTURE_VERSION_MAJOR ke::buildVersionMajor
#define FIXTURE_VERSION_MINOR ke::buildVersionMinor
#define FIXTURE_VERSION_PATCH ke::buildVersionPatch
#endif

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int factoriesAlive = 0;
int instantiations = 0;

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class FixtureFactory : public CTModelFactory {
public:
    explicit FixtureFactory(const std::string& model)
    {
        ++factoriesAlive;
        if (model == "Entries") {
            add("Top", "", "wrong0");
            add("Core", "core.a", "wrong1");
            add("Other", "second", "wrong2");
        } else if (model != "Empty") {
            add(model.c_str(), "", "wrong0");
        }
        // Pointers into the vectors are handed out only once both are full.
        for (std::size_t i = 0; i < targets_.size(); ++i)
            entries_[i].targetInfo = &targets_[i];
    }
    ~FixtureFactory() override { --factoriesAlive; }

    uint32_t getInstanceInfoCount() override { return static_cast<uint32_t>(entries_.size()); }
    const ke::InstanceInfo* getInstanceInfo(uint32_t index) override { return &entries_.at(index); }
    int32_t instantiate(ke::ComponentBase** component, const std::string& name, ke::SimulationContext* context,
                        const ke::Params&, std::string* error) override
    {
        ++instantiations;
        if (endsWith(name, "bad")) {
            *error = "cannot build " + name + "\n";
            return 5;
        }
        if (!endsWith(name, "none"))
            *component = new ke::Component(name, context);
        return 0;
    }

private:
    void add(const char* type, const char* instanceName, const char* ownPath)
    {
        targets_.emplace_back(0, type, instanceName, "1.0", "", "Core", 1, 1, 0, nullptr, 0, nullptr, 0);
        ke::InstanceInfo entry;
        entry.parameterCount = 1;
        entry.parameters = &parameter_;
        entry.instancePath = ownPath;
        entries_.push_back(entry);
    }

    eslapi::TUVOParameterInfo_t parameter_{7, "size", eslapi::TUVO_PARAM_INT, "", 0, 0, 100, 4, "4"};
    std::vector<eslapi::TUVOTargetInfo_t> targets_;
    std::vector<ke::InstanceInfo> entries_;
};

} // namespace

#ifndef FIXTURE_NO_VERSION
FIXTURE_EXPORT void getCTModelVersion(uint32_t* major, uint32_t* minor, uint32_t* patch)
{
    *major = FIXTURE_VERSION_MAJOR;
    *minor = FIXTURE_VERSION_MINOR;
    *patch = FIXTURE_VERSION_PATCH;
}
#endif

#ifndef FIXTURE_NO_FACTORY
FIXTURE_EXPORT int32_t makeCpuFactory(const char* modelName, CTModelFactory** factory, std::string* error)
{
    const std::string model = modelName;
    if (model == "Refuse") {
        *error = "no such model: Refuse\n";
        return 2;
    }
    if (model == "Quiet")
        return 3;
    if (model != "Null")
        *factory = new FixtureFactory(model);
    return 0;
}
#endif

// What the tests observe of the library.
FIXTURE_EXPORT int fixtureFactoriesAlive()
{
    return factoriesAlive;
}

FIXTURE_EXPORT int fixtureInstantiations()
{
    return instantiations;
}
