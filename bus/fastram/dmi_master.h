#pragma once
// A user of the FastRAM store: it may sit on one page list of one slab and
// is told through its callbacks when that page is watched or written.

#include "bus/fastram/array_of_mixin_list.h"
#include "bus/fastram/dmi_management.h"

namespace FastRAM {
namespace DMI {

class Master : public ArrayOfMixinList::Element<Master>, public CallBack::DMIManagement {
public:
    Master(bool enabled, CallBack::EventNotification* notification)
        : fastRAMEnabled(enabled), eventNotification(notification)
    {
    }
    // The Element base leaves the page list.
    ~Master() override = default;

    bool fastRAMEnabled;
    CallBack::EventNotification* eventNotification;
    bool awaiting = false;
};

} // namespace DMI
} // namespace FastRAM
