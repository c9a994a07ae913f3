#pragma once
// The telnet terminal's event handler: in telnet mode it negotiates
// suppress-go-ahead, binary and echo when a client connects; in both modes
// it then switches the owner's CTS flow control on. The stream itself
// passes through unchanged.

#include <cstdint>

#include "components/network/terminal/socket_io.h"

class RawTerminal;

class TelnetIO : public SocketIO::EventHandler {
public:
    static constexpr uint8_t IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254;
    static constexpr uint8_t TRANSMIT_BINARY = 0, ECHO = 1, SUPPRESS_GO_AHEAD = 3;

    explicit TelnetIO(RawTerminal* owner) : owner_(owner) {}
    ~TelnetIO() override;

    // Becomes the handler of `socketIO`; the previous one falls back to its
    // default handler.
    void attach(SocketIO* socketIO);
    void setTelnetMode(bool telnet) { telnetMode_ = telnet; }

    void onConnect(int socket) override;

    // Sends IAC command option and judges the 3-byte reply, waiting up to
    // 2 seconds for all of it: 0 when accepted, negative otherwise.
    static int negotiateOption(int socket, uint8_t command, uint8_t option);

private:
    SocketIO* socketIO_ = nullptr;
    RawTerminal* owner_;
    bool telnetMode_ = true;
};
