#pragma once
// The GUI poll protocol: one behaviour, "gui_callback", no arguments, no
// result, implemented by the GUI. Pairs by name with the dashboard's port
// of the same protocol.

#include "framework/port.h"
#include "framework/slave_connector.h"

class GUIPollCallback : public ke::Port {
public:
    GUIPollCallback() { addBehaviour("gui_callback", gui_callback); }

    ke::SlaveConnector<void (*)(void)> gui_callback;
};
