#include "nerio/addons/nerio_instance_disassembler.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/disassembly_line.h"
#include "nerio/records/memory_read_result.h"
#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

namespace {

const NerioU64JsonEncodedKey kSpaceIdKey = makeEncodedKey("spaceId");
const NerioU64JsonEncodedKey kAddressKey = makeEncodedKey("address");
const NerioU64JsonEncodedKey kMaxAddrKey = makeEncodedKey("maxAddr");
const NerioU64JsonEncodedKey kAttribKey = makeEncodedKey("attrib");
const NerioU64JsonEncodedKey kCountKey = makeEncodedKey("count");
const NerioU64JsonEncodedKey kModeKey = makeEncodedKey("mode");
const NerioU64JsonEncodedKey kOpcodeKey = makeEncodedKey("opcode");
const NerioU64JsonEncodedKey kContextKey = makeEncodedKey("context");

[[noreturn]] void fail(NerioErrorCode code, const char* message) { throw NerioErrorExceptionString(code, message); }

} // namespace

NerioInstanceDisassembler::NerioInstanceDisassembler(NerioInstance* instance)
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceDisassembler::~NerioInstanceDisassembler() = default;

void NerioInstanceDisassembler::attachTo(NerioInstance* value)
{
    instance = value;
    using Self = NerioInstanceDisassembler;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"disassembler_getModes", &Self::disassembler_getModes},
        {"disassembler_getCurrentMode", &Self::disassembler_getCurrentMode},
        {"disassembler_getDisassembly", &Self::disassembler_getDisassembly},
        {"disassembler_disassembleOpcode", &Self::disassembler_disassembleOpcode},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name),
                                   "NerioInstanceDisassembler");
}

void NerioInstanceDisassembler::addDisassemblyMode(const std::string& name, const std::string& description)
{
    modes.push_back(DisassemblyMode{name, description});
}

std::string NerioInstanceDisassembler::resolveMode(NerioReceivedRequest& request)
{
    std::string mode = request.getStringArg(kModeKey);
    if (mode == "Current") {
        // The delegate's code is not looked at, nor is its answer checked.
        currentModeDelegate(mode);
        return mode;
    }
    for (const DisassemblyMode& known : modes) {
        if (known.name == mode)
            return mode;
    }
    fail(E_unknown_disassembly_mode, "mode is not supported");
}

void NerioInstanceDisassembler::disassembler_getModes(NerioReceivedRequest& request)
{
    NerioU64JsonWriter& out = request.beginResult();
    out.writeDisassemblyModeArray(modes);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceDisassembler::disassembler_getCurrentMode(NerioReceivedRequest& request)
{
    std::string mode;
    const NerioErrorCode code = currentModeDelegate(mode);
    if (code != E_ok)
        fail(code, "Failed to get the current disassembly mode");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeString(mode);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceDisassembler::disassembler_getDisassembly(NerioReceivedRequest& request)
{
    const uint64_t spaceId = request.getU64Arg(kSpaceIdKey);
    const uint64_t address = request.getU64Arg(kAddressKey);
    const uint64_t maxAddr = request.getOptionalU64Arg(kMaxAddrKey, 0xFFFFFFFFFFFFFFFFull);
    // Checked to be an object; the read is made without attributes.
    std::map<std::string, NerioValue> attributes;
    request.getOptionalArg(kAttribKey, attributes);
    const uint64_t count = request.getU64Arg(kCountKey);
    if (count == 0)
        fail(E_data_size_error, "Count must be non-zero");
    if (count > kMaxCount)
        fail(E_data_size_error, "Count is too large");
    const std::string mode = resolveMode(request);
    // One byte per line. A raising adapter ends the handler on an error
    // response; a quiet one leaves the result as the response left it.
    MemoryReadResult memory;
    instance->currentCallAdapter().memory_read(instance->instanceId(), spaceId, address, 1, count, nullptr, memory);
    std::vector<DisassemblyLine> lines;
    const NerioErrorCode code = disassemblyDelegate(address, mode, memory, count, maxAddr, lines);
    if (code != E_ok)
        fail(code, "Failed to get the disassembly");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeDisassemblyLineArray(lines);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceDisassembler::disassembler_disassembleOpcode(NerioReceivedRequest& request)
{
    const uint64_t address = request.getU64Arg(kAddressKey);
    std::vector<uint64_t> opcode;
    request.getArg(kOpcodeKey, opcode);
    std::map<std::string, NerioValue> context;
    request.getOptionalArg(kContextKey, context);
    const std::string mode = resolveMode(request);
    DisassemblyLine line;
    const NerioErrorCode code = opcodeDelegate(opcode, address, mode, context, line);
    if (code != E_ok)
        fail(code, "Failed to get the current opcode disassembly");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeDisassemblyLine(line);
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
