#include "host/process_identity.h"

#include "host/platform_failure.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The fields after the command name of /proc/<pid>/stat; the name itself
// may hold blanks and parentheses, so it is skipped up to the last ')'.
bool readStatFields(uint64_t pid, std::vector<std::string>& fields)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line))
        return false;
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream rest(line.substr(close + 1));
    fields.clear();
    for (std::string f; rest >> f;)
        fields.push_back(f);
    return true;
}

} // namespace

uint64_t processCreationTime()
{
    static pid_t cachedPid = 0;
    static uint64_t cachedTime = 0;
    const pid_t pid = getpid();
    if (pid == cachedPid) // a forked child recomputes
        return cachedTime;
    std::vector<std::string> fields;
    // fields[0] is the state (field 3); the start time is field 22.
    if (!readStatFields(uint64_t(pid), fields) || fields.size() < 20)
        reportFailedCall("read", errno != 0 ? errno : ENOENT, "/proc/self/stat");
    const unsigned long long ticks = std::strtoull(fields[19].c_str(), nullptr, 10);
    const long perSecond = sysconf(_SC_CLK_TCK);
    cachedTime = uint64_t(ticks) * (10000000ull / uint64_t(perSecond > 0 ? perSecond : 100));
    cachedPid = pid;
    return cachedTime;
}

bool isProcessGone(uint64_t processId)
{
    if (processId == 0 || processId > uint64_t(INT_MAX))
        return true;
    if (kill(pid_t(processId), 0) != 0)
        return errno == ESRCH;
    std::vector<std::string> fields;
    if (readStatFields(processId, fields) && !fields.empty())
        return fields[0] == "Z" || fields[0] == "X";
    return false;
}

std::string currentUserName()
{
    const uid_t uid = geteuid();
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry;
        passwd* result = nullptr;
        const int err = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result);
        if (err == ERANGE && buffer.size() < 65536) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (err == 0 && result != nullptr && result->pw_name != nullptr && *result->pw_name)
            return result->pw_name;
        // No passwd entry (common in containers): the id still names one user.
        return std::to_string(uid);
    }
}
