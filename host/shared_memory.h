#pragma once

#include <cstddef>
#include <string>

// Named shared memory of the user: opened when it exists, created (zero
// filled, owner-only access) otherwise, and mapped read-write.
void* mapSharedMemory(const std::string& name, size_t size);
void unmapSharedMemory(void* view, size_t size);
// Removes the name (mappings stay valid); for tests that clean up.
void removeSharedMemory(const std::string& name);
