#include "host/singleton_registry_library.h"

#include "host/env_vars.h"
#include "host/library_loader.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <sstream>

namespace {

std::atomic<bool> loadFailedBefore{false};

const char defaultLibrary[] = "libqor_singleton_registry.so";

} // namespace

SingletonRegistryLibrary::SingletonRegistryLibrary()
{
    if (loadFailedBefore)
        return;
    std::string path = defaultLibrary;
    // Read without the environment lock: it may not exist yet.
    ke::getEnvVar("ZOLVAR_SINGLETON_REGISTRY", path, false);

    std::ostringstream errors;
    module_ = zv::loadLibraryBeside(nullptr, path, errors, true);
    if (module_ == nullptr) {
        std::fprintf(stderr, "%s\n", errors.str().c_str());
        std::fputs("The qor_singleton_registry dynamic library was not found.\n"
                   "For improved robustness, either copy the library in the executable folder\n"
                   "or set the env. variable ZOLVAR_SINGLETON_REGISTRY to the full library path.\n"
                   "WARNING: Continuing without the shared object registry library.\n",
                   stderr);
        loadFailedBefore = true;
        return;
    }
    dlerror();
    entry_ = reinterpret_cast<Entry>(zv::getProcAddress(module_, "qor_getSingletonRegistry"));
    if (entry_ == nullptr) {
        const std::string why = zv::loaderErrorText();
        std::fprintf(stderr, "%s\n", !why.empty() ? why.c_str() : "qor_getSingletonRegistry: symbol not found");
        std::fputs("Symbols are missing from the qor_singleton_registry library\n"
                   "Are you using the most updated library? Did you set the correct library path?\n"
                   "If yes, please contact ZolvarModels support.\n"
                   "WARNING: Continuing without the shared object registry library.\n",
                   stderr);
        loadFailedBefore = true;
        return;
    }
    loaded_ = true;
}

ObjectRegistry* SingletonRegistryLibrary::registry() const
{
    return entry_ != nullptr ? entry_() : nullptr;
}
