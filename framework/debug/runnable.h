#pragma once

namespace ke {

// A unit of work a debug object hands to the simulation engine, which runs
// it on the thread that owns the simulation state.
class Runnable {
public:
    virtual ~Runnable() = default;
    virtual void run() = 0;
};

} // namespace ke
