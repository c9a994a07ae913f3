#pragma once
// The serial protocol between a UART and its terminal. Ports connect by
// behaviour name, so any port with these four behaviours meets it.
//   dataTransmit(value): one character from the UART (low 8 bits kept);
//   dataReceive():       the next character for the UART, 0x1000 for none;
//   signalsSet(lines):   the UART's modem outputs (bits 7:4, bit 5 RTS);
//   signalsGet():        the whole line byte: bit 1 CTS, bit 2 DSR, bit 3
//                        DCD from the terminal, bits 7:4 from the UART.

#include <cstdint>

#include "framework/peer_connector.h"
#include "framework/port.h"

class SerialData : public ke::Port {
public:
    SerialData()
    {
        addBehaviour("dataTransmit", dataTransmit);
        addBehaviour("dataReceive", dataReceive);
        addBehaviour("signalsSet", signalsSet);
        addBehaviour("signalsGet", signalsGet);
    }

    ke::PeerConnector<void (*)(uint16_t)> dataTransmit;
    ke::PeerConnector<uint16_t (*)()> dataReceive;
    ke::PeerConnector<void (*)(uint8_t)> signalsSet;
    ke::PeerConnector<uint8_t (*)()> signalsGet;
};
