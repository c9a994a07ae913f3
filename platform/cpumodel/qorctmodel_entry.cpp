// The two entry points of the processor model library.
#include <cstdint>
#include <exception>
#include <string>

#include "components/cpu/ct_model_factory.h"
#include "host/build_version.h"
#include "platform/cpumodel/library_model_factory.h"
#include "platform/cpumodel/model_catalogue.h"

extern "C" {

__attribute__((visibility("default"))) void getCTModelVersion(uint32_t* major, uint32_t* minor, uint32_t* patch)
{
    *major = ke::buildVersionMajor;
    *minor = ke::buildVersionMinor;
    *patch = ke::buildVersionPatch;
}

__attribute__((visibility("default"))) int32_t makeCpuFactory(const char* modelName, CTModelFactory** factory,
                                                              std::string* error)
{
    const std::string name = modelName != nullptr ? modelName : "";
    const qorct::ModelDescription* model = qorct::findModel(name);
    if (model == nullptr) {
        *error = "The processor model library has no model named '" + name + "'.\n";
        return 1;
    }
    // Nothing may leave through the C entry point.
    try {
        *factory = new qorct::LibraryModelFactory(*model);
    } catch (const std::exception& failure) {
        *error = "Cannot make the factory of model '" + name + "': " + failure.what() + "\n";
        return 1;
    }
    return 0;
}

} // extern "C"
