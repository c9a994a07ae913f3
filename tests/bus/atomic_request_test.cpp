// Far atomic operations, their text form, metadata requests and trace
// sources, and register reads completed with a value.

#include "bus/access_buffer.h"
#include "bus/atomic_request.h"
#include "bus/meta_data.h"
#include "bus/meta_data_request.h"
#include "bus/read_transaction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using far_atomic::far_atomic_op_t;
typedef std::vector<uint8_t> Bytes;

std::string text(const pv::AtomicRequest& request)
{
    std::ostringstream out;
    out << request;
    return out.str();
}

TEST(AtomicRequest, OperationSizeAndByteOrderTable)
{
    struct Case {
        far_atomic_op_t operation;
        bool bigEndian;
        Bytes operand;
        Bytes memory;
        uint32_t status;
        Bytes after;
    } const cases[] = {
        {far_atomic::atomic_add, true, {0x00, 0x01}, {0xFF, 0xFF}, 1, {0x00, 0x00}},
        {far_atomic::atomic_add, false, {0x00, 0x01}, {0xFF, 0xFF}, 1, {0xFF, 0x00}},
        {far_atomic::atomic_signed_max, true, {0x00, 0x05}, {0xFF, 0xFF}, 1, {0x00, 0x05}},
        {far_atomic::atomic_unsigned_max, true, {0x00, 0x05}, {0xFF, 0xFF}, 1, {0xFF, 0xFF}},
        {far_atomic::atomic_signed_min, false, {0x05, 0x00}, {0xFF, 0xFF}, 1, {0xFF, 0xFF}},
        {far_atomic::atomic_unsigned_min, false, {0x05, 0x00}, {0xFF, 0xFF}, 1, {0x05, 0x00}},
        {far_atomic::atomic_add, false, {0x01}, {0xFF}, 1, {0x00}},
        {far_atomic::atomic_add, false, {1, 0, 0, 0, 0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 1,
         {0, 0, 0, 0, 1, 0, 0, 0}},
        {far_atomic::atomic_bit_clear, false, {0x0F, 0xF0}, {0xFF, 0xFF}, 1, {0xF0, 0x0F}},
        {far_atomic::atomic_exclusive_or, false, {0xFF, 0x00, 0xFF, 0x00}, {0x0F, 0x0F, 0x0F, 0x0F}, 1,
         {0xF0, 0x0F, 0xF0, 0x0F}},
        {far_atomic::atomic_bit_set, true, {0x01, 0x00}, {0x00, 0x02}, 1, {0x01, 0x02}},
        {far_atomic::atomic_swap, false, {0xAA, 0xBB, 0xCC, 0xDD}, {1, 2, 3, 4}, 1, {0xAA, 0xBB, 0xCC, 0xDD}},
        {far_atomic::atomic_compare_and_swap, false, {1, 2, 3, 4, 9, 9, 9, 9}, {1, 2, 3, 4}, 1, {9, 9, 9, 9}},
        {far_atomic::atomic_compare_and_swap, false, {1, 2, 3, 5, 9, 9, 9, 9}, {1, 2, 3, 4}, 1, {1, 2, 3, 4}},
        {far_atomic::atomic_metadata_op, false, {0}, {7}, 1, {7}},
        {far_atomic::atomic_add, false, Bytes(16, 1), Bytes(16, 2), 2, Bytes(16, 2)},
        {far_atomic::atomic_bit_set, true, Bytes(16, 0x10), Bytes(16, 0x01), 1, Bytes(16, 0x11)},
        {far_atomic::atomic_swap, false, Bytes(16, 0x33), Bytes(16, 0), 1, Bytes(16, 0x33)},
        {far_atomic::atomic_add, false, {1, 1, 1}, {5, 5, 5}, 2, {5, 5, 5}},
        {static_cast<far_atomic_op_t>(12), false, {1}, {5}, 2, {5}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        pv::AtomicRequest request(c.operation, c.bigEndian, false, c.operand.data(),
                                  static_cast<uint8_t>(c.memory.size()));
        Bytes memory = c.memory;
        EXPECT_EQ(request.apply(memory.data()).status, c.status);
        EXPECT_EQ(memory, c.after);
        EXPECT_EQ(request.status().status, c.status);
    }
}

TEST(AtomicRequest, CompareAndSwapOfSixteenBytes)
{
    Bytes operand(32, 0);
    for (int i = 0; i < 16; ++i) {
        operand[i] = static_cast<uint8_t>(i);
        operand[16 + i] = 0xEE;
    }
    Bytes memory(operand.begin(), operand.begin() + 16);
    pv::AtomicRequest request(far_atomic::atomic_compare_and_swap, false, false, operand.data(), 16);
    EXPECT_TRUE(request.isWellFormed());
    EXPECT_EQ(request.apply(memory.data()).status, 1u);
    EXPECT_EQ(memory, Bytes(16, 0xEE));
    EXPECT_TRUE(request.priorValueCaptured());
    EXPECT_EQ(request.priorValue()[15], 15);
}

TEST(AtomicRequest, ConstructionRules)
{
    const uint8_t operand[32] = {1};
    const uint8_t& one = operand[0];
    pv::AtomicRequest bitSet(far_atomic::atomic_bit_set, true, false, operand, 16);
    EXPECT_FALSE(bitSet.bigEndian()); // byte order does not matter for it
    pv::AtomicRequest swap(far_atomic::atomic_swap, false, false, &one, 1);
    EXPECT_TRUE(swap.returnsPriorValue());
    pv::AtomicRequest add(far_atomic::atomic_add, true, false, &one, 1);
    EXPECT_TRUE(add.bigEndian());
    EXPECT_FALSE(add.returnsPriorValue());
    pv::AtomicRequest huge(far_atomic::atomic_swap, false, false, operand, 17);
    EXPECT_FALSE(huge.isWellFormed());
    EXPECT_EQ(huge.status().status, 2u); // never answered reads as ABORT
    for (int code = 0; code < 20; ++code)
        EXPECT_EQ(pv::AtomicRequest::usesByteOrder(static_cast<far_atomic_op_t>(code)),
                  code == 0 || (code >= 4 && code <= 7))
            << code;
}

TEST(AtomicRequest, WellFormedSizesTable)
{
    struct Case {
        far_atomic_op_t operation;
        std::vector<int> sizes;
    } const cases[] = {
        {far_atomic::atomic_add, {1, 2, 4, 8}},
        {far_atomic::atomic_bit_clear, {1, 2, 4, 8, 16}},
        {far_atomic::atomic_unsigned_min, {1, 2, 4, 8}},
        {far_atomic::atomic_compare_and_swap, {1, 2, 4, 8, 16}},
        {far_atomic::atomic_metadata_op, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {static_cast<far_atomic_op_t>(10), {}},
        {static_cast<far_atomic_op_t>(17), {}},
    };
    for (const Case& c : cases) {
        std::vector<int> sizes;
        for (int size = 0; size <= 32; ++size)
            if (pv::AtomicRequest(c.operation, false, false, nullptr, static_cast<uint8_t>(size)).isWellFormed())
                sizes.push_back(size);
        EXPECT_EQ(sizes, c.sizes) << int(c.operation);
    }
}

TEST(AtomicRequest, TextForms)
{
    const uint8_t addOne[4] = {1, 0, 0, 0};
    pv::AtomicRequest add(far_atomic::atomic_add, false, false, addOne, 4);
    EXPECT_EQ(text(add), "atomic_add-le- 01 00 00 00-service-not-found");

    const uint8_t set[16] = {0xFF};
    pv::AtomicRequest bitSet(far_atomic::atomic_bit_set, true, false, set, 16);
    EXPECT_EQ(text(bitSet).find("-be"), std::string::npos);
    EXPECT_EQ(text(bitSet).find("-le"), std::string::npos);

    pv::AtomicRequest wide(far_atomic::atomic_add, true, false, set, 16);
    EXPECT_EQ(text(wide), "atomic_add-be-NOT-WELL-FORMED-byte_size:16");

    const uint8_t cas[4] = {1, 2, 3, 4};
    pv::AtomicRequest compare(far_atomic::atomic_compare_and_swap, false, false, cas, 2);
    uint8_t memory[2] = {9, 9};
    compare.apply(memory);
    compare.setServiced();
    EXPECT_EQ(text(compare), "atomic_compare_and_swap-[cmp: 01 02 repl: 03 04]- 09 09-OK");

    pv::AtomicRequest prior(far_atomic::atomic_unsigned_max, true, true, cas, 1);
    EXPECT_EQ(text(prior), "atomic_unsigned_max-be- 01-returns-prior-value-service-not-found");
    prior.setStatus(6);
    prior.setServiced();
    EXPECT_EQ(text(prior), "atomic_unsigned_max-be- 01-returns-prior-value-DECERR");

    pv::AtomicRequest metadata(far_atomic::atomic_metadata_op, false, false, cas, 1);
    EXPECT_EQ(text(metadata), "atomic_metadata_op-service-not-found");
    pv::AtomicRequest unknown(static_cast<far_atomic_op_t>(11), false, false, cas, 1);
    EXPECT_EQ(text(unknown), "<unknown>-NOT-WELL-FORMED-byte_size:1");
}

TEST(AtomicRequest, CompleteAsReadCapturesAndAnswersOK)
{
    const uint8_t operand[4] = {1, 2, 3, 4};
    const uint8_t memory[4] = {5, 6, 7, 8};
    pv::AtomicRequest swap(far_atomic::atomic_swap, false, false, operand, 4);
    swap.completeAsRead(memory);
    EXPECT_TRUE(swap.priorValueCaptured());
    EXPECT_EQ(Bytes(swap.priorValue(), swap.priorValue() + 4), Bytes(memory, memory + 4));
    EXPECT_EQ(swap.status().status, 1u);
    pv::AtomicRequest odd(far_atomic::atomic_swap, false, false, operand, 3);
    odd.completeAsRead(memory);
    EXPECT_FALSE(odd.priorValueCaptured());
    EXPECT_EQ(odd.status().status, 1u);
}

TEST(MetaDataRequest, ServiceOfTheThreeOperations)
{
    uint8_t carried[64];
    for (int i = 0; i < 64; ++i)
        carried[i] = static_cast<uint8_t>(i);
    struct Case {
        uint8_t operation;
        uint32_t status;
        bool targetWritten;
        bool requestFilled;
    } const cases[] = {{0, 1, true, false}, {1, 1, true, false}, {2, 1, false, true}, {3, 2, false, false}};
    for (const Case& c : cases) {
        uint8_t target[64];
        std::memset(target, 0xAB, sizeof target);
        pv::MetaDataRequest request(c.operation, carried);
        EXPECT_EQ(request.status().status, 2u); // ABORT until answered
        EXPECT_EQ(request.service(target).status, c.status) << int(c.operation);
        EXPECT_EQ(request.status().status, c.status);
        EXPECT_EQ(target[5], c.targetWritten ? 5 : 0xAB) << int(c.operation);
        EXPECT_EQ(request.metadata()[5], c.requestFilled ? 0xAB : (c.operation <= 1 ? 5 : 0)) << int(c.operation);
    }
}

TEST(MetaDataTrace, SourcesAndFields)
{
    pv::MetaData holder;
    EXPECT_STREQ(holder.readTrace.getName(), "");
    holder.readTrace.declareFields();
    holder.writeTrace.declareFields();
    EXPECT_STREQ(holder.readTrace.getName(), "READ_METADATA");
    EXPECT_STREQ(holder.readTrace.getDescription(), "Read metadata from end-point storage");
    EXPECT_STREQ(holder.writeTrace.getName(), "WRITE_METADATA");
    ASSERT_EQ(holder.writeTrace.getFieldCount(), 4);
    EXPECT_STREQ(holder.writeTrace.getField(1)->getName(), "WRITE_OFFSET_IN_ADDRESS");
    EXPECT_STREQ(holder.readTrace.getField(1)->getName(), "READ_OFFSET_IN_ADDRESS");
    EXPECT_STREQ(holder.readTrace.getField(2)->getDescription(), "Size in Bytes");
    EXPECT_EQ(holder.readTrace.getField(0)->getSize(), 8);
    EXPECT_EQ(holder.readTrace.getField(3)->getMaxSize(), 256);
    const uint8_t tags[2] = {1, 2};
    EXPECT_FALSE(holder.readTrace.fire(0x1000, tags, 0, 32, 2)); // nobody listens
}

TEST(ReadTransaction, SetReturnDataTable)
{
    struct Case {
        int width;
        uint64_t value;
        uint64_t address;
        int32_t beatLog2;
        Bytes expected;
    } const cases[] = {
        {16, 0xBBAA, 0x1001, 0, {0xBB}},
        {16, 0xBBAA, 0x1000, 0, {0xAA}},
        {16, 0xBBAA, 0x1000, 1, {0xAA, 0xBB}},
        {32, 0x44332211, 0x1002, 1, {0x33, 0x44}},
        {8, 0x5A, 0x1003, 0, {0x5A}},
        {64, 0x8877665544332211ull, 0x1004, 2, {0x55, 0x66, 0x77, 0x88}},
        // Bytes beyond the value read as zero.
        {32, 0x44332211, 0x1003, 1, {0x44, 0x00}},
        {32, 0x44332211, 0x1000, 3, {0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0}},
        {8, 0x5A, 0x1000, 2, {0x5A, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint8_t data[16];
        std::memset(data, 0xCC, sizeof data);
        pv::AccessBuffer record;
        record.data = data;
        record.accessSize = c.beatLog2;
        pv::ReadTransaction transaction(c.address, &record, nullptr);
        pv::Tx_Result result;
        switch (c.width) {
        case 8: result = transaction.setReturnData8(static_cast<uint8_t>(c.value)); break;
        case 16: result = transaction.setReturnData16(static_cast<uint16_t>(c.value)); break;
        case 32: result = transaction.setReturnData32(static_cast<uint32_t>(c.value)); break;
        default: result = transaction.setReturnData64(c.value); break;
        }
        EXPECT_EQ(result.status, 1u);
        EXPECT_EQ(Bytes(data, data + c.expected.size()), c.expected) << c.width << " " << std::hex << c.address;
        EXPECT_EQ(data[c.expected.size()], 0xCC);
    }
}

} // namespace
