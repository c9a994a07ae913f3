#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

// Opens the user's named shared memory segment `name` read-write, making it
// (owner-only access) when there is none, and answers its descriptor and,
// in `size`, its size. A segment that was there already is used only when
// it is a plain file that belongs to this user and that nobody else may
// write: any other (another user's, one open to others' writes) ends the
// process with one line that names it and says why, exit code 1, before
// anything in it is read, waited on or believed. One of the user's own,
// left by an earlier run, is used as it is.
int openOwnSharedMemory(const std::string& name, off_t& size);

// Named shared memory of the user (openOwnSharedMemory), grown to `size`
// with its pages reserved and mapped read-write.
void* mapSharedMemory(const std::string& name, size_t size);
void unmapSharedMemory(void* view, size_t size);
// Removes the name (mappings stay valid); for tests that clean up.
void removeSharedMemory(const std::string& name);
