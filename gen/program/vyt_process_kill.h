#pragma once

#include <systemc>

namespace vyt {

// Kills `process` when the kernel could still run it and killing is safe:
// SystemC can kill another process only from inside a running process (not
// from sc_main or exit-time clean-up), and a process cannot kill itself here.
// Answers whether it was killed.
inline bool kill_if_resumable(sc_core::sc_process_handle& process)
{
    if (!sc_core::sc_is_running() || !process.valid() || process.terminated())
        return false;
    sc_core::sc_process_handle current = sc_core::sc_get_current_process_handle();
    if (!current.valid() || current == process)
        return false;
    process.kill();
    return true;
}

} // namespace vyt
