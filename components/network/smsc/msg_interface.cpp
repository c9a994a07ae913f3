/*
 * Swallows each message, whatever its level or text.
 */
#include "components/network/smsc/msg_interface.h"

void MsgInterface::message(int, const std::string&) {}
