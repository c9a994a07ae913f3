// A cursor over U64JSON words owned by someone else. It reads one value
// after another, opens objects and arrays and decodes message headers.
// Every read checks its words against the reader's end before touching
// them and raises a Nerio exception instead of reading past it.
#pragma once

#include "nerio/codec/nerio_value_type.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/record_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioValue;

class NerioU64JsonReader {
public:
    // Defined in nerio_u64json_container_scope.h, nerio_u64json_object_reader.h,
    // nerio_u64json_array_reader.h, nerio_u64json_response_reader.h and
    // nerio_u64json_request_header.h.
    class ContainerScope;
    class ObjectReader;
    class ArrayReader;
    class ResponseReader;
    class RequestHeader;

    NerioU64JsonReader() = default;
    NerioU64JsonReader(const uint64_t* pos, const uint64_t* end) : pos(pos), end(end) {}
    // Over one complete value, measured from its header word.
    explicit NerioU64JsonReader(const uint64_t* value);
    // Over the words of an Array, Object or Message value.
    explicit NerioU64JsonReader(const NerioValue& value);
    void init(const NerioValue& value);

    // A reader over exactly the next value of other; other does not move.
    static NerioU64JsonReader subReader(NerioU64JsonReader& other);

    const uint64_t* getPos() const { return pos; }
    const uint64_t* getEnd() const { return end; }
    void setPos(const uint64_t* position) { pos = position; }
    bool atEnd() const { return pos >= end; }
    size_t remaining() const { return pos < end ? static_cast<size_t>(end - pos) : 0; }

    uint64_t peekValueLength() const;
    // The type of the next value; a byte-array object is ByteArray.
    NerioValueType peekType() const;
    bool isByteArrayObject(const uint64_t* p) const;
    // Inline: member lookup skips every member it passes.
    void skipValue()
    {
        if (atEnd())
            throwOutOfData();
        const uint64_t length = u64JsonValueLength(pos);
        if (!fits(length)) {
            pos = end;
            throwOutOfData();
        }
        // A value claims at least its header word; zero would never advance.
        if (length == 0)
            throwOutOfData();
        pos += length;
    }
    void peekValue(NerioValue& value) const;

    // Typed reads: from pos, leaving pos after the value on success. After
    // a type mismatch of the scalar reads pos stays on the value.
    void readNull();
    void readBool(bool& out);
    void readU64(uint64_t& out);
    void readS64(int64_t& out);
    void readDouble(double& out);
    void readString(std::string& out, bool isMemberName = false);
    void readLongString(std::string& out);
    void readByteArray(std::vector<uint8_t>& out);
    void readU64Array(std::vector<uint64_t>& out);
    void readValue(NerioValue& out);
    void readStringValueMap(std::map<std::string, NerioValue>& out);
    void readStringList(std::vector<std::string>& out);

    // The read of a C++ type; ObjectReader::getMember builds on these.
    void read(std::string& out) { readString(out); }
    void read(std::vector<uint64_t>& out) { readU64Array(out); }
    void read(std::vector<uint8_t>& out) { readByteArray(out); }
    void read(NerioValue& out) { readValue(out); }
    void read(uint64_t& out) { readU64(out); }
    void read(int64_t& out) { readS64(out); }
    void read(bool& out) { readBool(out); }
    void read(std::vector<std::string>& out) { readStringList(out); }
    void read(std::map<std::string, NerioValue>& out) { readStringValueMap(out); }

    // Records, each one object (nerio/records/record_object_form.h gives
    // the members); arrays are resized to their element count.
    void readResourceInfo(ResourceInfo& out);
    void readParameterInfo(ParameterInfo& out);
    void readRegisterInfo(RegisterInfo& out);
    void readEnumElementInfo(EnumElementInfo& out);
    void readResourceGroupInfo(ResourceGroupInfo& out);
    void readResourceReadResult(ResourceReadResult& out);
    void readResourceWriteResult(ResourceWriteResult& out);
    void readResourceInfoArray(std::vector<ResourceInfo>& out);
    void readResourceGroupInfoArray(std::vector<ResourceGroupInfo>& out);
    void readEnumElementInfoArray(std::vector<EnumElementInfo>& out);
    void readInstanceInfo(InstanceInfo& out);
    void readInstanceInfoList(std::vector<InstanceInfo>& out);
    void readMemorySpaceInfo(MemorySpaceInfo& out);
    void readMemorySpaceInfoArray(std::vector<MemorySpaceInfo>& out);
    void readAttributeInfo(AttributeInfo& out);
    // An object of names to AttributeInfo objects (arguments, attributes,
    // options); the map is cleared first.
    void readAttributeInfoMap(std::map<std::string, AttributeInfo>& out);
    void readFunctionInfo(FunctionInfo& out);
    // The answer of instance_getFunctionInfo: names to FunctionInfo
    // objects; the map is cleared first.
    void readFunctionInfoMap(std::map<std::string, FunctionInfo>& out);
    void readPingResult(PingResult& out);
    void readSimulationTimeObject(SimulationTimeObject& out);
    void readEventSourceInfo(EventSourceInfo& out);
    void readEventSourceFieldInfo(EventSourceFieldInfo& out);
    void readEventCounterMode(EventCounterMode& out);
    void readEventStreamInfo(EventStreamInfo& out);
    void readEventData(EventData& out);
    void readBreakpointAction(BreakpointAction& out);
    void readEventSourceInfoArray(std::vector<EventSourceInfo>& out);
    void readEventSourceFieldInfoArray(std::vector<EventSourceFieldInfo>& out);
    void readEventStreamInfoArray(std::vector<EventStreamInfo>& out);
    void readEventDataArray(std::vector<EventData>& out);
    void readMemoryReadResult(MemoryReadResult& out);
    void readMemoryWriteResult(MemoryWriteResult& out);
    void readMemoryAddressTranslationResult(MemoryAddressTranslationResult& out);
    void readMemorySupportedAddressTranslationResult(MemorySupportedAddressTranslationResult& out);
    void readDisassemblyLine(DisassemblyLine& out);
    void readImageMetaInfo(ImageMetaInfo& out);
    void readImageMetaInfoArray(std::vector<ImageMetaInfo>& out);
    void readImageReadResult(ImageReadResult& out);
    void readTableRecord(TableRecord& out);
    void readTableRecordArray(std::vector<TableRecord>& out);
    void readTableCellError(TableCellError& out);
    void readTableCellErrorArray(std::vector<TableCellError>& out);
    void readTableReadResult(TableReadResult& out);
    void readTableWriteResult(TableWriteResult& out);

    void read(ResourceInfo& out) { readResourceInfo(out); }
    void read(MemoryReadResult& out) { readMemoryReadResult(out); }
    void read(MemoryWriteResult& out) { readMemoryWriteResult(out); }
    void read(MemoryAddressTranslationResult& out) { readMemoryAddressTranslationResult(out); }
    void read(MemorySupportedAddressTranslationResult& out) { readMemorySupportedAddressTranslationResult(out); }
    void read(DisassemblyLine& out) { readDisassemblyLine(out); }
    void read(ImageMetaInfo& out) { readImageMetaInfo(out); }
    void read(std::vector<ImageMetaInfo>& out) { readImageMetaInfoArray(out); }
    void read(ImageReadResult& out) { readImageReadResult(out); }
    void read(ParameterInfo& out) { readParameterInfo(out); }
    void read(RegisterInfo& out) { readRegisterInfo(out); }
    void read(EnumElementInfo& out) { readEnumElementInfo(out); }
    void read(ResourceGroupInfo& out) { readResourceGroupInfo(out); }
    void read(ResourceReadResult& out) { readResourceReadResult(out); }
    void read(ResourceWriteResult& out) { readResourceWriteResult(out); }
    void read(std::vector<ResourceInfo>& out) { readResourceInfoArray(out); }
    void read(std::vector<ResourceGroupInfo>& out) { readResourceGroupInfoArray(out); }
    void read(std::vector<EnumElementInfo>& out) { readEnumElementInfoArray(out); }
    void read(InstanceInfo& out) { readInstanceInfo(out); }
    void read(std::vector<InstanceInfo>& out) { readInstanceInfoList(out); }
    void read(MemorySpaceInfo& out) { readMemorySpaceInfo(out); }
    void read(std::vector<MemorySpaceInfo>& out) { readMemorySpaceInfoArray(out); }
    void read(AttributeInfo& out) { readAttributeInfo(out); }
    void read(std::map<std::string, AttributeInfo>& out) { readAttributeInfoMap(out); }
    void read(FunctionInfo& out) { readFunctionInfo(out); }
    void read(std::map<std::string, FunctionInfo>& out) { readFunctionInfoMap(out); }
    void read(PingResult& out) { readPingResult(out); }
    void read(SimulationTimeObject& out) { readSimulationTimeObject(out); }
    void read(EventSourceInfo& out) { readEventSourceInfo(out); }
    void read(EventSourceFieldInfo& out) { readEventSourceFieldInfo(out); }
    void read(EventCounterMode& out) { readEventCounterMode(out); }
    void read(EventStreamInfo& out) { readEventStreamInfo(out); }
    void read(EventData& out) { readEventData(out); }
    void read(BreakpointAction& out) { readBreakpointAction(out); }
    void read(std::vector<EventSourceInfo>& out) { readEventSourceInfoArray(out); }
    void read(std::vector<EventSourceFieldInfo>& out) { readEventSourceFieldInfoArray(out); }
    void read(std::vector<EventStreamInfo>& out) { readEventStreamInfoArray(out); }
    void read(std::vector<EventData>& out) { readEventDataArray(out); }
    void read(TableRecord& out) { readTableRecord(out); }
    void read(std::vector<TableRecord>& out) { readTableRecordArray(out); }
    void read(TableCellError& out) { readTableCellError(out); }
    void read(std::vector<TableCellError>& out) { readTableCellErrorArray(out); }
    void read(TableReadResult& out) { readTableReadResult(out); }
    void read(TableWriteResult& out) { readTableWriteResult(out); }

    ObjectReader openObject();
    ArrayReader openArray();
    RequestHeader readRequestHeader();
    ResponseReader openResponse();

private:
    [[noreturn]] static void throwOutOfData();
    bool fits(uint64_t words) const { return words <= remaining(); }
    void readU64ArrayElements(const uint64_t* first, const uint64_t* arrayEnd, uint64_t count,
                              std::vector<uint64_t>& out);

    const uint64_t* pos = nullptr;
    const uint64_t* end = nullptr;
};

} // namespace r0main
} // namespace nerio
