/*
 * Runs a test body in a child process that has moved itself into a fresh network namespace, and
 * carries the body's answer back as text. The child unshares, raises the loopback, runs the body
 * and writes the answer to a scratch file; the parent waits, then reads and deletes that file. A
 * skip travels in the same text behind a leading mark, which the parent strips and turns into a
 * flag.
 */
#include "tests/components/network/endtoend/own_namespace.h"

#include "tests/host/bounded_child.h"
#include "tests/host/capabilities.h"
#include "tests/host/scratch_path.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace endtoend {

namespace {

const char skipMark[] = "SKIP: ";

} // namespace

std::string enterOwnNetworkNamespace()
{
    // Root with the rights a network namespace takes makes one in the
    // machine's user namespace. Any other process (a user, a container's
    // root without them) makes it in a user namespace of its own, which
    // holds them there.
    const bool root = ::geteuid() == 0;
    std::string missing = hosttest::missingCapability(CAP_SYS_ADMIN, "a network namespace");
    const std::string loopback = hosttest::missingCapability(CAP_NET_ADMIN, "its loopback brought up");
    if (!loopback.empty())
        missing += (missing.empty() ? "" : ", ") + loopback;
    const bool rights = root && missing.empty();
    // A new user namespace gives the process full capabilities inside it, so an unprivileged
    // caller can also raise lo below. The kernel refuses CLONE_NEWUSER to a process with several
    // threads.
    if (::unshare(rights ? CLONE_NEWNET : CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        if (rights)
            return hosttest::whyRefused(CAP_SYS_ADMIN, "a network namespace", errno);
        if (root)
            return missing + "; a user namespace of its own, which would hold the rights, was refused: " +
                   std::strerror(errno);
        return std::string("cannot make a network namespace (CLONE_NEWUSER): ") + std::strerror(errno);
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string failure;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0)
        failure = std::string("cannot read the flags of lo: ") + std::strerror(errno);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (failure.empty() && ::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
        failure = std::string("cannot bring lo up: ") + std::strerror(errno);
    ::close(fd);
    return failure;
}

std::string skipBecause(const std::string& reason) { return skipMark + reason; }

NamespaceOutcome runInOwnNetworkNamespace(const std::function<std::string()>& body, unsigned seconds)
{
    // The child's answer comes back through a file: what the platform
    // prints stays on the test's output.
    static std::atomic<unsigned> children{0};
    const std::string answer = hosttest::scratchPath("own_namespace_answer_" + std::to_string(++children));
    const int code = hosttest::exitCodeOfABoundedChild(
        [&]() {
            const std::string why = enterOwnNetworkNamespace();
            const std::string text = why.empty() ? body() : skipBecause(why);
            // _exit does not flush stdio, so output the body left in buffers would be lost without
            // this.
            std::fflush(nullptr);
            std::ofstream out(answer, std::ios::binary | std::ios::trunc);
            out << text;
            // Closing first makes a failed final write show in the stream's state, which then
            // picks exit code 2.
            out.close();
            ::_exit(out ? 0 : 2);
        },
        seconds);
    std::ifstream in(answer, std::ios::binary);
    NamespaceOutcome outcome;
    outcome.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(answer.c_str());
    outcome.ended = code == 0;
    // The mark counts 6 characters without its terminator: "SKIP: no rights" becomes "no rights"
    // with skipped set. A shorter or empty text compares unequal.
    if (outcome.text.compare(0, sizeof skipMark - 1, skipMark) == 0) {
        outcome.skipped = true;
        outcome.text.erase(0, sizeof skipMark - 1);
    }
    // A child that died before answering leaves no text, which would read as a pass, so the reason
    // is appended here.
    if (!outcome.ended)
        outcome.text += "the child did not end well within " + std::to_string(seconds) +
                        " s (exit code " + std::to_string(code) + ", -1: a signal or still running)\n";
    return outcome;
}

} // namespace endtoend
