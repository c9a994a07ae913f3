#include "gen/program/vyt_simulation_controller_mutexes.h"

#include "host/process_local_singleton.h"

namespace {

ProcessLocalSingleton<simulation_controller_mutexes>& handle()
{
    static ProcessLocalSingleton<simulation_controller_mutexes> h("struct simulation_controller_mutexes");
    return h;
}

// Attach while static objects are built, before other threads exist.
[[maybe_unused]] const bool g_attached_at_start = (handle(), true);

} // namespace

simulation_controller_mutexes* simulationControllerMutexes()
{
    return handle().get();
}
