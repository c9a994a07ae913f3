/*
 * Runs a user-mode network for the target: frames it sends are queued in a ring, and a worker
 * takes them out, feeds them to a protocol stack and serves the host sockets behind that stack.
 * send() fills the ring and wakes the worker only if it may be sleeping; workerStep() is one round
 * of polling and draining. beforeStart() rebuilds world and stack through configure(), which reads
 * the subnet, resolver and port texts. open() has to come before that, because it turns the raw
 * options text into the pairs the stack is given.
 */
#include "components/network/usernet/user_net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "components/network/hostbridge/host_bridge_component.h"
#include "components/network/usernet/ethernet_layer.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/tcp_layer.h"
#include "components/network/usernet/user_net_world.h"
#include "host/socket.h"
#include "host/steady_clock.h"
#include "host/text_utils.h"

const uint8_t UserNet::gatewayMac[6] = {0x02, 0x56, 0x4c, 0x00, 0x00, 0xfe};

// options_ starts as one element, the whole text, which open() later replaces with key and value
// pairs.
UserNet::UserNet(ke::SimulationContext* context, HostBridgeComponent* owner, const std::string& subnet,
                 const std::string& ports, const std::string& options, VirtualEthernet* port, int32_t offload)
    : VEPBackend(context, owner, port, offload & ~0x10), subnetText_(subnet), portsText_(ports), options_{options}
{
}

UserNet::~UserNet()
{
    // The worker uses the stack, the world and the wake descriptor, so it has to end before any of
    // them goes.
    stop();
    stack_.reset();
    world_.reset();
    if (wakeEvent_ >= 0)
        ::close(wakeEvent_);
}

void UserNet::warn(const std::string& text)
{
    if (owner != nullptr)
        messagePrefix(owner->warning) << text << std::endl;
}

// Queues a frame for the worker; false means it was not taken, for a length outside 1 to maxFrame
// or because the ring refused it, and written is then left alone.
bool UserNet::send(const uint8_t* data, int32_t length, int32_t* written)
{
    if (length <= 0 || length > maxFrame)
        return false;
    if (!fromTarget_.push(data, static_cast<uint32_t>(length)))
        return false;
    // Both sides exchange the flag, so their exchanges are ordered: either
    // the worker's comes later and sees this frame before it blocks, or this
    // one comes later and sees that it may block; one wake per wait.
    if (workerMayWait_.exchange(false, std::memory_order_acq_rel))
        wake();
    if (written != nullptr)
        *written = length;
    return true;
}

void UserNet::wake()
{
    if (wakeEvent_ >= 0) {
        const uint64_t one = 1;
        // The write adds one to the event counter, which keeps the descriptor readable until
        // poll() reads it. If the counter is too full to take more, the descriptor is readable
        // already, so the result does not matter.
        ssize_t ignored = ::write(wakeEvent_, &one, sizeof one);
        (void)ignored;
    }
}

void UserNet::workerStep()
{
    if (world_ == nullptr || stack_ == nullptr) {
        // Nothing was built: wait for wake alone.
        pollfd wakeOnly = {wakeEvent_, POLLIN, 0};
        zv::pollWait(&wakeOnly, 1, 100000000);
        return;
    }
    // Frames from the target come in runs (a reply makes the next
    // request): for a short while after one, watch the ring rather than
    // sleep, since a wake costs more than the frames.
    if (lastFrame_ != 0) {
        const uint64_t until = lastFrame_ + busyWaitNs;
        while (fromTarget_.empty() && !stopRequested() && zv::steadyClockNanoseconds() < until)
            std::this_thread::yield();
    }
    // The flag goes up before empty() is evaluated for the call below. In the other order a frame
    // pushed between the two would find the flag down, send no wake, and lie in the ring while the
    // worker sleeps.
    workerMayWait_.exchange(true, std::memory_order_acq_rel);
    world_->poll(wakeEvent_, stack_.get(), stack_->ipv4().host_alias(), fromTarget_.empty());
    // From here the ring is drained without a wake. A frame that arrives after the loop has ended
    // is seen by empty() in the next step.
    workerMayWait_.store(false, std::memory_order_relaxed);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    bool any = false;
    while (fromTarget_.front(data, length)) {
        stack_->etherin(data, static_cast<int32_t>(length));
        fromTarget_.release();
        any = true;
    }
    // A step with frames renews the 50 microsecond window; the first step without any after it has
    // run out sets 0, and later steps go straight to the poll.
    if (any)
        lastFrame_ = zv::steadyClockNanoseconds();
    else if (lastFrame_ != 0 && zv::steadyClockNanoseconds() >= lastFrame_ + busyWaitNs)
        lastFrame_ = 0;
}

void UserNet::beforeStart()
{
    // The worker must always have something that ends its wait.
    if (wakeEvent_ < 0)
        wakeEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stack_.reset();
    world_.reset();
    {
        std::lock_guard<std::mutex> hold(actualPortsLock_);
        actualPorts_.clear();
    }
    configure();
    fromTarget_.clear();
}

// Cuts the text at commas, trims each item and lowers its ASCII letters, values included, then
// splits it at its first '=' or ':'. "MTU=1500, Debug" gives "mtu", "1500", "debug", "": a key
// without a value gets an empty one, so that keys stay at even indexes.
std::vector<std::string> UserNet::splitOptions(const std::string& text)
{
    std::vector<std::string> pairs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string item = text.substr(start, comma - start);
        start = comma + 1;
        const char* blanks = " \n\r\t";
        const size_t first = item.find_first_not_of(blanks);
        if (first == std::string::npos)
            continue;
        item = item.substr(first, item.find_last_not_of(blanks) - first + 1);
        for (char& c : item) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        const size_t split = item.find_first_of("=:");
        if (split == std::string::npos) {
            pairs.push_back(item);
            pairs.push_back("");
        } else {
            pairs.push_back(item.substr(0, split));
            pairs.push_back(item.substr(split + 1));
        }
    }
    return pairs;
}

bool UserNet::open(const ke::Params&)
{
    const std::string text = options_.empty() ? std::string() : options_.front();
    options_ = splitOptions(text);
    if (wakeEvent_ < 0)
        wakeEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeEvent_ < 0) {
        if (owner != nullptr)
            messagePrefix(owner->error) << "Unable to establish inter-thread communication" << std::endl;
        return false;
    }
    return true;
}

bool UserNet::parseSubnet(const std::string& text, uint32_t& network, int32_t& prefix)
{
    static const char* const patterns[] = {"%d.%d.%d.%d/%d%n", "%d.%d.%d/%d%n", "%d.%d/%d%n", "%d/%d%n"};
    static const int fields[] = {5, 4, 3, 2};
    int octets[4] = {};
    int length = 0;
    bool matched = false;
    for (int p = 0; p < 4 && !matched; ++p) {
        int v[5] = {};
        // %n is not counted in sscanf's result, and used stays -1 when the scan stops before it.
        int used = -1;
        int got;
        switch (fields[p]) {
        case 5:
            got = std::sscanf(text.c_str(), patterns[p], &v[0], &v[1], &v[2], &v[3], &v[4], &used);
            break;
        case 4:
            got = std::sscanf(text.c_str(), patterns[p], &v[0], &v[1], &v[2], &v[3], &used);
            break;
        case 3:
            got = std::sscanf(text.c_str(), patterns[p], &v[0], &v[1], &v[2], &used);
            break;
        default:
            got = std::sscanf(text.c_str(), patterns[p], &v[0], &v[1], &used);
            break;
        }
        if (got != fields[p] || used != static_cast<int>(text.size()))
            continue;
        matched = true;
        for (int i = 0; i < fields[p] - 1; ++i)
            octets[i] = v[i];
        length = v[fields[p] - 1];
    }
    if (!matched) {
        octets[0] = 172;
        octets[1] = 20;
        octets[2] = 51;
        octets[3] = 0;
        length = 24;
    }
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i)
        address = (address << 8) | (static_cast<uint32_t>(octets[i]) & 0xFFu);
    // A prefix below 1 becomes 24 and one above 29 becomes 29, so the shift below stays within 1
    // to 29 bits and a subnet has at least 8 addresses.
    if (length < 1)
        length = 24;
    if (length > 29)
        length = 29;
    prefix = length;
    network = address & ~(0xFFFFFFFFu >> length);
    return matched;
}

void UserNet::readResolverFile(const std::string& path, std::vector<uint32_t>& servers,
                               std::vector<std::string>& domains)
{
    std::ifstream file(path);
    std::string line;
    std::vector<std::string> lastSearch;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#' || keyword[0] == ';')
            continue;
        if (keyword == "nameserver") {
            std::string address;
            uint32_t networkOrder = 0;
            if (words >> address && zv::parseIPv4(address, networkOrder))
                servers.push_back(ntohl(networkOrder));
        } else if (keyword == "search" || keyword == "domain") {
            // Each such line replaces the names of the one before: "search a b" followed by
            // "domain c" leaves only c.
            lastSearch.clear();
            std::string name;
            while (words >> name)
                lastSearch.push_back(name);
        }
    }
    domains.insert(domains.end(), lastSearch.begin(), lastSearch.end());
}

void UserNet::configure()
{
    // The stack's flows hold sockets of the world: the stack goes first.
    stack_.reset();
    world_.reset(new UserNetWorld(this));
    stack_.reset(new UserNetProxy::layer_stack(world_.get(), &options_, static_cast<uint32_t>(offload)));
    stack_->ethernet().limit_mtu(65554);

    uint32_t network = 0;
    int32_t prefix = 24;
    if (!parseSubnet(subnetText_, network, prefix))
        warn("Unable to parse subnet specifier '" + zv::echoText(subnetText_) + "', using default '172.20.51.0/24'.");
    stack_->ipv4().set_subnet(network, prefix);
    stack_->ethernet().set_own_mac(gatewayMac);

    std::vector<uint32_t> servers;
    readResolverFile(resolverFile_, servers, stack_->search_domains);
    for (uint32_t server : servers)
        stack_->ipv4().add_dns_server(server);

    openPortForwards(network);
}

namespace {

// "[address:]port": the address (network byte order, loopback when none)
// and the port; false when an address is there but is not dotted IPv4.
bool parseEndpoint(const std::string& text, uint32_t defaultAddress, uint32_t& address, int& port)
{
    const size_t colon = text.rfind(':');
    std::string portText = text;
    address = defaultAddress;
    if (colon != std::string::npos) {
        if (!zv::parseIPv4(text.substr(0, colon), address))
            return false;
        portText = text.substr(colon + 1);
    }
    port = std::atoi(portText.c_str());
    return true;
}

} // namespace

void UserNet::openPortForwards(uint32_t network)
{
    std::string actual;
    size_t start = 0;
    while (!portsText_.empty() && start <= portsText_.size()) {
        size_t comma = portsText_.find(',', start);
        if (comma == std::string::npos)
            comma = portsText_.size();
        const std::string item = portsText_.substr(start, comma - start);
        start = comma + 1;
        const size_t equals = item.find('=');
        if (equals == std::string::npos) {
            warn("Unable to find '=' in port specification '" + zv::echoText(item) + "'");
            continue;
        }
        const std::string hostText = item.substr(0, equals);
        const std::string targetText = item.substr(equals + 1);
        uint32_t hostAddress = 0, targetAddress = 0;
        int hostPort = 0, targetPort = 0;
        // Without an address a forward is open to this host alone.
        if (!parseEndpoint(hostText, htonl(INADDR_LOOPBACK), hostAddress, hostPort)) {
            warn("Unable to parse IP & Port specification '" + zv::echoText(hostText) + "'");
            continue;
        }
        if (!parseEndpoint(targetText, htonl(network + 1), targetAddress, targetPort)) {
            warn("Unable to parse IP & Port specification '" + zv::echoText(targetText) + "'");
            continue;
        }
        std::vector<std::string> warnings;
        const uint16_t bound = world_->listen(hostAddress, static_cast<uint16_t>(hostPort), targetAddress,
                                              static_cast<uint16_t>(targetPort), warnings);
        for (const std::string& text : warnings)
            warn(text);
        if (bound == 0)
            continue;
        if (bound != static_cast<uint16_t>(hostPort) && owner != nullptr)
            messagePrefix(owner->info) << "...binding to port " << bound << " instead" << std::endl;
        actual += std::to_string(bound) + "=" + targetText + ",";
    }
    if (!actual.empty() && actual.back() == ',')
        actual.pop_back();
    // The text is built outside the lock and swapped in whole, so a reader gets either the old or
    // the finished list.
    std::lock_guard<std::mutex> hold(actualPortsLock_);
    actualPorts_.swap(actual);
}

std::string UserNet::actual_ports() const
{
    std::lock_guard<std::mutex> hold(actualPortsLock_);
    return actualPorts_;
}
