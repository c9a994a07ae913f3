#pragma once
// The items of the link-state port ("state", a ke::ValueStatePort64): the
// controller writes an item's number, then reads or writes its value.

#include <cstdint>

namespace LinkState {

enum Item : uint64_t {
    Worker = 1,        // read 0 none, 1 stopped, 2 running; write 1 stop, 2 start
    Offload = 2,       // the back end's offload value
    BackEndValue = 3,  // a value of the back end, read only
    MacAddress = 4,    // byte i in bits 8i..8i+7; 0 for none; read only
};

enum WorkerCommand : uint64_t { StopWorker = 1, StartWorker = 2 };

} // namespace LinkState
