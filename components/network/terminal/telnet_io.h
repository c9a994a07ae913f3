#pragma once
// The telnet terminal's event handler. In telnet mode it reads what the
// client sends as telnet for the whole connection, command by command:
// option commands, subnegotiations (up to a bound) and the other commands are
// taken out, IAC IAC is one data byte 255, CR NUL is CR while the client does
// not send binary, and only the data reaches the receive ring, in the order
// it came. When a client connects it asks for suppress-go-ahead, binary and
// echo, one request at a time, and takes each answer wherever it comes in the
// stream (late ones too); a client that types instead of answering gets the
// requests left without waiting, and a newcomer on the listener ends the
// negotiation so that it replaces this client at once. Options the client
// offers that it does not ask for are refused; a turn-off of an agreed option
// is answered once. Its own bytes go out whole, in order, ahead of the
// model's later ones; the model's 255 goes out as IAC IAC, and while the
// terminal does not send binary its CR goes out as CR NUL unless an LF
// follows (RFC 854): a CR the model has nothing after yet goes out alone,
// its NUL (if due) with the model's next byte or ahead of the terminal's
// own next bytes. In both modes it
// then switches the owner's CTS flow control on. In raw mode what passes
// either way passes unchanged.

#include <cstdint>

#include "components/network/terminal/socket_io.h"

class RawTerminal;

class TelnetIO : public SocketIO::EventHandler {
public:
    static constexpr uint8_t IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240;
    static constexpr uint8_t TRANSMIT_BINARY = 0, ECHO = 1, SUPPRESS_GO_AHEAD = 3;
    // The most bytes after IAC SB taken out as one subnegotiation: well
    // above a terminal type or an environment list; past it they are data.
    static constexpr uint32_t kSubnegotiationLimit = 1024;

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
    // Telnet mode: the held bytes first; the model's 255 as IAC IAC, its CR
    // as CR NUL unless LF follows or the client reads binary.
    uint32_t onTransmit(int socket, const uint8_t* bytes, uint32_t length) override;
    uint32_t heldOutput() const override { return heldEnd_ - heldStart_; }

    // Sends IAC command option and waits up to 2 seconds for the client's
    // answer to it, reading the stream meanwhile as the connection does (the
    // data it holds goes to the receive ring). 0 when accepted, or when the
    // option is so already (nothing is sent then); -1 when the request could
    // not be sent; -2 without an answer in time, once a stop was asked for,
    // or at once when the client has typed instead of answering (then or
    // before); -3 when the client closed or the receive failed; -5 a DO or
    // DONT refused, -6 a WONT refused, -7 a WILL refused; -9 when another
    // client waits on the listener to replace this one.
    int negotiateOption(int socket, uint8_t command, uint8_t option);

private:
    enum class Reading : uint8_t { Cr, Data, Command, Option, Sub, SubCommand };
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
    // Completes a CR that went out alone: with nothing when an LF follows
    // or the terminal sends binary by now, else with a NUL held to go next.
    void closeCr(bool lfFollows);
    // Queues bytes of the terminal's own behind those held already (a CR
    // that went out alone gets its NUL first).
    void hold(const uint8_t* bytes, uint32_t length);
    // Sends what is held, without waiting: false when some is still held
    // (no room) or the send failed; `failed` tells the latter.
    bool sendHeld(int socket, bool* failed = nullptr);
    // One read of the client during a request's wait, at most `ns` long:
    // -1 when the client closed or the receive failed, else
    // `kTyped` and `SocketIO::kNewcomerWaits` as they hold.
    static constexpr int kTyped = 4;
    int readWhileWaiting(int socket, int64_t ns);
    bool stopping() const { return socketIO_ && socketIO_->stopRequested(); }

    SocketIO* socketIO_ = nullptr;
    RawTerminal* owner_;
    bool telnetMode_ = true;
    int socket_ = -1;
    Reading reading_ = Reading::Data;
    uint8_t command_ = 0; // the option command whose option byte comes next
    uint32_t subLength_ = 0; // bytes of the subnegotiation read so far
    // Cleared once the client types while a request waits for its answer.
    bool awaitsAnswers_ = true;
    // Per option: whether the client performs it (asked for with DO) and
    // whether the terminal does (offered with WILL).
    uint8_t clientDoes_[256] = {};
    uint8_t terminalDoes_[256] = {};
    // The terminal's own bytes not yet sent: requests, answers, the second
    // half of a 255 whose first went out. Nothing is read while a chunk of
    // them waits, so one read's answers and the requests always fit.
    uint8_t held_[2 * SocketIO::kChunk + 64];
    uint32_t heldStart_ = 0;
    uint32_t heldEnd_ = 0;
    // The model's last byte sent was a CR that went out alone, not in
    // binary: an LF or a NUL is still due after it.
    bool crOpen_ = false;
    // The model's bytes as telnet, for one send.
    uint8_t encoded_[2 * SocketIO::kChunk];
};
