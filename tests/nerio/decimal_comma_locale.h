// A locale whose decimal point is a comma, for tests that number texts
// ignore the locale. An installed de_DE.UTF-8 is used when there is one;
// otherwise one is compiled with localedef into a directory of this user
// under the temporary directory, once for all test processes, and found
// through LOCPATH.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <unistd.h>

namespace nerio_test {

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
            const char* tmp = std::getenv("TMPDIR");
            const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-locales-" +
                                     std::to_string(static_cast<long>(getuid()));
            const std::string target = base + "/" + kName;
            if (access(target.c_str(), R_OK) != 0) {
                // Compiled aside and renamed into place, so that test processes running at once never see half a
                // locale.
                const std::string partial = base + "/partial-" + std::to_string(static_cast<long>(getpid()));
                const std::string command = "mkdir -p '" + base + "' && localedef -c -i de_DE -f UTF-8 '" +
                                            partial + "' >/dev/null 2>&1";
                // localedef reports warnings with a non-zero status too; the locale itself tells.
                if (std::system(command.c_str()) != 0 && access(partial.c_str(), R_OK) != 0)
                    reason = "localedef failed";
                if (access(partial.c_str(), R_OK) == 0 && std::rename(partial.c_str(), target.c_str()) != 0 &&
                    std::system(("rm -rf '" + partial + "'").c_str()) != 0)
                    reason = "a partial locale was left in " + partial;
            }
            setenv("LOCPATH", base.c_str(), 1);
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

} // namespace nerio_test
