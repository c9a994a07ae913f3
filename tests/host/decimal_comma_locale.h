// A locale whose decimal point is a comma, for tests that number texts
// ignore the locale. An installed de_DE.UTF-8 is used when there is one;
// otherwise one is compiled with localedef and found through LOCPATH. It
// is compiled once for all of this user's test processes into the user's
// cache, velmora-locales-<euid> in the temporary folder, taken only where
// this user alone could have made it: a real folder (not a link) of the
// user's that no other user may write, made 0700 when missing. Where that
// name holds anything else (another user's folder made first in a shared
// /tmp, a link), the locale is compiled into a folder of the process's own
// beside it, removed as the process ends: nothing another user made is
// loaded. DecimalCommaLocale makes it the process's global locale (C++
// and C) for its own life.
#pragma once

#include "tests/host/folder_removal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hosttest {

namespace decimal_comma {

// A folder the process made for the locale, removed at its exit (by the
// process that made it, not by a forked child leaving).
struct OwnFolder {
    std::string path;
    pid_t maker = 0;
    ~OwnFolder()
    {
        if (!path.empty() && ::getpid() == maker)
            removeTree(path);
    }
};

// Only this user could have made `path`'s folder: a folder, no link, owned
// by the effective user, and writable by no one else.
inline bool privateFolder(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder to compile into and find the locale in: the user's cache, or
// else one of the process's own; empty, and `why` says so, when neither
// can be had.
inline std::string localeFolder(std::string& why)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-locales-" +
                             std::to_string(static_cast<long>(::geteuid()));
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make " + base;
        return std::string();
    }
    if (privateFolder(base))
        return base;
    static OwnFolder own;
    std::vector<char> name(base.begin(), base.end());
    const std::string suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        why = base + " is not this user's own, and no folder could be made beside it";
        return std::string();
    }
    own.path = name.data();
    own.maker = ::getpid();
    return own.path;
}

// localedef's status: it reports warnings with a non-zero one too, so the
// locale it leaves tells.
inline void compile(const std::string& target)
{
    const char* argv[] = {"localedef", "-c", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace decimal_comma

// The locale name, or an empty text and why none can be had.
inline std::string decimalCommaLocaleName(std::string& whyNone)
{
    static const char* const kName = "de_DE.UTF-8";
    static std::string found;
    static std::string reason;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto usable = [] {
            const locale_t probe = newlocale(LC_ALL_MASK, kName, static_cast<locale_t>(nullptr));
            if (!probe)
                return false;
            const bool comma = std::string(nl_langinfo_l(RADIXCHAR, probe)) == ",";
            freelocale(probe);
            return comma;
        };
        if (!usable()) {
            const std::string folder = decimal_comma::localeFolder(reason);
            const std::string target = folder + "/" + kName;
            if (!folder.empty() && access(target.c_str(), R_OK) != 0) {
                // Compiled aside and renamed into place, so that test processes running at once never see half a
                // locale; the one that loses the race removes its own.
                const std::string partial = folder + "/partial-" + std::to_string(static_cast<long>(getpid()));
                decimal_comma::compile(partial);
                if (access(partial.c_str(), R_OK) != 0)
                    reason = "localedef failed";
                else if (std::rename(partial.c_str(), target.c_str()) != 0)
                    hosttest::removeTree(partial);
            }
            if (!folder.empty())
                setenv("LOCPATH", folder.c_str(), 1);
        }
        if (usable())
            found = kName;
        else
            reason = "no de_DE.UTF-8 locale is installed and localedef could not compile one" +
                     (reason.empty() ? std::string() : " (" + reason + ")");
    }
    whyNone = reason;
    return found;
}

// The locale made the process's global locale (C++ and C) for the object's
// life; the classic locale comes back when it ends.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        const std::string name = decimalCommaLocaleName(reason_);
        if (name.empty())
            return;
        try {
            locale_.reset(new std::locale(name.c_str()));
        } catch (const std::runtime_error& error) {
            reason_ = name + " cannot be made a C++ locale: " + error.what();
            return;
        }
        std::ostringstream probe;
        probe.imbue(*locale_);
        probe << 0.5;
        if (probe.str() != "0,5") {
            reason_ = name + " does not write a decimal comma in C++ streams";
            locale_.reset();
            return;
        }
        std::locale::global(*locale_);
    }
    ~DecimalCommaLocale()
    {
        if (locale_)
            std::locale::global(std::locale::classic());
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // Null when none could be had; reason() then says why.
    const std::locale* get() const { return locale_.get(); }
    const std::string& reason() const { return reason_; }

private:
    std::unique_ptr<std::locale> locale_;
    std::string reason_;
};

} // namespace hosttest
