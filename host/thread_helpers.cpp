#include "host/thread_helpers.h"

#include <unistd.h>

namespace zv {

void setThreadName(pthread_t* thread, const std::string& name)
{
    const std::string shortName = name.substr(0, 15);
    pthread_setname_np(thread != nullptr ? *thread : pthread_self(), shortName.c_str());
}

unsigned processorCount()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

} // namespace zv
