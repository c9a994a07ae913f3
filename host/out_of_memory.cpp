#include "host/out_of_memory.h"

#include "host/process_singleton_pointer.h"

#include <cstdio>

namespace zv {

void exitOutOfMemory(const std::string& what)
{
    // In pieces: the line itself needs no memory.
    std::fputs("ERROR: out of memory reading ", stderr);
    std::fputs(what.c_str(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    ProcessSingleton::exitProcess(1);
}

} // namespace zv
