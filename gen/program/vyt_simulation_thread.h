#pragma once

namespace vyt {

// The host thread that runs the SystemC kernel. Every SystemC process runs
// as a co-routine on it, so "on the simulation thread" is a thread-id test.
// Until recorded otherwise it is the thread that ran the static initialisers
// (the one that later calls sc_main).
class simulation_thread {
public:
    // Records the calling host thread as the simulation thread.
    static void record();
    static bool is_current();
};

} // namespace vyt
