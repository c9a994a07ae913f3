#pragma once
// The display, mouse, GUI-poll and event-recorder protocols of the dashboard
// components. Their protocols carry no name.

#include "gen/ports/port_class.h"

#define VELMORA_BEHAVIOURS_GUIPollCallback(B, P) B(P, Slave, gui_callback, gui_callback, void, (), ())

#define VELMORA_BEHAVIOURS_LCDLayoutInfo(B, P)                                                            \
    B(P, Slave, setLayoutInfo, setLayoutInfo, void, (int x, int y, uint32_t width, uint32_t height),     \
      (x, y, width, height))

#define VELMORA_BEHAVIOURS_LCD(B, P)                                                                      \
    B(P, Slave, lock, lock, const VisRasterLayout*, (), ())                                               \
    B(P, Slave, unlock, unlock, void, (), ())                                                             \
    B(P, Slave, update, update, void, (int x, int y, uint32_t width, uint32_t height), (x, y, width, height)) \
    B(P, Slave, setPreferredLayout, setPreferredLayout, void, (uint32_t width, uint32_t height, uint32_t depth), \
      (width, height, depth))

#define VELMORA_BEHAVIOURS_MouseStatus(B, P)                                                              \
    B(P, Slave, mouseMove, mouseMove, void, (int dx, int dy), (dx, dy))                                   \
    B(P, Slave, mouseButton, mouseButton, void, (uint8_t button, bool down), (button, down))

#define VELMORA_BEHAVIOURS_VisEventRecorderProtocol(B, P)                                                 \
    B(P, Slave, getEvent, getEvent, bool, (VisEvent * event), (event))                                   \
    B(P, Slave, putEvent, putEvent, void, (const VisEvent* event), (event))                               \
    B(P, Slave, registerVisRegion, registerVisRegion, void, (VisRegion * region, const char* name), (region, name)) \
    B(P, Master, processEvents, processEvents, void, (), ())

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS(GUIPollCallback)
VELMORA_PORT_CLASS(LCDLayoutInfo)
VELMORA_PORT_CLASS(LCD)
VELMORA_PORT_CLASS(MouseStatus)
VELMORA_PORT_CLASS(VisEventRecorderProtocol)

} // namespace IoT_Velmora_NMS
