#pragma once

#include <pthread.h>

#include <string>

namespace zv {

// Names a thread for debuggers (`thread` null: the calling thread). Only the
// first 15 characters are used, the platform's limit.
void setThreadName(pthread_t* thread, const std::string& name);

// The number of processors, at least 1.
unsigned processorCount();

} // namespace zv
