#pragma once
// Small implementers and text helpers shared by the connector and port tests.

#include <sstream>
#include <string>
#include <vector>

namespace conntest {

// Records every call as "<name>:<argument>" and answers a fixed value.
struct Recorder {
    explicit Recorder(std::vector<std::string>* log = nullptr, std::string name = "r", int answer = 0)
        : log(log), name(std::move(name)), answer(answer)
    {
    }

    void onVoid() { record("void"); }
    void onInt(int x) { record(std::to_string(x)); }
    int twice(int x)
    {
        record(std::to_string(x));
        return answer + 2 * x;
    }
    bool flag()
    {
        record("flag");
        return answer != 0;
    }
    std::string text(const std::string& s)
    {
        record(s);
        return name + "(" + s + ")";
    }
    void indexed(int index, int x) { record(std::to_string(index) + "/" + std::to_string(x)); }

    void record(const std::string& what)
    {
        if (log != nullptr)
            log->push_back(name + ":" + what);
    }

    std::vector<std::string>* log;
    std::string name;
    int answer;
};

inline std::string address(const void* p)
{
    std::ostringstream os;
    os << p;
    return os.str();
}

} // namespace conntest
