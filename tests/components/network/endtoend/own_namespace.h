#pragma once
// Scenarios that need a network of their own (a port below 1024, a TAP
// device, addresses on the loopback) run in a bounded child that first
// enters a network namespace of its own, so that nothing they bind or make
// meets the machine's network, other build trees or parallel ctest runs,
// and everything they made goes with the child, however it ends. Skipped,
// with the reason, where no namespace can be made.

#include <functional>
#include <string>

namespace endtoend {

// Moves the calling process into a network namespace of its own (and a user
// namespace of its own when not root, or root without CAP_SYS_ADMIN and
// CAP_NET_ADMIN, which needs a process of one thread) with `lo` up. Empty
// when done, else why not.
std::string enterOwnNetworkNamespace();

// The answer of a body that cannot run here, with the reason.
std::string skipBecause(const std::string& reason);

struct NamespaceOutcome {
    bool ended = false;   // the child exited with the body's answer in hand
    bool skipped = false; // the body (or the namespace) could not run here
    std::string text;     // the failures, one a line, or the reason for the skip
};

// Runs `body` in a bounded child (at most `seconds`) inside a network
// namespace of its own. The body answers its failures, one a line ("" when
// it passed), or skipBecause(...). What it prints goes to the test's output.
NamespaceOutcome runInOwnNetworkNamespace(const std::function<std::string()>& body, unsigned seconds);

} // namespace endtoend
