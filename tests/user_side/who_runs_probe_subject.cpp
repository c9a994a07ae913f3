// A test program as the probe sees one, for its cases: started with a
// --gtest_filter among its arguments, it asks who it is and what groups it
// has, then becomes the command after "--", if any.
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char* argv[])
{
    if (::geteuid() == uid_t(-1) || ::getgroups(0, nullptr) < 0)
        return 2;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && i + 1 < argc) {
            ::execvp(argv[i + 1], argv + i + 1);
            return 127;
        }
    }
    return 0;
}
