#pragma once
// A locale that writes one half as "0,5" and groups thousands, for tests that
// numbers in JSON text follow the "C" rules whatever the locale. An
// installed German or French locale is taken when there is one; otherwise
// one is generated with localedef into a temporary folder that LOCPATH
// names. Where none can be had, the reason says why.

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

extern char** environ;

namespace testlocale {

inline bool writesDecimalComma(const std::locale& locale)
{
    std::ostringstream os;
    os.imbue(locale);
    os << 0.5;
    return os.str() == "0,5";
}

inline bool tryLocale(const char* name, std::unique_ptr<std::locale>& out)
{
    try {
        std::unique_ptr<std::locale> locale(new std::locale(name));
        if (!writesDecimalComma(*locale))
            return false;
        out = std::move(locale);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

inline bool runLocaledef(const std::string& target)
{
    const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed =
        posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Made process-wide (C++ and C) for the object's life; the classic locale
// comes back and a generated locale's folder goes when it ends.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"})
            if (tryLocale(name, locale_)) {
                makeGlobal();
                return;
            }
        char folder[] = "/tmp/velmora-locale-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            reason_ = "no decimal-comma locale is installed, and no temporary folder could be made for one";
            return;
        }
        folder_ = folder;
        if (!runLocaledef(folder_ + "/de_DE.UTF-8")) {
            reason_ = "no decimal-comma locale is installed, and localedef could not generate de_DE.UTF-8";
            return;
        }
        setenv("LOCPATH", folder_.c_str(), 1);
        if (tryLocale("de_DE.UTF-8", locale_)) {
            makeGlobal();
            return;
        }
        reason_ = "localedef generated de_DE.UTF-8, but it does not write a decimal comma";
    }

    ~DecimalCommaLocale()
    {
        std::locale::global(std::locale::classic());
        if (!folder_.empty()) {
            nftw(folder_.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); },
                 16, FTW_DEPTH | FTW_PHYS);
            unsetenv("LOCPATH");
        }
    }

    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // Null when none could be had; reason() then says why.
    const std::locale* get() const { return locale_.get(); }
    const std::string& reason() const { return reason_; }

private:
    void makeGlobal() { std::locale::global(*locale_); }

    std::unique_ptr<std::locale> locale_;
    std::string folder_;
    std::string reason_;
};

} // namespace testlocale
