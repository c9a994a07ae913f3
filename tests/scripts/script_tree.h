#pragma once
// What the tests of the build's scripts share: the source tree and the
// CMake they run, and the files they read and write in their scratch trees.

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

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

} // namespace scripttest
