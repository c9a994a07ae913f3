// The data records of nerio/records/, declared here for the codec and
// client headers that read, write or pass them without their members.
#pragma once

namespace nerio {
namespace r0main {

struct AttributeInfo;
struct BreakpointAction;
struct CppInterfacePointer;
struct DisassemblyLine;
struct DisassemblyMode;
struct EnumElementInfo;
struct EventBufferInfo;
struct EventCounterMode;
struct EventData;
struct EventSourceFieldInfo;
struct EventSourceInfo;
struct EventStreamInfo;
struct FunctionInfo;
struct ImageMetaInfo;
struct ImageReadResult;
struct InstanceInfo;
struct MemoryAddressTranslationResult;
struct MemoryReadResult;
struct MemorySpaceInfo;
struct MemorySupportedAddressTranslationResult;
struct MemoryWriteResult;
struct ParameterInfo;
struct PingResult;
struct RegisterInfo;
struct ResourceGroupInfo;
struct ResourceInfo;
struct ResourceReadResult;
struct ResourceWriteResult;
struct SimulationTimeObject;
struct SyncStepResult;
struct TableCellError;
struct TableColumnInfo;
struct TableInfo;
struct TableReadResult;
struct TableRecord;
struct TableWriteResult;

} // namespace r0main
} // namespace nerio
