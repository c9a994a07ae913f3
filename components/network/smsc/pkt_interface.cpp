/*
 * Gives listeners an empty arrival handler, so overriding it is optional.
 */
#include "components/network/smsc/pkt_interface.h"

void PktInterface::Listener::packetArrived(PktInterface*) {}
