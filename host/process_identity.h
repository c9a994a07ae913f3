#pragma once

#include <cstdint>
#include <string>

// Telling processes apart for the shared global pointer table. A process id
// may be reused; (id, creation time) is unique.

// The current process's start time in 100 ns units since boot. Read from the
// kernel's start tick, so every module of the process reads the same value.
uint64_t processCreationTime();
// True when no live process has this id (gone, or a zombie waiting to be
// reaped). A process of another user counts as running.
bool isProcessGone(uint64_t processId);
// The effective user's name; the numeric id when it has no name.
std::string currentUserName();
