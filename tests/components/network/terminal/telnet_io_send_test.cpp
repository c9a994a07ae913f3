// TelnetIO driven by hand on a real connection, where the test meets each
// send's cut (a translation unit of its own: see CMakeLists.txt).
#include "components/network/terminal/telnet_io.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/socket.h"
#include "tests/components/network/terminal/held_ports.h"
#include "tests/components/network/terminal/terminal_rig.h"

namespace {

using namespace termtest;
using Bytes = std::vector<uint8_t>;

// The model's bytes through the smallest send buffer, which the kernel fills
// in blocks of one size (2 KiB here), driven by hand so that the test meets
// each cut: bytes that go out as pairs (255 as IAC IAC, CR as CR NUL for a
// client that does not read binary), with none, one or two bytes ahead of
// them, put the first cut inside a pair whatever that size. The pair's
// second half goes out first, and the client gets each byte once.
struct Unit {
    const char* name;
    Bytes model;
    Bytes wire;
};

TEST(TelnetIO, APairCutByAFullSendBufferIsCompleted)
{
    const Unit units[] = {{"255", {0xFF}, {0xFF, 0xFF}}, {"CR", {'\r', 'b'}, {'\r', 0, 'b'}}};
    for (const Unit& unit : units) {
        for (const size_t lead : {0, 1, 2}) {
            SCOPED_TRACE(std::string(unit.name) + (lead ? " after " + std::string(lead, 'a') : " first"));
            zv::SocketHandle listener = listenOn(0, htonl(INADDR_LOOPBACK));
            ASSERT_TRUE(listener.valid());
            sockaddr_in address{};
            socklen_t length = sizeof address;
            ASSERT_EQ(getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
            zv::SocketHandle client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            const int small = 4096;
            setsockopt(client.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            zv::SocketHandle terminal(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            ASSERT_TRUE(terminal.valid());
            const int smallest = 1;
            setsockopt(terminal.get(), SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest);

            Bytes model(lead, 'a');
            Bytes expected(lead, 'a');
            while (model.size() < 3 * SocketIO::kChunk) {
                model.insert(model.end(), unit.model.begin(), unit.model.end());
                expected.insert(expected.end(), unit.wire.begin(), unit.wire.end());
            }
            TelnetIO io(nullptr);
            Bytes wire;
            size_t done = 0;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while ((done < model.size() || io.heldOutput() > 0) && std::chrono::steady_clock::now() < until) {
                const uint32_t offered =
                    static_cast<uint32_t>(std::min<size_t>(model.size() - done, SocketIO::kChunk));
                const uint32_t took = io.onTransmit(terminal.get(), model.data() + done, offered);
                done += took;
                if (took == 0) {
                    // Full: the client takes a little.
                    const Bytes got = receiveExactly(client.get(), 1000, 100);
                    wire.insert(wire.end(), got.begin(), got.end());
                }
            }
            ASSERT_EQ(done, model.size());
            const size_t due = wire.size() < expected.size() ? expected.size() - wire.size() : 0;
            const Bytes rest = receive(client.get(), due + 1, 200);
            wire.insert(wire.end(), rest.begin(), rest.end());
            const auto differ = std::mismatch(wire.begin(), wire.end(), expected.begin(), expected.end());
            EXPECT_TRUE(differ.first == wire.end() && differ.second == expected.end())
                << wire.size() << " bytes of " << expected.size() << " came, the first wrong at "
                << differ.first - wire.begin();
        }
    }
}

} // namespace
