#include "components/network/smsc/pkt_pipe.h"

bool PktPipe::initialise(const char*, bool) { return false; }
