#pragma once
// The port through which a master obtains transaction generators from a bus
// master component: the component implements the behaviours, the master
// calls them.

#include "framework/port.h"
#include "framework/slave_connector.h"

namespace pv {

class TransactionGenerator;
class StreamingTransactionGenerator;
class RandomContextTransactionGenerator;

class TransactionMasterControl : public ke::Port {
public:
    TransactionMasterControl();
    ~TransactionMasterControl() override;

    ke::SlaveConnector<TransactionGenerator* (*)()> createTransactionGenerator;
    ke::SlaveConnector<StreamingTransactionGenerator* (*)()> createStreamingTransactionGenerator;
    ke::SlaveConnector<RandomContextTransactionGenerator* (*)()> createRandomContextTransactionGenerator;
    ke::SlaveConnector<void (*)()> reset;
};

} // namespace pv
