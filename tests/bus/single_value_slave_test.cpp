// The single-value slave: its page, its configured responses, atomics and
// metadata, the read-only grant, the channel take-over and reads at the
// page end.

#include "bus/slave/single_value_slave.h"
#include "bus/slave/pattern_page_pool.h"

#include "bus/access_buffer.h"
#include "bus/atomic_request.h"
#include "bus/downstream_request.h"
#include "bus/meta_data_request.h"
#include "bus/read_transaction.h"
#include "bus/response_status.h"
#include "bus/transaction_attributes.h"
#include "bus/user_payload_base.h"
#include "bus/write_transaction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives a single-value slave and checks what comes back in the access record, the beat statuses
// and the request objects. Plain data travels in the record itself. Atomics and metadata travel as
// a request object whose address sits in the record's user payload, so their outcome is read from
// that object while the bus status is WONTPREFETCH. The page tests look at the slave's page
// directly and count the mapped pages of the shared pool. The channel test sends its second read
// through the channel and not through the master port.
typedef pv::SingleValueSlave Slave;
typedef ke::range_t<uint64_t> Range;

// A slave with a master port connected to it.
struct Wired {
    // The slave is declared before the master port, so it exists when connect runs and is
    // destroyed only after the port that leads to it.
    explicit Wired(const Slave::Config& config) : slave(Slave::create(config)) { master.connect(*slave); }
    pv::Tx_Result read(uint64_t address, pv::AccessBuffer& buffer, const pv::TransactionAttributes& attributes)
    {
        // The transaction is given the addresses of the buffer and the attributes. A temporary
        // such as ofKind(2) at the call site lives until the whole expression ends, which covers
        // the access.
        return master.read(pv::ReadTransaction(address, &buffer, &attributes));
    }
    pv::Tx_Result write(uint64_t address, pv::AccessBuffer& buffer, const pv::TransactionAttributes& attributes)
    {
        return master.write(pv::WriteTransaction(address, &buffer, &attributes));
    }
    std::unique_ptr<Slave> slave;
    pv::Bus master;
};

// An accessSize of 0 means beats of one byte, so count is the number of beats and of bytes alike.
// The record points at the caller's arrays, which must outlive it. With nullptr and 0 it carries
// no data and serves only to hold a user payload.
pv::AccessBuffer bytes(uint8_t* data, uint32_t count, uint8_t* beatStatus = nullptr)
{
    pv::AccessBuffer buffer;
    buffer.data = data;
    buffer.accessSize = 0;
    buffer.beatCount = count;
    buffer.beatStatus = beatStatus;
    return buffer;
}

pv::TransactionAttributes ofKind(uint32_t kind)
{
    pv::TransactionAttributes attributes;
    attributes.setKind(kind);
    return attributes;
}

TEST(SingleValueSlave, PageOfThePattern)
{
    const std::unique_ptr<Slave> zeros = Slave::create(Slave::Config::init(Slave::OK));
    for (size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(zeros->page()[i], 0) << i;
    const std::unique_ptr<Slave> three = Slave::create(Slave::Config({0x11, 0x22, 0x33}, Slave::OK));
    EXPECT_EQ(three->page()[0], 0x11);
    // 5 modulo 3 is 2, the third byte of the pattern.
    EXPECT_EQ(three->page()[5], 0x33);
    EXPECT_EQ(three->page()[4095], 0x11); // 4095 modulo 3 is 0
}

// Slaves of one pattern share one read-only page; it outlives every holder
// but the last, and the last one unmaps it.
TEST(SingleValueSlave, SlavesOfOnePatternShareOnePage)
{
    // The count belongs to the pool and not to one slave, so the test compares against the value
    // at its start instead of an absolute number.
    const size_t before = pv::PatternPagePool::mappedPages();
    std::unique_ptr<Slave> first = Slave::create(Slave::Config({0x5A, 0xA5}, Slave::OK));
    // The response differs from the first slave's and the page is still shared: the pattern alone
    // decides.
    std::unique_ptr<Slave> second = Slave::create(Slave::Config({0x5A, 0xA5}, Slave::Abort));
    // The vector is spelled out because a one-element brace list could also initialise an integer,
    // and Config has a constructor that takes two responses.
    const std::unique_ptr<Slave> other = Slave::create(Slave::Config(std::vector<uint8_t>{0x5A}, Slave::OK));
    ASSERT_NE(first->page(), nullptr);
    EXPECT_EQ(first->page(), second->page());
    EXPECT_NE(first->page(), other->page());
    // Three slaves but two patterns, hence two more pages.
    EXPECT_EQ(pv::PatternPagePool::mappedPages(), before + 2);
    first.reset();
    // 8190 is 4096 + 4094, and 4094 is even, so the first pattern byte stands there.
    EXPECT_EQ(second->page()[8190], 0x5A); // the second copy of the page
    EXPECT_EQ(second->page()[8191], 0xA5);
    EXPECT_EQ(other->page()[1], 0x5A);
    second.reset();
    // Both holders of the two-byte pattern are gone, so only the page of the other slave is left.
    EXPECT_EQ(pv::PatternPagePool::mappedPages(), before + 1);
    const std::unique_ptr<Slave> again = Slave::create(Slave::Config({0x5A, 0xA5}, Slave::OK));
    EXPECT_EQ(again->page()[4097], 0xA5);
}

// Every transaction-style form, with attributes and without (a caller may
// give none: the defaults, a data access, hold then).
TEST(SingleValueSlave, DefaultSlavesAnswerTheirResponse)
{
    struct Case {
        uint32_t config;
        uint32_t status;
        bool withAttributes;
    } const cases[] = {{Slave::Abort, pv::ResponseStatus::ABORT, true},
                       {Slave::OK, pv::ResponseStatus::OK, true},
                       {Slave::Abort, pv::ResponseStatus::ABORT, false},
                       {Slave::OK, pv::ResponseStatus::OK, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.config) + (c.withAttributes ? " with attributes" : " without attributes"));
        Wired wired(Slave::Config::init(c.config));
        const pv::TransactionAttributes dataAccess = ofKind(0);
        const pv::TransactionAttributes* attributes = c.withAttributes ? &dataAccess : nullptr;
        for (bool debug : {false, true}) {
            SCOPED_TRACE(debug ? "debug" : "plain");
            // Starts from nines so that the zero check after an OK read proves that the slave
            // wrote the bytes.
            uint8_t data[4] = {9, 9, 9, 9};
            uint8_t statuses[4] = {};
            pv::AccessBuffer buffer = bytes(data, 4, statuses);
            const pv::ReadTransaction read(0x100, &buffer, attributes);
            EXPECT_EQ((debug ? wired.master.debugRead(read) : wired.master.read(read)).status, c.status);
            // An aborted access still completes all four beats; the failure shows in the statuses
            // only.
            EXPECT_EQ(buffer.completedBeats, 4u);
            for (uint8_t s : statuses)
                EXPECT_EQ(s, c.status);
            if (c.status == pv::ResponseStatus::OK) {
                // The OR of the four bytes is 0 only if each of them is 0.
                EXPECT_EQ(data[0] | data[1] | data[2] | data[3], 0);
            }
            uint8_t writeStatuses[4] = {};
            pv::AccessBuffer writeBuffer = bytes(data, 4, writeStatuses);
            const pv::WriteTransaction write(0x100, &writeBuffer, attributes);
            EXPECT_EQ((debug ? wired.master.debugWrite(write) : wired.master.write(write)).status, c.status);
            EXPECT_EQ(writeStatuses[3], c.status);
            // No direct access on offer: the record's grant fields stay.
            EXPECT_EQ(writeBuffer.hostRangeAnswered, 0);
        }
    }
}

TEST(SingleValueSlave, AtomicAddWithAndWithoutPriorValue)
{
    // Four pattern bytes and address 0x104, a multiple of 4, so the prior value starts at the
    // first pattern byte.
    Wired wired(Slave::Config({0x01, 0x02, 0x03, 0x04}, Slave::OK));
    const uint32_t operand = 5;
    // The pass without a prior value comes first. Its add of 5 leaves no trace: the second pass
    // still finds 1, 2, 3, 4.
    for (const bool prior : {false, true}) {
        SCOPED_TRACE(prior);
        pv::AtomicRequest request(far_atomic::atomic_add, false, prior, &operand, 4);
        // The payload holds the request's address as an integer, so the request must stay alive
        // until the access returns.
        pv::UserPayloadBase payload(64, reinterpret_cast<uintptr_t>(&request), 2);
        pv::AccessBuffer buffer = bytes(nullptr, 0);
        buffer.userPayload = &payload;
        EXPECT_EQ(wired.read(0x104, buffer, ofKind(2)).status, pv::ResponseStatus::WONTPREFETCH);
        EXPECT_TRUE(request.serviced());
        // Without a prior value the raw status stays 0 and status() turns that into ABORT. Here
        // serviced() is what tells that the slave dealt with the request.
        if (!prior) {
            EXPECT_EQ(request.rawStatus(), 0u);
            EXPECT_EQ(request.status().status, pv::ResponseStatus::ABORT);
        } else {
            EXPECT_EQ(request.status().status, pv::ResponseStatus::OK);
            EXPECT_EQ(std::vector<uint8_t>(request.priorValue(), request.priorValue() + 4),
                      (std::vector<uint8_t>{1, 2, 3, 4}));
        }
    }
}

TEST(SingleValueSlave, AtomicOnAbortSlaveTakesTheResponse)
{
    // The two responses differ on purpose: the atomic goes out as a write and ends with the first
    // one, DecodeAbort, not with the second.
    Wired wired(Slave::Config(Slave::DecodeAbort, Slave::OK));
    const uint32_t operand = 5;
    pv::AtomicRequest request(far_atomic::atomic_add, false, true, &operand, 4);
    pv::UserPayloadBase payload(64, reinterpret_cast<uintptr_t>(&request), 2);
    pv::AccessBuffer buffer = bytes(nullptr, 0);
    buffer.userPayload = &payload;
    wired.write(0x0, buffer, ofKind(2));
    EXPECT_EQ(request.rawStatus(), pv::ResponseStatus::DECODEABORT);
}

TEST(SingleValueSlave, WriteAskingForDirectAccessGetsReadOnlyGrant)
{
    Slave::Config config = Slave::Config::init(Slave::OK);
    config.offerDirectAccess = true;
    Wired wired(config);
    uint8_t data[4] = {};
    pv::AccessBuffer buffer = bytes(data, 4);
    // Asks for a host pointer along with the write.
    buffer.hostRangeFlag = 1;
    uint8_t other = 0;
    // Starts hostWrite at a valid address, so the null found afterwards must come from the slave.
    buffer.hostWrite = &other;
    EXPECT_EQ(wired.write(0x5008, buffer, ofKind(0)).status, pv::ResponseStatus::OK);
    // The pointer is to the start of the page and not to the byte at 0x5008, to match the granted
    // range 0x5000 to 0x5FFF.
    EXPECT_EQ(buffer.hostRead, wired.slave->page());
    EXPECT_EQ(buffer.hostWrite, nullptr);
    EXPECT_EQ(buffer.hostRange(), Range(0x5000, 0x5FFF));
    EXPECT_EQ(buffer.readResponse, 1);
    EXPECT_EQ(buffer.writeResponse, 0);
}

TEST(SingleValueSlave, SecondReadInThePageReachesHandle)
{
    Wired wired(Slave::Config(std::vector<uint8_t>{7}, Slave::OK));
    Slave* slave = wired.slave.get();
    // The test ends its use of the channel with release() and does not delete it.
    pv::Channel<pv::AccessRead>* channel = new pv::Channel<pv::AccessRead>();
    channel->prepareForReuse(pv::TransactionAttributes(), nullptr);
    uint8_t byte = 0;
    pv::AccessBuffer buffer = bytes(&byte, 1);
    {
        pv::DownstreamRequest<pv::AccessRead> request(0x3123, &buffer, channel);
        EXPECT_EQ(wired.master.doReadAccess(&request).status, pv::ResponseStatus::OK);
    }
    EXPECT_EQ(byte, 7);
    // The first read, at 0x3123, leaves the channel covering its whole page, so 0x3456 below falls
    // inside it.
    EXPECT_EQ(channel->upstreamRange(), Range(0x3000, 0x3FFF));
    ASSERT_EQ(channel->handlerCount(), 1u);
    // Compared as Handler pointers, since a base class part may lie at another address than the
    // slave object itself.
    EXPECT_EQ(channel->handlerAt(0), static_cast<pv::Channel<pv::AccessRead>::Handler*>(slave));
    // Cleared so that the 7 checked below can only come from the second read.
    byte = 0;
    pv::AccessBuffer again = bytes(&byte, 1);
    {
        pv::DownstreamRequest<pv::AccessRead> request(0x3456, &again, channel);
        // Goes straight to the channel, past the master port, and must reach the slave as the
        // registered handler.
        EXPECT_EQ(channel->handleRequest(request, false).status, pv::ResponseStatus::OK);
    }
    EXPECT_EQ(byte, 7);
    channel->release();
}

// Reads past the page end continue with the next page's bytes: the
// pattern repeats every page.
TEST(SingleValueSlave, ReadsAtThePageEndWrap)
{
    std::vector<uint8_t> pattern(4096);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<uint8_t>(i * 7 + 1);
    Wired wired(Slave::Config(pattern, Slave::OK));
    // From 0xFFE, 6000 bytes run to 4094 + 6000 = 10094 and so cross two page ends, at 4096 and
    // 8192.
    uint8_t data[6000] = {};
    pv::AccessBuffer buffer = bytes(data, sizeof data);
    EXPECT_EQ(wired.read(0xFFE, buffer, ofKind(0)).status, pv::ResponseStatus::OK);
    for (size_t i = 0; i < sizeof data; ++i)
        ASSERT_EQ(data[i], pattern[(0xFFE + i) % 4096]) << i;

    pv::MetaDataRequest request(2, nullptr);
    pv::UserPayloadBase payload(64, reinterpret_cast<uintptr_t>(&request), 2);
    pv::AccessBuffer meta = bytes(nullptr, 0);
    meta.userPayload = &payload;
    // 0x7FF0 lies at 0xFF0 in its page: 16 of the 64 bytes come from the page end and the other 48
    // from its start.
    EXPECT_EQ(wired.read(0x7FF0, meta, ofKind(3)).status, pv::ResponseStatus::WONTPREFETCH);
    EXPECT_EQ(request.status().status, pv::ResponseStatus::OK);
    for (size_t i = 0; i < 64; ++i)
        ASSERT_EQ(request.metadata()[i], pattern[(0xFF0 + i) % 4096]) << i;
}

TEST(SingleValueSlave, MetadataWritesAndUnknownKinds)
{
    Wired wired(Slave::Config::init(Slave::OK));
    pv::MetaDataRequest clearing(1, nullptr);
    // Set to a nonzero word first, so that the 0 afterwards shows that the slave cleared it.
    clearing.word = 0x1234;
    pv::UserPayloadBase payload(64, reinterpret_cast<uintptr_t>(&clearing), 2);
    pv::AccessBuffer buffer = bytes(nullptr, 0);
    buffer.userPayload = &payload;
    EXPECT_EQ(wired.write(0x40, buffer, ofKind(3)).status, pv::ResponseStatus::WONTPREFETCH);
    EXPECT_EQ(clearing.word, 0u);
    EXPECT_EQ(clearing.serviced, 1);

    uint8_t data[2] = {5, 5};
    uint8_t statuses[2] = {};
    pv::AccessBuffer odd = bytes(data, 2, statuses);
    // A kind the slave does not know is answered with WONTPREFETCH, in the result and in the beat
    // statuses, and the data bytes stay as they were.
    EXPECT_EQ(wired.read(0x40, odd, ofKind(7)).status, pv::ResponseStatus::WONTPREFETCH);
    EXPECT_EQ(statuses[1], pv::ResponseStatus::WONTPREFETCH);
    EXPECT_EQ(data[0], 5);
}

} // namespace
