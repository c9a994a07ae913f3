#pragma once
// The board devices' own protocols: flash loading, keyboard status, the
// PS/2 line and the card protocol. One class serves both ends: the card's
// slave port "mmc" and the card interface's master port "mmc_m". The card
// calls Xfer_end whenever it leaves its data-transfer state (DATA or
// RECEIVE), by any command, a reset or its end: the block it offered last,
// of either direction, is then no longer the card's.

#include "gen/ports/port_class.h"

#define VELMORA_BEHAVIOURS_FlashLoaderPort(B, P)                                                          \
    B(P, Slave, loadFlashFile, loadFlashFile, uint32_t, (FlashLoader * loader), (loader))                 \
    B(P, Slave, saveFlashFile, saveFlashFile, uint32_t, (FlashLoader * loader), (loader))

#define VELMORA_BEHAVIOURS_KeyboardStatus(B, P)                                                           \
    B(P, Slave, keyDown, keyDown, void, (ATKeyCode key), (key))                                           \
    B(P, Slave, keyUp, keyUp, void, (ATKeyCode key), (key))

#define VELMORA_BEHAVIOURS_PS2Data(B, P)                                                                  \
    B(P, Peer, setClockData, setClockData, void, (ps2clockdata_state state), (state))                    \
    B(P, Peer, getData, getData, uint8_t, (), ())                                                         \
    B(P, Peer, putData, putData, void, (uint8_t data), (data))

#define VELMORA_BEHAVIOURS_MMC_Protocol(B, P)                                                             \
    B(P, Slave, cmd, cmd, mmc_resp_t, (mmc_cmd_t command, uint32_t argument, void* response),            \
      (command, argument, response))                                                                      \
    B(P, Master, Rx, Rx, bool, (const uint8_t* data, uint32_t length), (data, length))                    \
    B(P, Slave, Rx_rdy, Rx_rdy, void, (), ())                                                             \
    B(P, Master, Tx, Tx, bool, (uint8_t * data, uint32_t length), (data, length))                         \
    B(P, Slave, Tx_done, Tx_done, void, (), ())                                                           \
    B(P, Slave, cmd_name, cmd_name, const char*, (mmc_cmd_t command), (command))                         \
    B(P, Master, Xfer_end, Xfer_end, void, (), ())

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS(FlashLoaderPort)
VELMORA_PORT_CLASS(KeyboardStatus)
VELMORA_PORT_CLASS(PS2Data)
VELMORA_PORT_CLASS(MMC_Protocol)

} // namespace IoT_Velmora_NMS
