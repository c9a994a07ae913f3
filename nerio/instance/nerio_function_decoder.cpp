#include "nerio/instance/nerio_function_decoder.h"

#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_array_reader.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_message_text.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/instance/nerio_call_adapter.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/function_info.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_error_unknown_member.h"
#include "nerio/support/nerio_internal_error.h"
#include "nerio/support/nerio_json_string.h"
#include "nerio/support/nerio_number_utils.h"
#include "nerio/support/nerio_platform_utils.h"

#include <new>
#include <stdexcept>
#include <vector>

namespace nerio {
namespace r0main {

namespace {

const char* const kClassName = "NerioFunctionDecoder";
const char* const kOutOfMemoryText = "Out of memory while handling the request.";

const char* const kCheckFunctionSupportInfo =
    "{description:'Check whether this instance supports all listed functions and, where given, their arguments.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "functions:{type:'Object[]', description:'Functions to check: objects with name (String) and optionally args "
    "(String[]).'}},"
    "errors:['E_unknown_member'],"
    "retval:{type:'Boolean', description:'True when every function and argument is supported.'}}";
const char* const kGetFunctionInfoInfo =
    "{description:'Get the FunctionInfo of every function whose name starts with prefix.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "prefix:{type:'String', description:'Name prefix; empty or absent selects all functions.', optional:true}},"
    "errors:[],"
    "retval:{type:'Map[String]FunctionInfo', description:'Function name to FunctionInfo.'}}";
const char* const kRegisterProxyFunctionInfo =
    "{\"description\":\"Register a proxy function which transparently forwards all calls to a target instance. "
    "This can be used to expose a function on a proxy instance while it is implemented in the target instance. "
    "The main use case is to add global functions to the global instance and implement them in another "
    "instance.\\nThis function is an internal infrastructure function. Clients never need to call it.\\n"
    "Calling this function for an already registered function (proxy or normal function) returns "
    "E_function_already_registered. The target instance must already be registered in the global instance and "
    "the function must already be registered in the target instance before calling this function.\","
    "\"args\":{"
    "\"instId\":{\"description\":\"Opaque number uniquely identifying the proxy instance.\","
    "\"type\":\"NumberU64\"},"
    "\"name\":{\"description\":\"Name of the proxy function. If this function is not supported by the target "
    "instance, E_unknown_function_name is returned.\",\"type\":\"String\"},"
    "\"targetInstId\":{\"description\":\"Calls to the proxy function are transparently forwarded to this "
    "instance. If this is not a valid instance id, E_unknown_instance_id is returned. If this is missing, the "
    "instance id in the request id is used as the target instance.\",\"optional\":true,"
    "\"type\":\"NumberU64\"}},"
    "\"errors\":[\"E_unknown_instance_id\",\"E_unknown_function_name\",\"E_function_already_registered\"],"
    "\"retval\":{\"description\":\"Function has no return value.\",\"type\":\"Null\"}}";
const char* const kUnregisterProxyFunctionInfo =
    "{description:'Remove a proxy function registered with instance_registerProxyFunction.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "name:{type:'String', description:'Name of the function.'}},"
    "errors:['E_unknown_function_name'],"
    "retval:{type:'Null', description:'Nothing.'}}";

uint64_t headerLength(const uint64_t* message) { return message[0] & kU64JsonLow48Mask; }

} // namespace

NerioFunctionDecoder::NerioFunctionDecoder(NerioLog* log, NerioInstance* owner)
    : log(log),
      checkUnsupportedArguments(getEnvU64("NERIO_CHECK_UNSUPPORTED_ARGUMENTS", 0) != 0),
      owner(owner)
{
    registerFunction(this, "instance_checkFunctionSupport", &NerioFunctionDecoder::instance_checkFunctionSupport,
                     kCheckFunctionSupportInfo, kClassName);
    registerFunction(this, "instance_getFunctionInfo", &NerioFunctionDecoder::instance_getFunctionInfo,
                     kGetFunctionInfoInfo, kClassName);
    registerFunction(this, "instance_registerProxyFunction", &NerioFunctionDecoder::instance_registerProxyFunction,
                     kRegisterProxyFunctionInfo, kClassName);
    registerFunction(this, "instance_unregisterProxyFunction",
                     &NerioFunctionDecoder::instance_unregisterProxyFunction, kUnregisterProxyFunctionInfo,
                     kClassName);
}

NerioFunctionDecoder::~NerioFunctionDecoder() = default;

NerioValue NerioFunctionDecoder::parseFunctionInfo(const std::string& name, const std::string& description,
                                                   const char* className)
{
    NerioU64JsonWriter words;
    try {
        parseJsonTextToU64Json(description, words);
    } catch (const NerioErrorException& error) {
        NerioLog classLog(className != nullptr ? className : "");
        classLog.error("Error while parsing FunctionInfo JSON for function '%s':\n%s\n", name.c_str(), error.what());
    }
    NerioU64JsonReader reader(words.data(), words.data() + words.size());
    NerioValue value;
    reader.readValue(value);
    return value;
}

void NerioFunctionDecoder::checkNotRegistered(const std::string& name) const
{
    if (functions.count(name) != 0)
        throw NerioInternalError("NerioFunctionDecoder::registerFunction(" + name + "): function is already registered");
}

void NerioFunctionDecoder::addEntry(const std::string& name, std::unique_ptr<FunctionMapEntry> entry)
{
    checkNotRegistered(name);
    functions[name] = std::move(entry);
}

void NerioFunctionDecoder::unregisterFunction(const std::string& name) { functions.erase(name); }

const NerioValue* NerioFunctionDecoder::findFunctionInfo(const std::string& name) const
{
    auto it = functions.find(name);
    return it == functions.end() ? nullptr : &it->second->getFunctionInfo();
}

void NerioFunctionDecoder::nerioHandleMessage(const uint64_t* message)
{
    if (message == nullptr) {
        if (log != nullptr)
            log->error("NerioFunctionDecoder::nerioHandleMessage(): dropped a null message.\n");
        return;
    }
    // Request 0xE0 and notification 0xE1 share the top seven bits.
    if ((message[0] >> 57) == (kU64JsonRequestType >> 57))
        nerioHandleRequest(message);
    else
        nerioHandleResponse(message);
}

void NerioFunctionDecoder::nerioHandleResponse(const uint64_t* message)
{
    if (responseHandler == nullptr)
        throw NerioInternalError("NerioFunctionDecoder::nerioHandleResponse() called but no local response handler "
                                 "was set (forwardResponsesTo() was not called)");
    responseHandler->nerioHandleMessage(message);
}

void NerioFunctionDecoder::answerMalformed(const uint64_t* message, const std::string& reason)
{
    // A request whose id can be read is answered; anything else is logged.
    const bool isRequest = (message[0] >> 56) == (kU64JsonRequestType >> 56);
    if (isRequest && headerLength(message) >= 2 && responseTarget != nullptr) {
        NerioU64JsonWriter response;
        responseTarget->nerioHandleMessage(
            response.writeErrorResponse(message[1], E_malformatted_request, kNerioMalformedRequestMessage));
        return;
    }
    if (log != nullptr)
        log->error("NerioFunctionDecoder::nerioHandleRequest(): dropped a malformed message (header 0x%016llx): "
                   "%s\n",
                   static_cast<unsigned long long>(message[0]), reason.c_str());
}

void NerioFunctionDecoder::nerioHandleRequest(const uint64_t* message)
{
    std::unique_ptr<NerioReceivedRequest> request;
    try {
        request.reset(new NerioReceivedRequest(message));
    } catch (const NerioErrorException& error) {
        answerMalformed(message, error.what());
        return;
    } catch (const std::bad_alloc&) {
        answerMalformed(message, kOutOfMemoryText);
        return;
    }
    try {
        try {
            auto it = functions.find(request->getFunctionName());
            if (it == functions.end())
                throw NerioErrorExceptionString(E_function_not_supported_by_instance,
                                                "NerioFunctionDecoder::nerioHandleRequest(): Function '" +
                                                    request->getFunctionName() + "' not supported by instance instId=" +
                                                    toDecimalString(nerioMessageInstanceId(message)));
            if (checkUnsupportedArguments)
                checkArguments(*it->second, *request);
            it->second->call(*request);
        } catch (const std::bad_alloc&) {
            throw NerioErrorExceptionString(E_internal_error, kOutOfMemoryText);
        } catch (const std::length_error&) {
            throw NerioErrorExceptionString(E_internal_error, kOutOfMemoryText);
        }
    } catch (const NerioErrorException& error) {
        if (request->expectsResponse() && responseTarget != nullptr) {
            sendError(*request, error.getErrorCode(), error.getMessage(), error.getData());
        } else if (log != nullptr) {
            log->error("Caught exception in NerioFunctionDecoder::nerioHandleRequest(): %s\nCall was: %s\n",
                       error.what(), toJsonText(message).c_str());
        }
    }
}

void NerioFunctionDecoder::sendResponse(NerioReceivedRequest& request, const uint64_t* words)
{
    if (request.expectsResponse() && responseTarget != nullptr)
        responseTarget->nerioHandleMessage(words);
}

void NerioFunctionDecoder::sendError(NerioReceivedRequest& request, int32_t code, const std::string& message,
                                     const std::string& data)
{
    const uint64_t* words = nullptr;
    try {
        words = request.setError(code, message, data);
    } catch (const NerioErrorException&) {
        // Texts for people (the annotated form of a failed call's response)
        // are no JSON: they travel as a string.
        try {
            words = request.setError(code, message, jsonQuoteString(data, true));
        } catch (const NerioErrorException&) {
            words = request.setError(code, message, std::string());
        }
    }
    sendResponse(request, words);
}

void NerioFunctionDecoder::checkArguments(const FunctionMapEntry& entry, NerioReceivedRequest& request)
{
    NerioU64JsonReader info(entry.getFunctionInfo());
    NerioU64JsonReader::ObjectReader infoObject = info.openObject();
    const bool hasArgs = infoObject.findMember(kArgsKey);
    NerioU64JsonReader::ObjectReader args;
    if (hasArgs)
        args = info.openObject();
    NerioU64JsonReader::ObjectReader& params = request.getHeader().getParams();
    NerioU64JsonReader* reader = params.getReader();
    const uint64_t* saved = reader->getPos();
    reader->setPos(params.getFirst());
    std::string name;
    while (params.nextMemberName(name)) {
        reader->skipValue();
        if (name == "instId")
            continue;
        if (!hasArgs || !args.findMember(name)) {
            NerioErrorUnknownMember error(name);
            error.setErrorCode(E_unsupported_argument_name);
            error.setMessage("Unsupported argument");
            throw error;
        }
    }
    reader->setPos(saved);
}

void NerioFunctionDecoder::instance_checkFunctionSupport(NerioReceivedRequest& request)
{
    bool result = true;
    {
        NerioU64JsonReader::ArrayReader functionsArray = request.openArrayArg(kFunctionsKey);
        NerioU64JsonReader* reader = functionsArray.getReader();
        const uint64_t count = functionsArray.getCheckedCount();
        for (uint64_t i = 0; i < count && result; ++i) {
            NerioU64JsonReader::ObjectReader element = reader->openObject();
            std::string name;
            element.getMember(kNameKey, name);
            auto it = functions.find(name);
            if (it == functions.end()) {
                result = false;
                break;
            }
            if (!element.findMember(kArgsKey))
                continue;
            std::vector<std::string> wanted;
            reader->readStringList(wanted);
            NerioU64JsonReader info(it->second->getFunctionInfo());
            NerioU64JsonReader::ObjectReader infoObject = info.openObject();
            infoObject.requireMember(kArgsKey);
            NerioU64JsonReader::ObjectReader args = info.openObject();
            for (const std::string& arg : wanted) {
                if (!args.findMember(arg)) {
                    result = false;
                    break;
                }
            }
        }
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeBool(result);
    sendResponse(request, request.endResponse());
}

void NerioFunctionDecoder::instance_getFunctionInfo(NerioReceivedRequest& request)
{
    const std::string prefix = request.getOptionalStringArg(kPrefixKey, std::string());
    NerioU64JsonWriter& out = request.beginResult();
    {
        NerioU64JsonWriter::Container object = out.beginContainer();
        for (auto it = functions.lower_bound(prefix); it != functions.end(); ++it) {
            if (it->first.compare(0, prefix.size(), prefix) != 0)
                break;
            object.addMember(it->first, it->second->getFunctionInfo());
        }
        object.endObject();
    }
    sendResponse(request, request.endResponse());
}

void NerioFunctionDecoder::instance_registerProxyFunction(NerioReceivedRequest& request)
{
    const std::string name = request.getStringArg(kNameKey);
    const uint64_t target = request.getOptionalU64Arg(kTargetInstIdKey, request.getCallerInstId());
    if (functions.count(name) != 0) {
        sendError(request, E_function_already_registered,
                  "function was already registered, either as a proxy or a non-proxy function");
        return;
    }
    std::map<std::string, FunctionInfo> infos;
    int32_t code = E_not_connected;
    if (owner != nullptr) {
        try {
            code = owner->quietCallAdapter().instance_getFunctionInfo(target, infos, name);
        } catch (const NerioErrorException& error) {
            // A description that does not read as FunctionInfo.
            code = error.getErrorCode();
        }
    }
    if (code != E_ok) {
        sendError(request, code, "error getting function info for proxy function");
        return;
    }
    // The answer holds every function that starts with the name.
    auto info = infos.find(name);
    if (info == infos.end()) {
        sendError(request, E_unknown_function_name, "proxy function " + name + " not known in target instance");
        return;
    }
    NerioU64JsonWriter described;
    described.writeFunctionInfo(info->second);
    const std::string description = u64JsonToJsonString(described.data(), 0);
    // The name may have been registered while the fetch waited.
    registerFunction(this, name, &NerioFunctionDecoder::callProxiedFunction, description, kClassName);
    proxyTargets[name] = target;
    sendResponse(request, request.finishEmptyResult());
}

void NerioFunctionDecoder::instance_unregisterProxyFunction(NerioReceivedRequest& request)
{
    const std::string name = request.getStringArg(kNameKey);
    auto it = proxyTargets.find(name);
    if (it == proxyTargets.end()) {
        sendError(request, E_unknown_function_name, "function was not previously registered as proxy function");
        return;
    }
    proxyTargets.erase(it);
    unregisterFunction(name);
    sendResponse(request, request.finishEmptyResult());
}

void NerioFunctionDecoder::callProxiedFunction(NerioReceivedRequest& request)
{
    auto target = proxyTargets.find(request.getFunctionName());
    if (target == proxyTargets.end())
        throw NerioInternalError("NerioFunctionDecoder::callProxiedFunction() called for unregistered function");
    if (responseTarget == nullptr)
        throw NerioErrorExceptionString(E_not_connected, "proxy function without a connection");
    NerioU64JsonWriter copy;
    copy.copyRequestWithInstId(request.getMessage(), target->second);
    responseTarget->nerioHandleMessage(copy.data());
}

} // namespace r0main
} // namespace nerio
