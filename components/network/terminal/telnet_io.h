#pragma once
// The telnet terminal's event handler. In telnet mode it reads what the
// client sends as telnet for the whole connection, command by command:
// option commands, subnegotiations and the other commands are taken out,
// IAC IAC is one data byte 255, and only the data reaches the receive ring,
// in the order it came. When a client connects it asks for suppress-go-ahead,
// binary and echo, one request at a time, and takes each answer wherever it
// comes in the stream (late ones too); options the client offers that it does
// not ask for are refused. In both modes it then switches the owner's CTS
// flow control on. What the model sends passes through unchanged (no IAC
// doubling); in raw mode so does what the client sends.

#include <cstdint>

#include "components/network/terminal/socket_io.h"

class RawTerminal;

class TelnetIO : public SocketIO::EventHandler {
public:
    static constexpr uint8_t IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240;
    static constexpr uint8_t TRANSMIT_BINARY = 0, ECHO = 1, SUPPRESS_GO_AHEAD = 3;

    explicit TelnetIO(RawTerminal* owner) : owner_(owner) {}
    ~TelnetIO() override;

    // Becomes the handler of `socketIO`; the previous one falls back to its
    // default handler.
    void attach(SocketIO* socketIO);
    void setTelnetMode(bool telnet) { telnetMode_ = telnet; }

    void onConnect(int socket) override;
    void onDisconnect() override;
    // Telnet mode: keeps the data bytes at the start of `bytes`.
    uint32_t onReceive(uint8_t* bytes, uint32_t length) override;

    // Sends IAC command option and waits up to 2 seconds for the client's
    // answer to it, reading the stream meanwhile as the connection does (the
    // data it holds goes to the receive ring). 0 when accepted, or when the
    // option is so already (nothing is sent then); -1 when the request could
    // not be sent; -2 without an answer in time or once a stop was asked for;
    // -3 when the client closed or the receive failed; -5 a DO or DONT
    // refused, -6 a WONT refused, -7 a WILL refused.
    int negotiateOption(int socket, uint8_t command, uint8_t option);

private:
    enum class Reading : uint8_t { Data, Command, Option, Sub, SubCommand };
    // One side of an option, as in RFC 1143 without its queue.
    enum Agreement : uint8_t { No, Yes, WantYes, WantNo };

    void startConnection(int socket);
    // Takes the telnet out of `bytes`, keeping the data at their start.
    uint32_t takeData(uint8_t* bytes, uint32_t length);
    // The byte after an IAC; a data byte 255 goes to bytes[kept++].
    void takeCommand(uint8_t byte, uint8_t* bytes, uint32_t& kept);
    // WILL, WONT, DO or DONT and its option, from the client.
    void takeOption(uint8_t command, uint8_t option);
    void reply(uint8_t command, uint8_t option);
    // One read of the client during a request's wait, at most `ns` long: 1
    // when something was read (or there was nothing to read in time), -1
    // when the client closed or the receive failed.
    int readWhileWaiting(int socket, int64_t ns);
    bool stopping() const { return socketIO_ && socketIO_->stopRequested(); }

    SocketIO* socketIO_ = nullptr;
    RawTerminal* owner_;
    bool telnetMode_ = true;
    int socket_ = -1;
    Reading reading_ = Reading::Data;
    uint8_t command_ = 0; // the option command whose option byte comes next
    // Per option: whether the client performs it (asked for with DO) and
    // whether the terminal does (offered with WILL).
    uint8_t clientDoes_[256] = {};
    uint8_t terminalDoes_[256] = {};
};
