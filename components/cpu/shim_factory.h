#pragma once
// A factory of the processor model library wrapped as an ordinary component
// factory, so a composition describes and instantiates a processor or an
// interrupt controller of the library as it does any child of its own.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/basic_component_factory.h"

class CTModelFactory;

class ShimFactory : public ke::BasicComponentFactory {
public:
    // Takes the library factory; the reference count starts at 1.
    explicit ShimFactory(CTModelFactory* wrapped);
    // Destroys the library factory.
    ~ShimFactory() override;

    ShimFactory(const ShimFactory&) = delete;
    ShimFactory& operator=(const ShimFactory&) = delete;

    // Gives up one reference; the last one destroys the shim.
    void release() override;
    // The library's component; std::runtime_error with the library's text,
    // or "Couldn't instantiate CTModel core from DLL.\n" for none.
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    // Appends an entry of the library factory under `instancePath`.
    using ke::BasicComponentFactory::addInstanceInfo;

private:
    int32_t referenceCount_ = 1;
    std::unique_ptr<CTModelFactory> wrapped_;
};

// Loads the library once, checks its version against the build (unless
// ZOLVAR_DISABLE_VERSIONCHECK is true), asks it for `modelName` and wraps
// the factory in a new shim holding one reference for the caller. Every
// failure is a std::runtime_error with its text.
ShimFactory* makeShimFactory(const char* modelName);

// The process-wide library handle, loaded on first success and never
// released: beside this module, beside the executable, then by name. A
// failure throws the loader's messages; the next call tries again.
void* loadCoreModelLibrary();
