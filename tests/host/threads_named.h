#pragma once
// How many threads of this process carry a name, read from /proc.

#include <dirent.h>

#include <fstream>
#include <string>

namespace hosttest {

// Threads of this process named `name`; -1 when /proc cannot be read.
inline int threadsNamed(const std::string& name)
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return -1;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        std::getline(comm, line);
        if (line == name)
            ++count;
    }
    closedir(dir);
    return count;
}

} // namespace hosttest
