#pragma once
// The client end of the packet pipe's connection.

#include "components/network/smsc/sock.h"

class ClientSock : public Sock {
public:
    using Sock::Sock;

    // Resolves the host (IPv4, stream) and connects to its first address;
    // failures print "Failed to get address for <host>. Error=<e>" or
    // "Failed to connect to port <p>. Error=<errno>" on standard error.
    bool connectToServer();
    // Every frame leaves at once; a failure prints "Failed to turn off
    // NAGLE: Error=<errno>" on standard error.
    void setNoDelay();
};
