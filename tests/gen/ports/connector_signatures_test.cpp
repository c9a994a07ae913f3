// The connector signatures of the generated ports: the answer of a call that
// nothing implements, by result type, and by-value transactions handed to
// several implementations.

#include "gen/ports/connector_instances.h"

#include "bus/response_status.h"
#include "framework/master_connector.h"
#include "framework/peer_connector.h"
#include "framework/slave_connector.h"
#include "tests/framework/connector_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The search resumes one character after each hit, not after the whole match, so overlapping
// matches count too: "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Turns an answer into text so that one table can compare results of every type. The branches must
// be `if constexpr`, because most of them would not compile for the other types. A pointer is
// shown only as null or not and is never followed, which also holds for const char*. In the last
// branch the unary plus promotes uint8_t to int, so a zero prints as "0" and not as a NUL
// character.
template <class T>
std::string shown(T value)
{
    std::ostringstream os;
    if constexpr (std::is_pointer<T>::value)
        os << (value == nullptr ? "null" : "non-null");
    else if constexpr (std::is_enum<T>::value)
        os << static_cast<unsigned long long>(value);
    else if constexpr (std::is_same<T, std::string>::value)
        os << '"' << value << '"';
    else if constexpr (std::is_same<T, bool>::value)
        os << (value ? "true" : "false");
    else if constexpr (std::is_same<T, pv::Tx_Result>::value)
        os << pv::ResponseStatus::name(value.status);
    else
        os << +value;
    return os.str();
}

// Calls an unbound connector of signature R(Args...) once, with zero
// arguments, and shows the answer.
template <class Connector, class... Args>
std::string callUnbound(Args... args)
{
    // A new connector for each call, so nothing can be bound to it and the call has to take the
    // undefined path.
    Connector connector;
    return shown(connector(args...));
}

// The call is stored without arguments. Signatures that take none can name callUnbound directly,
// while the others need a lambda that supplies their arguments.
struct UndefinedCase {
    const char* signature;
    std::function<std::string()> call;
    const char* answer;
};

TEST(UndefinedBehaviour, EveryResultTypeAnswersItsZeroAfterTheReport)
{
    using ke::MasterConnector;
    using ke::PeerConnector;
    using ke::SlaveConnector;
    const UndefinedCase cases[] = {
        {"bool ()", callUnbound<SlaveConnector<bool (*)()>>, "false"},
        {"bool (const uint8_t*, uint32_t)",
         [] { return callUnbound<MasterConnector<bool (*)(const uint8_t*, uint32_t)>>(nullptr, 4u); }, "false"},
        {"uint8_t ()", callUnbound<PeerConnector<uint8_t (*)()>>, "0"},
        {"uint16_t ()", callUnbound<PeerConnector<uint16_t (*)()>>, "0"},
        {"uint32_t ()", callUnbound<SlaveConnector<uint32_t (*)()>>, "0"},
        {"uint64_t ()", callUnbound<MasterConnector<uint64_t (*)()>>, "0"},
        {"ke::Signal::State ()", callUnbound<PeerConnector<ke::Signal::State (*)()>>, "0"},
        {"DVM::error_response_t (uint32_t, void*, DVM::Message*)",
         [] {
             return callUnbound<SlaveConnector<DVM::error_response_t (*)(uint32_t, void*, DVM::Message*)>>(
                 1u, nullptr, nullptr);
         },
         "0"},
        {"mmc_resp_t (mmc_cmd_t, uint32_t, void*)",
         [] {
             return callUnbound<SlaveConnector<mmc_resp_t (*)(mmc_cmd_t, uint32_t, void*)>>(mmc_cmd_t(), 0u,
                                                                                             nullptr);
         },
         "0"},
        {"ke::Port* ()", callUnbound<SlaveConnector<ke::Port* (*)()>>, "null"},
        {"void* ()", callUnbound<MasterConnector<void* (*)()>>, "null"},
        {"const char* (mmc_cmd_t)", [] { return callUnbound<SlaveConnector<const char* (*)(mmc_cmd_t)>>(mmc_cmd_t()); },
         "null"},
        {"FrequencySource* ()", callUnbound<PeerConnector<ke::v1_scheduler::FrequencySource* (*)()>>, "null"},
        {"double ()", callUnbound<PeerConnector<double (*)()>>, "0"},
        {"std::string (const std::string&)",
         [] { return callUnbound<SlaveConnector<std::string (*)(const std::string&)>>(std::string("x")); }, "\"\""},
        {"pv::Tx_Result (pv::ReadTransaction)",
         [] {
             return callUnbound<SlaveConnector<pv::Tx_Result (*)(pv::ReadTransaction)>>(
                 pv::ReadTransaction(0, nullptr, nullptr));
         },
         "Undefined"},
        {"pv::Tx_Result (pv::DownstreamRequest<pv::AccessWrite>*)",
         [] {
             return callUnbound<SlaveConnector<pv::Tx_Result (*)(pv::DownstreamRequest<pv::AccessWrite>*)>>(
                 static_cast<pv::DownstreamRequest<pv::AccessWrite>*>(nullptr));
         },
         "Undefined"},
    };
    // Both streams are captured anew for each row, so a report belongs to exactly one signature,
    // and the trace names that signature when a check fails.
    for (const UndefinedCase& row : cases) {
        SCOPED_TRACE(row.signature);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const std::string answer = row.call();
        // Standard output is handed back before the first check, so the text of a failing check is
        // not swallowed by the capture.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Call to undefined behaviour:\n");
        // "Connector:" is the common ending of the master, slave and peer names, so the same count
        // works for all three kinds.
        EXPECT_EQ(count(out, "Connector:"), 1u) << out;
        EXPECT_EQ(answer, row.answer);
    }
}

TEST(UndefinedBehaviour, VoidReportsEveryCallAndALaterBindingIsReachedSilently)
{
    struct Target {
        int calls = 0;
        void run(uint64_t) { ++calls; }
    } target;
    ke::SlaveConnector<void (*)(uint64_t)> connector;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Two calls must give two reports: the message is not limited to the first use of a connector.
    connector(1);
    connector(2);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "*** Call to undefined behaviour:\n*** Call to undefined behaviour:\n");
    EXPECT_EQ(count(out, "SlaveConnector:"), 2u);

    connector.bind<&Target::run>(&target);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    connector(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Only the third call arrives. The two made before the binding are neither stored nor
    // replayed.
    EXPECT_EQ(target.calls, 1);
}

// Reads that change their own copy of the transaction.
struct Reader {
    // Points to a vector shared by both readers, so it records the addresses in the order of the
    // calls.
    std::vector<uint64_t>* seen;
    pv::Tx_Result answer;
    pv::Tx_Result read(pv::ReadTransaction tx)
    {
        seen->push_back(tx.address);
        // Shifts the address after recording it. If the readers shared one transaction, the second
        // would record 0x1020 instead of 0x20.
        tx.address += 0x1000;
        return answer;
    }
};

typedef ke::SlaveConnector<pv::Tx_Result (*)(pv::ReadTransaction)> ReadSlave;

TEST(ByValueTransactions, EveryImplementationGetsTheCallersTransaction)
{
    std::vector<uint64_t> seen;
    Reader first{&seen, pv::Tx_Result(1)}, second{&seen, pv::Tx_Result(2)};
    pv::ReadTransaction tx(0x20, nullptr, nullptr);

    // Two implementations on one connector.
    ReadSlave both;
    both.bind<&Reader::read>(&first);
    both.bind<&Reader::read>(&second);
    // Both implementations run, and the caller gets the answer of the one bound last: status 2,
    // not 1.
    EXPECT_EQ(both(tx).status, 2u);
    EXPECT_EQ(seen, (std::vector<uint64_t>{0x20, 0x20}));

    // Two connectors reached by forwarding.
    seen.clear();
    ReadSlave t1, t2, chained;
    t1.bind<&Reader::read>(&first);
    t2.bind<&Reader::read>(&second);
    conntest::FakeInterceptor interceptor;
    interceptor.list = new conntest::FixedList({&t1, &t2});
    chained.setInterceptor(&interceptor);
    // Here `chained` has no implementation of its own; the calls reach t1 and t2 through the
    // interceptor's list, and again the last answer is returned.
    chained.chain();
    EXPECT_EQ(chained(tx).status, 2u);
    EXPECT_EQ(seen, (std::vector<uint64_t>{0x20, 0x20}));
    // The caller's own transaction must also keep its address after both readers have changed
    // theirs.
    EXPECT_EQ(tx.address, 0x20u);
    // The interceptor is declared after `chained` and so is destroyed first; it is detached here
    // so that the connector does not keep a pointer to it. The list was made with new and is
    // released only once nothing uses it.
    chained.setInterceptor(nullptr);
    interceptor.list->release();
}

} // namespace
