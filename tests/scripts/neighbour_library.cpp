// What another local user would have root's processes load, for the cases
// of the run's scripts: loaded, it leaves an empty file beside its folder,
// which outlives the folder's removal, named after the process that loaded
// it ("<folder>.loaded-by-<pid>"), and does nothing else.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

__attribute__((constructor)) void loaded()
{
    Dl_info self {};
    if (::dladdr(reinterpret_cast<void*>(&loaded), &self) == 0 || self.dli_fname == nullptr)
        return;
    const char* slash = std::strrchr(self.dli_fname, '/');
    if (slash == nullptr)
        return;
    char mark[4096];
    const int folder = int(slash - self.dli_fname);
    if (std::snprintf(mark, sizeof mark, "%.*s.loaded-by-%d", folder, self.dli_fname, int(::getpid())) >=
        int(sizeof mark))
        return;
    const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

} // namespace
