#include "gen/program/vyt_simulation_thread.h"

#include <atomic>
#include <thread>

namespace vyt {

namespace {

std::atomic<std::thread::id>& recorded()
{
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}

// Fill the record while static objects are built, before other threads exist.
[[maybe_unused]] const bool g_recorded_at_start = (recorded(), true);

} // namespace

void simulation_thread::record()
{
    recorded() = std::this_thread::get_id();
}

bool simulation_thread::is_current()
{
    return recorded().load() == std::this_thread::get_id();
}

} // namespace vyt
