#pragma once
// Small ports for the component tests.

#include <string>

#include "framework/port.h"
#include "framework/slave_connector.h"

namespace testports {

// One slave behaviour "value" answering an int.
class ValuePort : public ke::Port {
public:
    explicit ValuePort(const std::string& protocol = "Qor::test.Value") {
        setProtocolName(protocol);
        addBehaviour("value", value);
    }
    ke::SlaveConnector<int (*)()> value;
};

} // namespace testports
