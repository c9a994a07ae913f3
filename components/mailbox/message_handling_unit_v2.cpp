#include "components/mailbox/message_handling_unit_v2.h"

#include "framework/debug/product_version.h"
#include "framework/params.h"
#include "framework/tuvo_target_features.h"

namespace Mailov2NS {

namespace {
const char* const typeName = "MessageHandlingUnitV2";
}

Mailov2TUVO::Mailov2TUVO(const std::string& name, ke::SimulationContext* context)
    : zv::TUVOInterface(name, context)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, typeName);
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
}

Mailov2TUVO::~Mailov2TUVO() = default;

MessageHandlingUnitV2::MessageHandlingUnitV2(const std::string& name, ke::SimulationContext* context,
                                             const ke::Params& params)
    : ke::ComponentWithSchedulerAccess(name, context), senderInterface_(&sender_), receiverInterface_(&receiver_)
{
    ke::Params frameParams(params);
    uint32_t channels = 0;
    if (params["NUM_CH"].getUInt32(channels) && channels > maxChannels) {
        // Compositions pass values nothing checks; the frames hold 124 channels.
        message("Mailov2 " + getHierarchicalName() + ": NUM_CH " + std::to_string(channels) + " exceeds " +
                    std::to_string(maxChannels) + ", using " + std::to_string(maxChannels),
                Warning);
        channels = maxChannels;
        frameParams["NUM_CH"] = std::to_string(maxChannels);
    }

    publishSlavePort("reset_snd", &reset_snd);
    publishSlavePort("pvbus_s_snd", &pvbus_s_snd);
    publishMasterPort("int_access_r2nr", &int_access_r2nr);
    publishMasterPort("int_access_nr2r", &int_access_nr2r);
    publishSlavePort("pvbus_s_rec", &pvbus_s_rec);
    publishSlavePort("reset_rec", &reset_rec);
    publishMasterPort("wakerequest", &wakerequest);
    publishMasterPort("mailo_combined_irq", &mailo_combined_irq);
    publishMasterPort("snd_combined_irq", &snd_combined_irq);
    publishSlavePort("qchannel_mailo_pwr", &qchannel_mailo_pwr);
    for (uint32_t i = 0; i < maxChannels; ++i)
        publishMasterPortArrayElement("mailo_irq", &mailo_irq[i], i);
    for (uint32_t i = 0; i < maxChannels; ++i)
        publishMasterPortArrayElement("mailo_snd_irq", &mailo_snd_irq[i], i);

    debug_.reset(new Mailov2TUVO(name, context));
    addTUVOInterface("", debug_->ObtainInterface("eslapi.TUVO2", 0, nullptr));
    senderInterface_.registerTraceSources(&debug_->getComponentTrace());
    receiverInterface_.registerTraceSources(&debug_->getComponentTrace());
    senderInterface_.prefixTraceSourceNames("SEND_");
    receiverInterface_.prefixTraceSourceNames("RECV_");
    getControlPort().init.bind<&MessageHandlingUnitV2::ignoreInit>(this);
    getControlPort().reset.bind<&MessageHandlingUnitV2::ignoreReset>(this);
    getControlPort().terminate.bind<&MessageHandlingUnitV2::ignoreTerminate>(this);
    getControlPort().populateTUVOMap.bind<&MessageHandlingUnitV2::populateDebugMap>(this);

    senderInterface_.attachBusSlave(context, 0x10000);
    receiverInterface_.attachBusSlave(context, 0x10000);
    sender_.configure(frameParams);
    receiver_.configure(frameParams);
    sender_.populateTUVORegisters(*debug_);
    receiver_.populateTUVORegisters(*debug_);

    pvbus_s_snd.connect(senderInterface_.pvbus_s);
    reset_snd.connect(sender_.reset_in);
    sender_.combined_irq_out.connect(snd_combined_irq);
    for (uint32_t i = 0; i < maxChannels; ++i)
        sender_.ch_irq_out[i].connect(mailo_snd_irq[i]);
    pvbus_s_rec.connect(receiverInterface_.pvbus_s);
    receiver_.combined_irq_out.connect(mailo_combined_irq);
    for (uint32_t i = 0; i < maxChannels; ++i)
        receiver_.ch_irq_out[i].connect(mailo_irq[i]);
    reset_rec.connect(receiver_.reset_in);
    sender_.access_request_out.connect(receiver_.access_request_in);
    for (uint32_t i = 0; i < sender_.channelCount(); ++i) {
        sender_.ch_set_out[i].connect(receiver_.ch_set_in[i]);
        receiver_.ch_clr_out[i].connect(sender_.ch_clr_in[i]);
    }
    receiver_.access_ready_out.connect(sender_.access_ready_in);
}

MessageHandlingUnitV2::~MessageHandlingUnitV2()
{
    removeTUVOInterface("");
    debug_.reset();
}

} // namespace Mailov2NS
