#pragma once
// How many threads of a process carry a name, read from /proc.

#include <dirent.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace hosttest {

// Threads listed under `tasks` (a /proc/<pid>/task folder) named `name`;
// -1 when the folder cannot be read.
inline int threadsNamedIn(const std::string& tasks, const std::string& name)
{
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return -1;
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(tasks + "/" + entry->d_name + "/comm");
        std::string line;
        std::getline(comm, line);
        if (line == name)
            ++count;
    }
    closedir(dir);
    return count;
}

// Threads of this process named `name`.
inline int threadsNamed(const std::string& name) { return threadsNamedIn("/proc/self/task", name); }

// Threads of process `pid` named `name`.
inline int threadsNamed(pid_t pid, const std::string& name)
{
    return threadsNamedIn("/proc/" + std::to_string(pid) + "/task", name);
}

// Threads of this process named `name` once threads that were joined have
// left its list, waiting up to five seconds for at most `left`. A join
// returns as the thread lets go of its stack, a moment before the kernel
// takes it off /proc/self/task, so a count made at once may still see it.
inline int threadsNamedAfterJoin(const std::string& name, int left = 0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int count = threadsNamed(name);
    while (count > left && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = threadsNamed(name);
    }
    return count;
}

} // namespace hosttest
