#include "host/ignored_signals.h"

namespace zv {

namespace {

const int ignoredSignals[] = {SIGXFSZ, SIGPIPE};

} // namespace

void ignoreProgramSignals()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int signal : ignoredSignals)
        ::sigaction(signal, &ignore, nullptr);
}

void addIgnoredProgramSignals(sigset_t& signals)
{
    for (int signal : ignoredSignals)
        sigaddset(&signals, signal);
}

} // namespace zv
