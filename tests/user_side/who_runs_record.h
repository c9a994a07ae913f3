#pragma once
// The lines of the record the probe (tests/user_side/who_runs_probe.cpp)
// writes, "<case>\t<call>\t<program>" each, as its tests read them, and
// the program's path as a case names it.

#include <sstream>
#include <string>
#include <vector>

namespace whorunstest {

struct recorded {
    std::string theCase, call, program;
};

inline std::vector<recorded> linesOf(const std::string& text)
{
    std::vector<recorded> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find('\t');
        const size_t second = line.find('\t', first + 1);
        lines.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

// `path` as ctest prints a test's program, and so as a case begins: a
// space escaped by a backslash (paths with no backslash of their own).
inline std::string asCtestShowsAProgram(const std::string& path)
{
    std::string shown;
    for (const char c : path)
        shown += c == ' ' ? std::string("\\ ") : std::string(1, c);
    return shown;
}

} // namespace whorunstest
