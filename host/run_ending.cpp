#include "host/run_ending.h"

#include <atomic>

namespace zv {

namespace {

std::atomic<bool> g_runEnding{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

} // namespace

void noteRunEnding() { g_runEnding.store(true); }

bool runEnding() { return g_runEnding.load(); }

void clearRunEnding() { g_runEnding.store(false); }

} // namespace zv
