// Object forms of the instance, memory-space, function, ping, time,
// interface-pointer, disassembly-mode and table records.
#include "nerio/records/attribute_info.h"
#include "nerio/records/cpp_interface_pointer.h"
#include "nerio/records/disassembly_mode.h"
#include "nerio/records/function_info.h"
#include "nerio/records/instance_info.h"
#include "nerio/records/memory_space_info.h"
#include "nerio/records/ping_result.h"
#include "nerio/records/record_object_form.h"
#include "nerio/records/simulation_time_object.h"
#include "nerio/records/table_column_info.h"
#include "nerio/records/table_info.h"

namespace nerio {
namespace r0main {

using namespace record_form;

namespace {

const ObjectForm<InstanceInfo>& instanceInfoForm()
{
    static const ObjectForm<InstanceInfo> form = {
        mandatory<&InstanceInfo::instId>("instId"),
        mandatory<&InstanceInfo::instName>("instName"),
        optional<&InstanceInfo::properties>("properties"),
    };
    return form;
}

const ObjectForm<MemorySpaceInfo>& memorySpaceInfoForm()
{
    static const ObjectForm<MemorySpaceInfo> form = {
        mandatory<&MemorySpaceInfo::spaceId>("spaceId"),
        mandatory<&MemorySpaceInfo::name>("name"),
        optional<&MemorySpaceInfo::description>("description"),
        optional<&MemorySpaceInfo::minAddr>("minAddr"),
        optional<&MemorySpaceInfo::maxAddr>("maxAddr"),
        optional<&MemorySpaceInfo::canonicalMsn>("canonicalMsn"),
        optional<&MemorySpaceInfo::endianness>("endianness"),
        optional<&MemorySpaceInfo::attrib>("attrib"),
        optional<&MemorySpaceInfo::attribDefaults>("attribDefaults"),
        optional<&MemorySpaceInfo::supportedByteWidths>("supportedByteWidths"),
    };
    return form;
}

const ObjectForm<AttributeInfo>& attributeInfoForm()
{
    static const ObjectForm<AttributeInfo> form = {
        mandatory<&AttributeInfo::type>("type"),
        optional<&AttributeInfo::description>("description"),
        optional<&AttributeInfo::enums>("enums"),
        optional<&AttributeInfo::optional>("optional"),
        optional<&AttributeInfo::defval>("defval"),
    };
    return form;
}

// The function registry's texts also carry "errors", which is skipped.
const ObjectForm<FunctionInfo>& functionInfoForm()
{
    static const ObjectForm<FunctionInfo> form = {
        mandatory<&FunctionInfo::description>("description"),
        mandatory<&FunctionInfo::args>("args"),
        mandatory<&FunctionInfo::retval>("retval"),
    };
    return form;
}

const ObjectForm<PingResult>& pingResultForm()
{
    static const ObjectForm<PingResult> form = {
        optional<&PingResult::payload>("payload"),
        optional<&PingResult::seqNr>("seqNr"),
        optional<&PingResult::recursive>("recursive"),
        optional<&PingResult::numCallsOk>("numCallsOk"),
        optional<&PingResult::errors>("errors"),
    };
    return form;
}

const ObjectForm<SimulationTimeObject>& simulationTimeObjectForm()
{
    static const ObjectForm<SimulationTimeObject> form = {
        mandatory<&SimulationTimeObject::ticks>("ticks"),
        mandatory<&SimulationTimeObject::tickHz>("tickHz"),
        mandatory<&SimulationTimeObject::running>("running"),
    };
    return form;
}

const ObjectForm<CppInterfacePointer>& cppInterfacePointerForm()
{
    static const ObjectForm<CppInterfacePointer> form = {
        mandatory<&CppInterfacePointer::pointer>("pointer"),
        mandatory<&CppInterfacePointer::typeidName>("typeidName"),
        mandatory<&CppInterfacePointer::typeidHashCode>("typeidHashCode"),
        mandatory<&CppInterfacePointer::sizeOf>("sizeof"),
        mandatory<&CppInterfacePointer::pid>("pid"),
    };
    return form;
}

const ObjectForm<DisassemblyMode>& disassemblyModeForm()
{
    static const ObjectForm<DisassemblyMode> form = {
        mandatory<&DisassemblyMode::name>("name"),
        mandatory<&DisassemblyMode::description>("description"),
    };
    return form;
}

// The member order differs from the field order.
const ObjectForm<TableColumnInfo>& tableColumnInfoForm()
{
    static const ObjectForm<TableColumnInfo> form = {
        mandatory<&TableColumnInfo::name>("name"),
        mandatory<&TableColumnInfo::description>("description"),
        mandatory<&TableColumnInfo::type>("type"),
        mandatory<&TableColumnInfo::bitWidth>("bitWidth"),
        optional<&TableColumnInfo::rwMode>("rwMode"),
        optional<&TableColumnInfo::format>("format"),
        optional<&TableColumnInfo::formatShort>("formatShort"),
        optional<&TableColumnInfo::formatLong>("formatLong"),
    };
    return form;
}

const ObjectForm<TableInfo>& tableInfoForm()
{
    static const ObjectForm<TableInfo> form = {
        mandatory<&TableInfo::name>("name"),
        mandatory<&TableInfo::description>("description"),
        mandatory<&TableInfo::tableId>("tableId"),
        mandatory<&TableInfo::columns>("columns"),
        mandatory<&TableInfo::minIndex>("minIndex"),
        mandatory<&TableInfo::maxIndex>("maxIndex"),
        optional<&TableInfo::indexFormatHint>("indexFormatHint"),
        optional<&TableInfo::formatShort>("formatShort"),
        optional<&TableInfo::formatLong>("formatLong"),
    };
    return form;
}

} // namespace

void NerioU64JsonReader::readInstanceInfo(InstanceInfo& out) { instanceInfoForm().read(*this, out); }
void NerioU64JsonReader::readInstanceInfoList(std::vector<InstanceInfo>& out) { readArray(*this, out); }
void NerioU64JsonReader::readMemorySpaceInfo(MemorySpaceInfo& out) { memorySpaceInfoForm().read(*this, out); }
void NerioU64JsonReader::readMemorySpaceInfoArray(std::vector<MemorySpaceInfo>& out) { readArray(*this, out); }
void NerioU64JsonReader::readAttributeInfo(AttributeInfo& out) { attributeInfoForm().read(*this, out); }
void NerioU64JsonReader::readAttributeInfoMap(std::map<std::string, AttributeInfo>& out) { readMap(*this, out); }
void NerioU64JsonReader::readFunctionInfo(FunctionInfo& out) { functionInfoForm().read(*this, out); }
void NerioU64JsonReader::readFunctionInfoMap(std::map<std::string, FunctionInfo>& out) { readMap(*this, out); }
void NerioU64JsonReader::readPingResult(PingResult& out) { pingResultForm().read(*this, out); }
void NerioU64JsonReader::readSimulationTimeObject(SimulationTimeObject& out)
{
    simulationTimeObjectForm().read(*this, out);
}

void NerioU64JsonWriter::writeInstanceInfo(const InstanceInfo& record) { instanceInfoForm().write(*this, record); }
void NerioU64JsonWriter::writeInstanceInfoList(const std::vector<InstanceInfo>& list) { writeArray(*this, list); }
void NerioU64JsonWriter::writeMemorySpaceInfo(const MemorySpaceInfo& record)
{
    memorySpaceInfoForm().write(*this, record);
}
void NerioU64JsonWriter::writeMemorySpaceInfoArray(const std::vector<MemorySpaceInfo>& list)
{
    writeArray(*this, list);
}
void NerioU64JsonWriter::writeAttributeInfo(const AttributeInfo& record) { attributeInfoForm().write(*this, record); }
void NerioU64JsonWriter::writeAttributeInfoMap(const std::map<std::string, AttributeInfo>& map)
{
    writeMap(*this, map);
}
void NerioU64JsonWriter::writeFunctionInfo(const FunctionInfo& record) { functionInfoForm().write(*this, record); }
void NerioU64JsonWriter::writePingResult(const PingResult& record) { pingResultForm().write(*this, record); }
void NerioU64JsonWriter::writeSimulationTimeObject(const SimulationTimeObject& record)
{
    simulationTimeObjectForm().write(*this, record);
}
void NerioU64JsonWriter::writeCppInterfacePointer(const CppInterfacePointer& record)
{
    cppInterfacePointerForm().write(*this, record);
}
void NerioU64JsonWriter::writeDisassemblyMode(const DisassemblyMode& record)
{
    disassemblyModeForm().write(*this, record);
}
void NerioU64JsonWriter::writeTableColumnInfo(const TableColumnInfo& record)
{
    tableColumnInfoForm().write(*this, record);
}
void NerioU64JsonWriter::writeTableColumnInfoArray(const std::vector<TableColumnInfo>& list)
{
    writeArray(*this, list);
}
void NerioU64JsonWriter::writeTableInfo(const TableInfo& record) { tableInfoForm().write(*this, record); }

} // namespace r0main
} // namespace nerio
