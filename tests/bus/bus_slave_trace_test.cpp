// The bus slave's debug object and its four trace sources: identity,
// order and exact fields, the records the slave writes (with a listener),
// and silence without one.

#include "bus_slave_test_rig.h"

#include "bus/response_status.h"
#include "bus/slave/access_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef pv::ResponseStatus S;
using slavetest::SlaveRig;
using slavetest::TraceListener;

// What one trace field must report. A size of 0 stands for a field without a fixed size, such as
// the operand values of the atomic source.
struct FieldText {
    const char* name;
    const char* description;
    int32_t type;
    uint16_t size;
};

// What one trace source must report, with its fields in the order of their indices.
struct SourceText {
    const char* name;
    const char* description;
    std::vector<FieldText> fields;
};

// The order is that of the members array in the test below, since both are walked with one index.
// Names and descriptions are compared character by character, line breaks and format markers
// included, so a change to a source's text needs the same change here.
const SourceText sources[] = {
    {"ArchMsg.Warning.uninitialized_data_read",
     "Unwritten data read warning for ACCESSMODE_TRACKED_MEMORY.\nDISPLAY At %{PADDR:x}, %{WIDTH:d}bit read contains "
     "uninitialized bytes in position %{MASK:x}",
     {{"PADDR", "Physical address", 0, 8},
      {"WIDTH", "Bit width of access", 0, 1},
      {"MASK", "Set bits indicate uninitialized data in bits [63:0]", 0, 8},
      {"MASK2", "Set bits indicate uninitialized data in bits [127:64]", 0, 8}}},
    {"ArchMsg.Warning.unmonitored_exclusive_access",
     "Exclusive access to address not covered by an exclusive monitor.\nDISPLAY Exclusive %{NS:(|non-}secure "
     "%{DIRECTION:(write to|read from)} physical address %{PADDR:x} not covered by an exclusive monitor",
     {{"PADDR", "Physical address", 0, 8},
      {"NS", "Transaction is Non-Secure", 2, 1},
      {"DIRECTION", "Access direction (read/write)", 3, 4}}},
    {"ATOMIC_SLAVE_ACCESS",
     "Information on the atomic operation at slave side.",
     {{"MASTER", "ID of master which initiated the transaction", 0, 4},
      {"PADDR", "Physical address", 0, 8},
      {"NS", "Transaction is Non-Secure", 2, 1},
      {"OPERATION", "Type of atomic operation", 0, 4},
      {"ACCESS_RESULT", "Result of atomic access", 3, 4},
      {"OPERAND_VALUE", "Incoming operand value provided by core", 0, 0},
      {"COMPARE_VALUE", "Value to be compared with memory by CAS", 0, 0},
      {"LOAD_VALUE", "Value to be loaded from memory as a result of atomic operation", 0, 0},
      {"STORE_VALUE", "Value to be stored to memory as a result of atomic operation", 0, 0}}},
    {"DMI_BUS_SLAVE",
     "Information on DMI memory operations at slave side.",
     {{"DMI_OPERATION", "DMI Operation", 3, 4},
      {"ADDRESS", "Adress of DMI operation", 0, 8},
      {"SIZE", "Size of DMI operation", 0, 4},
      {"STORAGE", "Storage pointer", 0, 8}}},
};

TEST(BusSlaveTrace, FourSourcesWithTheirExactFields)
{
    SlaveRig rig;
    ke::ComponentTrace& trace = rig.slave->debugObject()->getComponentTrace();
    ASSERT_EQ(trace.getTraceSourceCount(), 4u);
    // Registered in member order; the component trace lists by name.
    pv::BusSlave::BusSlave_TUVO& tuvo = *rig.slave->debugObject();
    // Comparing addresses proves that the lookup by name returns the debug object's own members
    // and not other sources with equal names.
    const ke::EventSourceBase* const members[] = {&tuvo.uninitialisedRead, &tuvo.unmonitoredExclusive,
                                                  &tuvo.atomicAccess, &tuvo.dmi};
    for (uint32_t i = 0; i < 4; ++i) {
        const SourceText& want = sources[i];
        ke::EventSourceBase* source = trace.getTraceSourceByName(want.name);
        // Stops the test here, because the following lines dereference the source.
        ASSERT_NE(source, nullptr) << want.name;
        EXPECT_EQ(source, members[i]);
        EXPECT_STREQ(source->getName(), want.name);
        EXPECT_STREQ(source->getDescription(), want.description);
        // A wrong count must end the test before the loop asks for fields by index.
        ASSERT_EQ(source->getFieldCount(), static_cast<int32_t>(want.fields.size())) << want.name;
        for (uint32_t f = 0; f < want.fields.size(); ++f) {
            const ke::KEEventFieldType* field = source->getField(f);
            EXPECT_STREQ(field->getName(), want.fields[f].name);
            EXPECT_STREQ(field->getDescription(), want.fields[f].description);
            EXPECT_EQ(field->getType(), want.fields[f].type) << want.fields[f].name;
            EXPECT_EQ(field->getSize(), want.fields[f].size) << want.fields[f].name;
        }
    }
    const ke::KEEventFieldType* operation = tuvo.dmi.getField(0);
    const char* const names[] = {"CHANNEL_READ_ACCESS_READ", "CHANNEL_READ_ACCESS_WRITE", "CHANNEL_WRITE_ACCESS_READ",
                                 "CHANNEL_WRITE_ACCESS_WRITE", "CLEAR", "SET_STORAGE"};
    // The position in the list is the numeric value in a record: the grant test below expects 5
    // for SET_STORAGE, 0 for CHANNEL_READ_ACCESS_READ and 4 for CLEAR.
    for (uint32_t value = 0; value < 6; ++value)
        EXPECT_STREQ(operation->getEnumName(value), names[value]);
    EXPECT_STREQ(tuvo.unmonitoredExclusive.getField(2)->getEnumName(0), "write");
    EXPECT_STREQ(tuvo.unmonitoredExclusive.getField(2)->getEnumName(1), "read");
    EXPECT_STREQ(tuvo.atomicAccess.getField(4)->getEnumName(2), "WRITE_FAIL");
    // The operand field reports a fixed size of 0, so its upper limit of 16 bytes has to be
    // checked separately.
    EXPECT_EQ(tuvo.atomicAccess.getField(5)->getMaxSize(), 16);
}

TEST(BusSlaveTrace, TheDebugInterfaceIsThePVBusSlaveOfTheSlavesMap)
{
    SlaveRig rig;
    eslapi::TUVOTargetFeatures_t features;
    EXPECT_EQ(rig.slave->debugObject()->TUVOXfaceGetFeatures(&features), eslapi::TUVO_STATUS_OK);
    EXPECT_STREQ(features.targetName, "PVBusSlave");
    ke::Component::TUVOMap map;
    rig.slave->populateTUVOMap(map, "");
    ASSERT_EQ(map.size(), 1u);
    // The map must hold the same interface pointer that the debug object hands out by name; an
    // equal but separate interface would not pass.
    EXPECT_EQ(map.begin()->second, rig.slave->debugObject()->ObtainInterface("eslapi.TUVO2", 0, nullptr));
}

TEST(BusSlaveTrace, WithoutAContextThereIsNoDebugObjectAndAccessesStillWork)
{
    // The third argument makes the rig pass a null context to the slave.
    SlaveRig rig(0x10000, 3, false);
    EXPECT_EQ(rig.slave->debugObject(), nullptr);
    ke::Component::TUVOMap map;
    rig.slave->populateTUVOMap(map, "");
    EXPECT_TRUE(map.empty());
    rig.control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    pv::slave_config_t options;
    // Tracking is switched on so that the reads below meet the situations the two warning sources
    // describe, an unmonitored exclusive access and a read of unwritten data, while there is no
    // debug object to report to.
    options.track_uninitialised = true;
    rig.control.configure(&options);
    uint32_t word = 0;
    pv::AccessBuffer r;
    r.data = reinterpret_cast<uint8_t*>(&word);
    r.setBeatSize(4);
    pv::TransactionAttributes exclusive;
    exclusive.setExclusive(true);
    // The exclusive read is refused by its status alone, and the plain read after it still
    // succeeds on the same record.
    EXPECT_EQ(rig.read(0x10, r, exclusive).status, uint32_t(S::EXCLUSIVEABORT));
    EXPECT_EQ(rig.read(0x10, r, pv::TransactionAttributes()).status, uint32_t(S::OK));
}

TEST(BusSlaveTrace, TheDmiSequenceOfAGrantAndItsRevocation)
{
    SlaveRig rig;
    // The listener is attached before access is opened, yet the expected list starts with the
    // read. Opening a range that has no pages yet must therefore write no record.
    TraceListener dmi(rig.slave->debugObject()->dmi);
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    uint32_t word = 0;
    pv::AccessBuffer r;
    r.data = reinterpret_cast<uint8_t*>(&word);
    r.setBeatSize(4);
    r.hostRangeFlag = 1;
    EXPECT_EQ(rig.read(0x3010, r, pv::TransactionAttributes()).status, uint32_t(S::OK));
    // Nothing has been written to the page, so it still borrows the fill page, and that is the
    // host address the read channel must receive.
    const uint64_t fill = reinterpret_cast<uintptr_t>(rig.slave->fillPage().readPointer(0));
    // Each row is operation, address, size, storage. The first record carries the page base
    // 0x3000, while the second keeps the address of the access, 0x3010.
    const std::vector<std::vector<uint64_t>> granted = {
        {5, 0x3000, 0x1000, 0x3000}, // no provided storage: bus address + offset 0
        {0, 0x3010, 0x1000, fill},   // the read channel gets the fill page
    };
    EXPECT_EQ(dmi.records, granted);
    // Drops the grant's records so that the next comparison sees just what the revocation writes.
    dmi.records.clear();
    // The end address is exclusive: 0x3000 to 0x4000 is reported as size 0x1000. Changing the read
    // side alone is enough to cause the CLEAR, which comes once for the page and with a storage
    // value of 0.
    rig.control.setAccess(0x3000, 0x4000, pv::ACCESSTYPE_READ, pv::ACCESSMODE_ABORT);
    EXPECT_EQ(dmi.records, (std::vector<std::vector<uint64_t>>{{4, 0x3000, 0x1000, 0}}));
}

TEST(BusSlaveTrace, UninitialisedMasksOfASixteenByteRead)
{
    SlaveRig rig;
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    pv::slave_config_t options;
    options.track_uninitialised = true;
    rig.control.configure(&options);
    TraceListener unwritten(rig.slave->debugObject()->uninitialisedRead);
    // Writes bytes 0x100 to 0x10F one at a time and leaves out bytes 1 and 9, so each 8-byte half
    // of the later read has exactly one unwritten byte.
    for (uint64_t byte = 0; byte < 16; ++byte) {
        if (byte == 1 || byte == 9)
            continue;
        uint8_t value = 0;
        pv::AccessBuffer w;
        w.data = &value;
        // One-byte writes matter here: a wider beat would also mark the neighbours that have to
        // stay unwritten.
        w.setBeatSize(1);
        rig.write(0x100 + byte, w, pv::TransactionAttributes());
    }
    uint8_t data[16] = {};
    pv::AccessBuffer r;
    r.data = data;
    r.setBeatSize(16);
    rig.read(0x100, r, pv::TransactionAttributes());
    // The two halves must share one record, and the check has to stop the test before the first
    // record is indexed.
    ASSERT_EQ(unwritten.records.size(), 1u);
    // Each unwritten byte sets eight mask bits. Byte 1 covers bits 8 to 15 of the low mask, giving
    // 0xFF00; byte 9 is byte 1 of the upper half, so the second mask has the same value. The width
    // is 16 * 8 = 128 bits.
    EXPECT_EQ(unwritten.records[0], (std::vector<uint64_t>{0x100, 128, 0xFF00, 0xFF00}));
}

TEST(BusSlaveTrace, NothingIsWrittenWithoutAConsumer)
{
    SlaveRig rig;
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    pv::slave_config_t options;
    options.track_uninitialised = true;
    options.enable_atomic_ops = true;
    rig.control.configure(&options);
    uint32_t word = 0;
    pv::AccessBuffer r;
    r.data = reinterpret_cast<uint8_t*>(&word);
    r.setBeatSize(4);
    // This word was never written, so with tracking on and a listener attached it would be
    // reported as uninitialised.
    rig.read(0x10, r, pv::TransactionAttributes());
    pv::TransactionAttributes exclusive;
    exclusive.setExclusive(true);
    rig.write(0x10, r, exclusive);
    // Changes the mode of a range that has just been read and written, a step at which granted
    // memory may have to be taken back.
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_DEVICE);
    ke::ComponentTrace& trace = rig.slave->debugObject()->getComponentTrace();
    for (uint32_t i = 0; i < trace.getTraceSourceCount(); ++i) {
        EXPECT_FALSE(trace.getTraceSource(i)->isActive());
        // The hit counter must stay at zero too, so a source without a listener is not even
        // counted as hit.
        EXPECT_EQ(trace.getTraceSource(i)->getHitCount(), 0u) << trace.getTraceSource(i)->getName();
    }
}

} // namespace
