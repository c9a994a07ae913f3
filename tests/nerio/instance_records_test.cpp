#include "nerio/records/attribute_info.h"
#include "nerio/records/cpp_interface_pointer.h"
#include "nerio/records/disassembly_mode.h"
#include "nerio/records/function_info.h"
#include "nerio/records/instance_info.h"
#include "nerio/records/memory_space_info.h"
#include "nerio/records/ping_result.h"
#include "nerio/records/simulation_time_object.h"
#include "nerio/records/table_info.h"

#include "tests/nerio/record_test_support.h"

#include <functional>

using namespace nerio::r0main;
using namespace nerio::r0main::record_test;

namespace {

TEST(InstanceRecordsTest, WrittenWhen)
{
    const struct {
        const char* what;
        std::function<std::string()> write;
        const char* text;
    } cases[] = {
        {"a memory space with only id and name",
         [] {
             MemorySpaceInfo m;
             m.spaceId = 2;
             m.name = "Memory";
             return written(m);
         },
         "{\"spaceId\":2,\"name\":\"Memory\"}"},
        {"every member of a memory space",
         [] {
             MemorySpaceInfo m;
             m.name = "M";
             m.description = "d";
             m.minAddr = 16;
             m.maxAddr = 255;
             m.canonicalMsn = 4096;
             m.endianness = "little";
             m.attrib["secure"].type = "bool";
             m.attribDefaults["secure"].setBool(false);
             m.supportedByteWidths = 0xF;
             return written(m);
         },
         "{\"spaceId\":0,\"name\":\"M\",\"description\":\"d\",\"minAddr\":16,\"maxAddr\":255,\"canonicalMsn\":4096,"
         "\"endianness\":\"little\",\"attrib\":{\"secure\":{\"type\":\"bool\"}},\"attribDefaults\":{\"secure\":false},"
         "\"supportedByteWidths\":15}"},
        {"an attribute with only its type",
         [] {
             AttributeInfo a;
             a.type = "uint";
             return written(a);
         },
         "{\"type\":\"uint\"}"},
        {"every member of an attribute",
         [] {
             AttributeInfo a;
             a.type = "uint";
             a.description = "d";
             a.enums.resize(1);
             a.optional = true;
             a.defval.setU64(3);
             return written(a);
         },
         "{\"type\":\"uint\",\"description\":\"d\",\"enums\":[{\"value\":null}],\"optional\":true,\"defval\":3}"},
        {"a function always has args and retval",
         [] {
             FunctionInfo f;
             f.description = "Ping.";
             return written(f);
         },
         "{\"description\":\"Ping.\",\"args\":{},\"retval\":{\"type\":\"\"}}"},
        {"arguments in key order",
         [] {
             FunctionInfo f;
             f.args["z"].type = "uint";
             f.args["a"].type = "string";
             f.retval.type = "bool";
             return written(f);
         },
         "{\"description\":\"\",\"args\":{\"a\":{\"type\":\"string\"},\"z\":{\"type\":\"uint\"}},\"retval\":{\"type\":"
         "\"bool\"}}"},
        {"a ping result with nothing given", [] { return written(PingResult()); }, "{}"},
        {"a ping result with everything",
         [] {
             PingResult p;
             p.payload.setString("x");
             p.seqNr = 1;
             p.recursive = 0;
             p.numCallsOk = 2;
             p.errors = {3};
             return written(p);
         },
         "{\"payload\":\"x\",\"seqNr\":1,\"recursive\":0,\"numCallsOk\":2,\"errors\":[3]}"},
        {"simulation time", [] { return written(SimulationTimeObject{10, 1000, true}); },
         "{\"ticks\":10,\"tickHz\":1000,\"running\":true}"},
        {"an instance",
         [] {
             InstanceInfo i;
             i.instId = 4;
             i.instName = "component.cpu";
             return written(i);
         },
         "{\"instId\":4,\"instName\":\"component.cpu\"}"},
        {"an interface pointer, always complete",
         [] {
             CppInterfacePointer p;
             p.pointer = 1;
             p.typeidName = "N";
             p.sizeOf = 8;
             return written(p);
         },
         "{\"pointer\":1,\"typeidName\":\"N\",\"typeidHashCode\":0,\"sizeof\":8,\"pid\":0}"},
        {"a disassembly mode", [] { return written(DisassemblyMode{"PV64", ""}); },
         "{\"name\":\"PV64\",\"description\":\"\"}"},
        {"a table column: rwMode before the formats",
         [] {
             TableColumnInfo c;
             c.name = "n";
             c.format = "hex";
             c.rwMode = "r";
             c.bitWidth = 8;
             return written(c);
         },
         "{\"name\":\"n\",\"description\":\"\",\"type\":\"\",\"bitWidth\":8,\"rwMode\":\"r\",\"format\":\"hex\"}"},
        {"a table, columns also when empty",
         [] {
             TableInfo t;
             t.name = "TLB";
             t.maxIndex = 63;
             t.formatLong = "L";
             return written(t);
         },
         "{\"name\":\"TLB\",\"description\":\"\",\"tableId\":0,\"columns\":[],\"minIndex\":0,\"maxIndex\":63,"
         "\"formatLong\":\"L\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.write(), c.text) << c.what;
}

TEST(InstanceRecordsTest, ReadDefaults)
{
    const MemorySpaceInfo m = readFrom<MemorySpaceInfo>("{spaceId:1,name:'M'}");
    EXPECT_EQ(m.minAddr, 0u);
    EXPECT_EQ(m.maxAddr, kNone);
    EXPECT_EQ(m.canonicalMsn, kNone);
    EXPECT_EQ(m.supportedByteWidths, kNone);
    EXPECT_EQ(written(m), "{\"spaceId\":1,\"name\":\"M\"}");

    const AttributeInfo a = readFrom<AttributeInfo>("{type:'bool'}");
    EXPECT_FALSE(a.optional);
    EXPECT_EQ(a.defval.getType(), NerioValueType::Null);

    // "errors" of the registry's function texts is skipped.
    const FunctionInfo f = readFrom<FunctionInfo>("{description:'d',args:{},retval:{type:'bool'},errors:['E_x']}");
    EXPECT_TRUE(f.args.empty());
    EXPECT_EQ(f.retval.type, "bool");

    const PingResult p = readFrom<PingResult>("{}");
    EXPECT_EQ(p.seqNr, kNone);
    EXPECT_EQ(p.recursive, kNone);
    EXPECT_EQ(p.numCallsOk, kNone);
    EXPECT_EQ(written(p), "{}");

    EXPECT_TRUE(readFrom<SimulationTimeObject>("{ticks:1,tickHz:2,running:1}").running);
    EXPECT_FALSE(readFrom<SimulationTimeObject>("{running:false,tickHz:2,ticks:1}").running);

    std::vector<InstanceInfo> list(4);
    list = readInto(list, "[{instId:0,instName:'framework.GlobalInstance'},"
                          "{instId:5,instName:'component.cpu',properties:{executesSoftware:true}}]");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].properties.empty());
    EXPECT_TRUE(list[1].properties.at("executesSoftware").getAsBool());
}

TEST(InstanceRecordsTest, AttributeMaps)
{
    const auto map = readFrom<std::map<std::string, AttributeInfo>>(
        "{b:{type:'uint'},a:{type:'bool'},b:{type:'string'}}");
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("b").type, "string");
    // A value of the wrong kind names the entry.
    expectFailure(failureOf<std::map<std::string, AttributeInfo>>("{a:{type:'bool'},opt:7}"), "NerioErrorTypeMismatch",
                  "Expected object.", "{name:\"opt\"}");
    expectFailure(failureOf<std::map<std::string, AttributeInfo>>("{opt:{type:1}}"), "NerioErrorTypeMismatch",
                  "Value is not a string.", "{name:\"opt\"}");
}

TEST(InstanceRecordsTest, ReadFailures)
{
    expectFailure(failureOf<FunctionInfo>("{description:'d',args:{}}"), "NerioErrorUnknownMember",
                  "Unknown object member.", "{name:\"retval\"}");
    expectFailure(failureOf<SimulationTimeObject>("{ticks:1,tickHz:2,running:2}"), "NerioErrorTypeMismatch",
                  "Cannot convert value to bool.", "{name:\"running\"}");
    expectFailure(failureOf<InstanceInfo>("{instName:'x'}"), "NerioErrorUnknownMember", "Unknown object member.",
                  "{name:\"instId\"}");
    expectFailure(failureOf<MemorySpaceInfo>("{spaceId:1,name:'M',attrib:{x:{}}}"), "NerioErrorUnknownMember",
                  "Unknown object member.", "{name:\"type\"}");
}

} // namespace
