#pragma once
// Serves the transaction-style behaviours of a slave-side bus port by
// re-issuing each access as a channel request into the same port's
// "doReadAccess" / "doWriteAccess", through an internal master port made
// on first use.

#include "bus/read_transaction.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"

#include <memory>
#include <string>

namespace ke {
class Component;
}

namespace pv {

class Bus;
class pvbusmaster_t;

class LegacyTransactionAdapter {
public:
    LegacyTransactionAdapter();
    // A port and owner given here are stored without binding (the decoder
    // binds the four behaviours itself).
    LegacyTransactionAdapter(Bus* port, const std::string& name, ke::Component* owner);
    ~LegacyTransactionAdapter();
    LegacyTransactionAdapter(const LegacyTransactionAdapter&) = delete;
    LegacyTransactionAdapter& operator=(const LegacyTransactionAdapter&) = delete;

    // Stores the three and binds "read", "write", "debugRead", "debugWrite".
    void init(Bus* port, const std::string& name, ke::Component* owner);
    void bindTo(Bus& port);
    pvbusmaster_t* master();

    Tx_Result read(ReadTransaction transaction);
    Tx_Result write(WriteTransaction transaction);
    Tx_Result debugRead(ReadTransaction transaction);
    Tx_Result debugWrite(WriteTransaction transaction);

private:
    template <bool Write, class X>
    Tx_Result issue(const X& transaction, bool debug);

    Bus* port_ = nullptr;
    std::string name_;
    ke::Component* owner_ = nullptr;
    std::unique_ptr<pvbusmaster_t> master_;
};

} // namespace pv
