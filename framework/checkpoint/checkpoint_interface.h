#pragma once
// Through this interface the environment asks a component to save its state
// into, or restore it from, a set of named checkpoint streams.

#include "framework/ca_interface.h"

namespace cp {

class StreamProvider;

class CheckpointInterface : public eslapi::CAInterface {
public:
    // True when everything succeeded.
    virtual bool save(StreamProvider* streams) = 0;
    virtual bool restore(StreamProvider* streams) = 0;
};

} // namespace cp
