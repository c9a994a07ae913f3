/*
 * Holds two independent process-wide atomics, an ending flag and an exit-code rule; setting the
 * flag alone changes no exit code.
 */
#include "host/run_ending.h"

#include <atomic>

namespace zv {

namespace {

std::atomic<bool> g_runEnding{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

std::atomic<int (*)(int)> g_exitCodeRule{nullptr};

} // namespace

void noteRunEnding() { g_runEnding.store(true); }

bool runEnding() { return g_runEnding.load(); }

void clearRunEnding() { g_runEnding.store(false); }

int exitCodeAtRunEnd(int code)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread resets the
    // rule.
    int (*const rule)(int) = g_exitCodeRule.load();
    return rule != nullptr ? rule(code) : code;
}

void setExitCodeAtRunEnd(int (*rule)(int code)) { g_exitCodeRule.store(rule); }

} // namespace zv
