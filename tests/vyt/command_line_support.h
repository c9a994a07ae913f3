#pragma once
// The command line as the program gets it, and files to name on it.

#include "vyt/vyt_command_line.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vyttest {

// Parses `args` after the program's name.
inline vyt::vyt_options parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "IoT_Velmora");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return vyt::vyt_parse_command_line(static_cast<int>(args.size()), argv.data());
}

// The error that parsing `args` raises, "(no error)" when it raises none.
inline std::string parse_error(const std::vector<std::string>& args)
{
    try {
        parse(args);
    } catch (const vyt::vyt_command_line_error& e) {
        return e.what();
    }
    return "(no error)";
}

// A file of these bytes, removed with the object.
class temp_file {
public:
    explicit temp_file(const std::string& text)
    {
        char name[] = "/tmp/vyt_cfg_XXXXXX";
        const int fd = ::mkstemp(name);
        ::close(fd);
        path_ = name;
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~temp_file() { std::remove(path_.c_str()); }
    temp_file(const temp_file&) = delete;
    temp_file& operator=(const temp_file&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace vyttest
