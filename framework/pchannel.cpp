#include "framework/pchannel.h"

namespace ke {

PChannel::PChannel()
{
    addBehaviour("prequest", prequest);
    addBehaviour("pactive", pactive);
    prequest.bindDefault<&PChannel::denyRequest>(this);
    pactive.bindDefault<&PChannel::ignoreActivity>(this);
}

PChannel::~PChannel() = default;

PChannel::presp_t PChannel::denyRequest(uint32_t) { return 1; }

void PChannel::ignoreActivity(uint32_t) {}

} // namespace ke
