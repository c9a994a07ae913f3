#pragma once
// The message handling unit: a sender frame and a receiver frame, each
// behind its own 64 KiB bus port, joined by per-channel set and clear
// messages and the access request / ready handshake.
//
// Kept as the unit has always behaved: a reset through the control protocol
// changes nothing; only `reset_snd` and `reset_rec` reset the frames.
// `NUM_CH` above 124 is taken as 124 with a warning naming the unit.

#include <cstdint>
#include <memory>
#include <string>

#include "bus/bus.h"
#include "components/mailbox/mailo_register_interface.h"
#include "components/mailbox/mailov2_rec_register_handler.h"
#include "components/mailbox/mailov2_snd_register_handler.h"
#include "framework/component_with_scheduler_access.h"
#include "framework/debug/tuvo_interface.h"
#include "framework/pchannel.h"
#include "framework/signal.h"

namespace ke {
class Params;
}

namespace Mailov2NS {

class Mailov2TUVO : public zv::TUVOInterface {
public:
    Mailov2TUVO(const std::string& name, ke::SimulationContext* context);
    ~Mailov2TUVO() override;
};

class MessageHandlingUnitV2 : public ke::ComponentWithSchedulerAccess {
public:
    MessageHandlingUnitV2(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~MessageHandlingUnitV2() override;

    Mailov2TUVO& debugView() { return *debug_; }
    mailov2_snd_register_handler& senderFrame() { return sender_; }
    mailov2_rec_register_handler& receiverFrame() { return receiver_; }
    MailoBase::register_interface& senderInterface() { return senderInterface_; }
    MailoBase::register_interface& receiverInterface() { return receiverInterface_; }

private:
    void ignoreInit() {}
    void ignoreReset(int) {}
    void ignoreTerminate() {}
    void populateDebugMap(TUVOMap& map, const std::string& prefix) { populateTUVOMap(map, prefix); }

    std::unique_ptr<Mailov2TUVO> debug_;
    mailov2_snd_register_handler sender_;
    mailov2_rec_register_handler receiver_;
    MailoBase::register_interface senderInterface_;
    MailoBase::register_interface receiverInterface_;

public:
    pv::Bus pvbus_s_snd;
    pv::Bus pvbus_s_rec;
    ke::Signal reset_snd;
    ke::Signal reset_rec;
    ke::Signal int_access_r2nr;
    ke::Signal int_access_nr2r;
    ke::Signal wakerequest;
    ke::PChannel qchannel_mailo_pwr;
    ke::Signal mailo_irq[maxChannels];
    ke::Signal mailo_combined_irq;
    ke::Signal snd_combined_irq;
    ke::Signal mailo_snd_irq[maxChannels];
};

} // namespace Mailov2NS
