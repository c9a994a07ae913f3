#pragma once
// The MMC card alone, driven as the board drives it: a peer standing in for
// the card interface on "mmc" (it sends commands, records the Rx and Tx
// blocks, counts the ends of transfer, fills Tx buffers and answers Rx_rdy
// and Tx_done, even from inside the card's own calls), a peer on "card_present", and the environment's
// side of "$control", which drives the phases and takes the messages.

#include "components/board/mmc_types.h"
#include "framework/component_factory.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "gen/board/component_mmc.h"
#include "tests/framework/fake_environment.h"
#include "tests/host/image_files.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mmctest {

using IoT_Velmora_NMS::Component__MMC;

struct Message {
    std::string text;
    int severity;
    bool operator==(const Message& other) const { return text == other.text && severity == other.severity; }
};

inline std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "{" << m.severity << ", \"" << m.text << "\"}";
}

// One block the card offered.
struct Block {
    const uint8_t* data;
    uint32_t length;
    std::vector<uint8_t> bytes; // a copy as offered
    int depth;                  // how deep inside the peer's own calls it came
};

class CardInterface {
public:
    CardInterface()
    {
        port.Rx.bind<&CardInterface::onRx>(this);
        port.Tx.bind<&CardInterface::onTx>(this);
        port.Xfer_end.bind<&CardInterface::onXferEnd>(this);
    }

    mmc_resp_t cmd(uint32_t number, uint32_t argument)
    {
        ++depth;
        const mmc_resp_t answer = port.cmd(static_cast<mmc_cmd_t>(number), argument, response);
        --depth;
        return answer;
    }
    void rxReady()
    {
        ++depth;
        port.Rx_rdy();
        --depth;
    }
    void txDone()
    {
        ++depth;
        port.Tx_done();
        --depth;
    }

    bool onRx(const uint8_t* data, uint32_t length)
    {
        rx.push_back(Block{data, length, std::vector<uint8_t>(data, data + length), depth});
        if (answerRx)
            rxReady();
        return true;
    }
    bool onTx(uint8_t* data, uint32_t length)
    {
        tx.push_back(Block{data, length, {}, depth});
        for (uint32_t i = 0; i < length; ++i)
            data[i] = static_cast<uint8_t>(fill + i);
        ++fill;
        if (answerTx)
            txDone();
        return true;
    }
    void onXferEnd() { ++transfersEnded; }

    IoT_Velmora_NMS::MMC_Protocol_03 port;
    uint32_t response[4] = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
    std::vector<Block> rx;
    std::vector<Block> tx;
    bool answerRx = false; // call Rx_rdy from inside each Rx
    bool answerTx = false; // call Tx_done from inside each Tx
    uint8_t fill = 0x40;   // the first byte written into the next Tx buffer
    int transfersEnded = 0; // Xfer_end calls: the card left DATA or RECEIVE
    int depth = 0;
};

class PresencePeer {
public:
    PresencePeer() { port.setValue.bind<&PresencePeer::onSetValue>(this); }
    void onSetValue(ke::Signal::State state) { driven.push_back(state); }

    IoT_Velmora_NMS::StateSignal_03 port;
    std::vector<ke::Signal::State> driven;
};

class Environment {
public:
    Environment() { port.message.bind<&Environment::onMessage>(this); }
    void onMessage(const std::string& text, int severity) { messages.push_back(Message{text, severity}); }

    ke::KEControlProtocol port;
    std::vector<Message> messages;
};

// A card named board.msd_mmc with the given parameters, connected to the
// three peers; its context is the fake environment's unless one is given.
class Card {
public:
    explicit Card(const ke::Params& params, ke::SimulationContext* context = nullptr)
    {
        ke::ComponentFactory* factory = IoT_Velmora_NMS::MMC_GetFactory();
        card.reset(static_cast<Component__MMC*>(
            factory->instantiate("top.board:msd_mmc", context != nullptr ? context : &fake.context, params)));
        factory->release();
        env.port.connect(*card->findPort("$control"));
        host.port.connect(*card->findPort("mmc"));
        presence.port.connect(*card->findPort("card_present"));
    }
    ~Card()
    {
        if (!terminated)
            env.port.terminate();
    }

    // init then reset(0).
    void start()
    {
        env.port.init();
        env.port.reset(0);
    }
    void terminate()
    {
        env.port.terminate();
        terminated = true;
    }
    uint32_t word0() const { return host.response[0]; }
    std::vector<Message> takeMessages()
    {
        std::vector<Message> taken;
        taken.swap(env.messages);
        return taken;
    }

    fakeenv::Environment fake;
    Environment env;
    CardInterface host;
    PresencePeer presence;
    std::unique_ptr<Component__MMC> card;
    bool terminated = false;
};

// Parameters of a card with an image.
inline ke::Params imageParams(const std::string& path, const char* cardType = nullptr)
{
    ke::Params params;
    params["p_mmc_file"] = path;
    if (cardType != nullptr)
        params["card_type"] = cardType;
    return params;
}

} // namespace mmctest
