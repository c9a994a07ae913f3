/*
 * Turns a model name into a component factory backed by the processor model library.
 * makeShimFactory loads the library, compares versions, asks for the model's factory and registers
 * that factory's instance entries with a new shim, which owns it. Later the shim's instantiate
 * forwards to the library and turns its status code and error text into an exception.
 */
#include "components/cpu/shim_factory.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "components/cpu/ct_model_factory.h"
#include "framework/component_base.h"
#include "framework/tuvo_types.h"
#include "host/bool_text.h"
#include "host/build_version.h"
#include "host/env_vars.h"
#include "host/library_loader.h"

namespace {

const char libraryName[] = "libqorctmodel.so";

// Used for messages only, 1, 2 and 3 giving "1.2.3"; the version check compares the numbers
// themselves.
std::string versionText(uint32_t major, uint32_t minor, uint32_t patch)
{
    std::ostringstream text;
    text << major << "." << minor << "." << patch;
    return text.str();
}

// Set and a boolean text meaning true; anything else keeps the check.
bool versionCheckDisabled()
{
    std::string value;
    if (!ke::getEnvVar("ZOLVAR_DISABLE_VERSIONCHECK", value, true))
        return false;
    bool error = false;
    const bool disabled = ke::stringToBool(value, &error);
    return disabled && !error;
}

} // namespace

ShimFactory::ShimFactory(CTModelFactory* wrapped) : wrapped_(wrapped) {}

// Defined here because the header only declares CTModelFactory, and the unique_ptr needs the full
// class to delete it.
ShimFactory::~ShimFactory() = default;

void ShimFactory::release()
{
    // The count is a plain integer without a lock, so references must not be given up from two
    // threads at once. After the call that reaches 0 the shim and its library factory are gone.
    if (--referenceCount_ == 0)
        delete this;
}

ke::ComponentBase* ShimFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                            const ke::Params& params)
{
    ke::ComponentBase* component = nullptr;
    std::string error;
    if (wrapped_->instantiate(&component, name, context, params, &error) != 0)
        throw std::runtime_error(error);
    // A zero status without a component is refused as well, so a caller never receives null.
    if (component == nullptr)
        throw std::runtime_error("Couldn't instantiate CTModel core from DLL.\n");
    return component;
}

void* loadCoreModelLibrary()
{
    // Kept for the process: factories and the cores they made point into it.
    std::ostringstream errors;
    // The function's own address tells the loader which module to look beside. Its messages are
    // collected in errors so that they can become the text of the exception.
    void* library =
        zv::loadLibraryBesideKept(reinterpret_cast<const void*>(&loadCoreModelLibrary), libraryName, errors, false);
    if (library == nullptr)
        throw std::runtime_error(errors.str());
    return library;
}

ShimFactory* makeShimFactory(const char* modelName)
{
    void* library = loadCoreModelLibrary();
    // The version is asked for first because this entry point exchanges only plain integers and
    // can be called even if class layouts differ. makeCpuFactory already takes a std::string, so
    // it must come after the check.
    auto getVersion = reinterpret_cast<GetCTModelVersionFunction>(zv::getProcAddress(library, "getCTModelVersion"));
    if (getVersion == nullptr)
        throw std::runtime_error("Couldn't find CTModel version function in DLL.\n");
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    getVersion(&major, &minor, &patch);
    const bool disabled = versionCheckDisabled();
    // All three numbers must be equal: a program built as 2.1.0 refuses a library that reports
    // 2.1.1 unless the check is disabled.
    const bool matches =
        major == ke::buildVersionMajor && minor == ke::buildVersionMinor && patch == ke::buildVersionPatch;
    const std::string expected = versionText(ke::buildVersionMajor, ke::buildVersionMinor, ke::buildVersionPatch);
    const std::string found = versionText(major, minor, patch);
    if (!matches && !disabled)
        throw std::runtime_error("Version mismatch between model and core. Expected: " + expected + " found: " +
                                 found + "\n");
    if (!matches) {
        // The boundary is raw C++: a library of another build may not share
        // this program's class layouts.
        std::cerr << "WARNING: ZOLVAR_DISABLE_VERSIONCHECK is set: using processor model library version " << found
                  << " with core version " << expected << "\n";
    }
    auto makeFactory = reinterpret_cast<MakeCpuFactoryFunction>(zv::getProcAddress(library, "makeCpuFactory"));
    if (makeFactory == nullptr)
        throw std::runtime_error("Couldn't find CTModel core factory function in DLL.\n");
    CTModelFactory* factory = nullptr;
    std::string error;
    if (makeFactory(modelName, &factory, &error) != 0)
        throw std::runtime_error(error);
    if (factory == nullptr)
        throw std::runtime_error("Couldn't instantiate factory from DLL.\n");
    std::unique_ptr<CTModelFactory> owned(factory);
    // The shim now owns the library factory, so the raw pointer used by the loop stays valid, and
    // an exception in the loop destroys both.
    std::unique_ptr<ShimFactory> shim(new ShimFactory(owned.release()));
    // Listed under the path the target information names, not the entry's own.
    for (uint32_t index = 0; index < factory->getInstanceInfoCount(); ++index) {
        const ke::InstanceInfo* entry = factory->getInstanceInfo(index);
        const eslapi::TUVOTargetInfo_t* target = entry->targetInfo;
        std::string path;
        // The name may fill its array without a terminator, so strnlen stops at the array's size.
        // An entry without target information gets an empty path.
        if (target != nullptr)
            path.assign(target->instanceName, strnlen(target->instanceName, sizeof target->instanceName));
        shim->addInstanceInfo(*entry, path);
    }
    return shim.release();
}
