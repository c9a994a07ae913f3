#pragma once
// What the tests of the build's scripts share: the source tree and the
// CMake they run, and the files they read and write in their scratch trees.

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace scripttest {

inline const std::string k_sources = VELMORA_SOURCE_DIR;
inline const std::string k_cmake = VELMORA_CMAKE_COMMAND;

// The whole of a file; "" when it cannot be read.
inline std::string textOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `file` holding `text`, executable (mode 0755).
inline void writeExecutable(const std::string& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
    ::chmod(file.c_str(), 0755);
}

// A process that is gone, or a zombie that only waits to be reaped.
inline bool gone(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    const std::string stat = textOf("/proc/" + std::to_string(pid) + "/stat");
    const std::string::size_type close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The process ends within a bound far above what a signalled one needs.
inline bool ended(pid_t pid)
{
    for (int i = 0; i < 600; ++i) {
        if (gone(pid))
            return true;
        ::usleep(50000);
    }
    return false;
}

} // namespace scripttest
