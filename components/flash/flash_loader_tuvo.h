#pragma once
// The flash loader's debug object: its target name and version for
// debuggers; it shows no registers and no parameters.

#include "framework/debug/tuvo_interface.h"

class FlashLoaderImpl;

class FlashLoaderTUVO : public zv::TUVOInterface {
public:
    FlashLoaderTUVO(FlashLoaderImpl* loader, ke::SimulationContext* context);

    FlashLoaderImpl* getLoader() const { return loader_; }

private:
    FlashLoaderImpl* loader_;
};
