#pragma once
// The port without behaviours that stands for a port a lookup did not find.
// One instance is shared by every module of the process; connecting a port
// to it pairs nothing.

#include "framework/port.h"

namespace ke {

class NullPort : public Port {
public:
    NullPort();

    // The process-wide instance, shared through the singleton registry.
    static NullPort& get();
    // "class ke::NullPort", the type name and the registry key.
    static const char* typeName();

    std::string getTypeName() const override;
    bool connectTo(Connectable& other) override;
    bool connectLabelled(Connectable& other, const Label& label) override;
    bool canConnect(Connectable& other) override;
};

} // namespace ke
