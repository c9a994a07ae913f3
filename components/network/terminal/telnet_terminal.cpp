#include "components/network/terminal/telnet_terminal.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <vector>

#include "components/network/terminal/telnet_io.h"
#include "components/network/terminal/telnet_terminal_tuvo.h"
#include "framework/params.h"
#include "host/ignored_signals.h"
#include "host/socket.h"
#include "host/text_utils.h"

extern char** environ;

namespace {

// Replaces the first `key` inside the words; answers whether there was one.
bool replaceFirst(std::vector<std::string>& words, const std::string& key, const std::string& value)
{
    for (std::string& word : words) {
        size_t at = word.find(key);
        if (at != std::string::npos) {
            word.replace(at, key.size(), value);
            return true;
        }
    }
    return false;
}

} // namespace

TelnetTerminal::TelnetTerminal(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : RawTerminal(name)
{
    telnetIO_.reset(new TelnetIO(this));
    telnetIO_->attach(&socketIO);
    telnetMode_ = params.getString("mode", "telnet") == "telnet";
    uint32_t startPort = 5000;
    params["start_port"].getUInt32(startPort);
    socketIO.setStartPort(static_cast<uint16_t>(startPort & 0xFFFF));
    terminalCommand_ = params.getString("terminal_command", "");
    setQuiet(params.getBoolDefault("quiet", false));
    telnetIO_->setTelnetMode(telnetMode_);

    const std::string address = params.getString("listen_address", "127.0.0.1");
    uint32_t networkOrder = 0;
    if (!zv::parseIPv4(address, networkOrder)) {
        messagef(0, "%s: listen_address \"%s\" is not a dotted IPv4 address; using 127.0.0.1\n", getName().c_str(),
                 zv::echoText(address).c_str());
        networkOrder = htonl(INADDR_LOOPBACK);
    }
    socketIO.setListenAddress(networkOrder);

    startTelnet_ = params.getBoolDefault("start_telnet", true);
    if (startTelnet_)
        setCTSFlowControl(true);
    start();

    debugView_.reset(new TelnetTerminal_TUVO(*this, context));
    addTUVOInterface("", debugView_->ObtainInterface("eslapi.TUVO2", 0, nullptr));
}

TelnetTerminal::~TelnetTerminal()
{
    stopNetwork();
    telnetIO_.reset();
    removeTUVOInterface("");
    debugView_.reset();
    reapClient();
}

bool TelnetTerminal::reapClient()
{
    if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == child_)
        child_ = 0;
    return child_ == 0;
}

void TelnetTerminal::dataTransmit(uint16_t value)
{
    if (!launched_)
        launchTerminalClient();
    // Reaping now and then keeps the per-character path free of system calls.
    else if (child_ > 0 && (++sinceReap_ & 0xFFFFu) == 0)
        reapClient();
    RawTerminal::dataTransmit(value);
}

uint16_t TelnetTerminal::dataReceive()
{
    if (!launched_)
        launchTerminalClient();
    return RawTerminal::dataReceive();
}

std::vector<std::string> TelnetTerminal::clientCommand() const
{
    const std::string portText = std::to_string(port());
    if (!terminalCommand_.empty()) {
        // Split first: a name or a port can never add an argument.
        std::vector<std::string> words = zv::split(terminalCommand_, ' ', true, true);
        if (replaceFirst(words, "%port", portText)) {
            replaceFirst(words, "%title", getName());
            return words;
        }
    }
    uint32_t address = socketIO.listenAddress();
    std::string host = address == htonl(INADDR_ANY) ? "127.0.0.1" : zv::ipv4Text(address);
    return {"xterm", "-T", getName(), "-e", "telnet", host, portText};
}

void TelnetTerminal::launchTerminalClient()
{
    launched_ = true;
    if (socketIO.isConnected() || !startTelnet_)
        return;
    std::vector<std::string> words = clientCommand();
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return;
    }
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // The signals the program ignores for itself reach the client at their
    // default, as from a shell.
    sigset_t defaults;
    sigemptyset(&defaults);
    zv::addIgnoredProgramSignals(defaults);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0)
        child_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}
