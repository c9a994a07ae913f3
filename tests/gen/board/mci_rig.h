#pragma once
// The card interface with the real MMC card on "mmc_m" (or a stand-in that
// gives a chosen answer kind), driven through the interface's bus port by a
// test master on the fake environment, as the board's software drives it.

#include "framework/component_factory.h"
#include "gen/board/component_fenrik_mci.h"
#include "gen/board/component_mmc.h"
#include "tests/gen/peripherals/peripheral_rig.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace mcitest {

using IoT_Velmora_NMS::Component__Fenrik_MCI;
using IoT_Velmora_NMS::Component__MMC;

constexpr uint64_t GiB = 1ull << 30;
constexpr uint64_t MiB = 1ull << 20;

template <class C>
std::unique_ptr<C> make(ke::ComponentFactory* factory, const char* name, ke::SimulationContext* context,
                        const ke::Params& params)
{
    std::unique_ptr<C> component(static_cast<C*>(factory->instantiate(name, context, params)));
    factory->release();
    return component;
}

// A card that answers every command with `answer`, filling the response
// with 0xA0 0xA1 0xA2 0xA3, and counts the commands.
struct StubCard {
    StubCard()
    {
        port.cmd.bind<&StubCard::cmd>(this);
        port.Rx_rdy.bind<&StubCard::rxReady>(this);
        port.Tx_done.bind<&StubCard::txDone>(this);
    }
    void rxReady() { ++readsEnded; }
    void txDone() { ++writesEnded; }
    mmc_resp_t cmd(mmc_cmd_t, uint32_t, void* response)
    {
        uint32_t* words = static_cast<uint32_t*>(response);
        for (uint32_t i = 0; i < 4; ++i)
            words[i] = 0xA0 + i;
        ++commands;
        return answer;
    }
    IoT_Velmora_NMS::MMC_Protocol_03 port;
    mmc_resp_t answer = MMC_RESP_SHORT;
    int commands = 0;
    int readsEnded = 0;
    int writesEnded = 0;
};

// The interface named board.msd_config, the card board.msd_mmc (or the
// stand-in), both through init and reset.
struct MciRig {
    // `image`: a sparse 1 GiB image of that name made in the rig's folder,
    // its first MiB the pattern; null: none. A `givenImage` is used instead.
    explicit MciRig(const ke::Params& mciParams = ke::Params(), const char* image = "mmc.dat", bool stub = false,
                    const std::string& givenImage = "")
    {
        ke::Params cardParams;
        path = !givenImage.empty() ? givenImage
               : image != nullptr  ? folder.make(image, GiB, MiB)
                                   : folder.missing("missing.dat");
        cardParams["p_mmc_file"] = path;
        mci = make<Component__Fenrik_MCI>(IoT_Velmora_NMS::Fenrik_MCI_GetFactory(), "top.board:msd_config", &fake.context, mciParams);
        intr[0].line.connect(*mci->findPort("MCIINTR[0]"));
        intr[1].line.connect(*mci->findPort("MCIINTR[1]"));
        if (stub) {
            mci->getPorts().mmc_m.connect(stubCard.port);
        } else {
            card = make<Component__MMC>(IoT_Velmora_NMS::MMC_GetFactory(), "top.board:msd_mmc", &fake.context,
                                        cardParams);
            mci->getPorts().mmc_m.connect(*card->findPort("mmc"));
            cardControl.reset(new periphtest::ControlDriver(*card));
            cardControl->port.init();
            cardControl->port.reset(0);
        }
        bus.reset(new periphtest::BusProbe(*mci->findPort("pvbus")));
        control.reset(new periphtest::ControlDriver(*mci));
        control->port.init();
        control->port.reset(0);
    }
    ~MciRig()
    {
        bus.reset();
        control->port.terminate();
        if (cardControl)
            cardControl->port.terminate();
    }
    uint32_t reg(uint32_t offset) { return static_cast<uint32_t>(bus->value(offset)); }
    void write(uint32_t offset, uint32_t value) { ASSERT_EQ(1u, bus->write(offset, value)); }
    void send(uint32_t commandValue, uint32_t argument = 0)
    {
        write(Component__Fenrik_MCI::MCIArgument, argument);
        write(Component__Fenrik_MCI::MCICommand, commandValue);
    }
    std::vector<uint8_t> fileBytes(uint64_t offset, std::size_t n)
    {
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset));
        std::vector<uint8_t> bytes(n);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
        return bytes;
    }

    fakeenv::Environment fake;
    imagefiles::Folder folder;
    std::string path;
    StubCard stubCard;
    periphtest::LineProbe intr[2];
    std::unique_ptr<Component__MMC> card;
    std::unique_ptr<Component__Fenrik_MCI> mci;
    std::unique_ptr<periphtest::ControlDriver> cardControl;
    std::unique_ptr<periphtest::ControlDriver> control;
    std::unique_ptr<periphtest::BusProbe> bus;
};

} // namespace mcitest
