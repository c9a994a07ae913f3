#pragma once
// Runs a body in a bounded child (tests/host/bounded_child.h) and answers
// what it printed and its exit code: for code that ends the process, and
// for the process-wide FastRAM store, which each case must build afresh.

#include "tests/host/bounded_child.h"

#include <fstream>
#include <sstream>
#include <string>

namespace childtest {

struct Outcome {
    int exitCode = -1; // -1 unless it exited (within a minute)
    std::string out;
    std::string err;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

template <class Body>
Outcome runInChild(Body body)
{
    const hosttest::ChildOutput output = hosttest::outputOfABoundedChild(body, 60);
    return Outcome{output.exitCode, output.out, output.err};
}

} // namespace childtest
