#pragma once
// No core file from a program started while this lives: the soft limit is
// 0, which the program inherits, and is put back after.

#include <sys/resource.h>

namespace programtest {

class no_core_files {
public:
    no_core_files()
    {
        ::getrlimit(RLIMIT_CORE, &before_);
        struct rlimit none = before_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &none);
    }
    ~no_core_files() { ::setrlimit(RLIMIT_CORE, &before_); }
    no_core_files(const no_core_files&) = delete;
    no_core_files& operator=(const no_core_files&) = delete;

private:
    struct rlimit before_ {};
};

} // namespace programtest
