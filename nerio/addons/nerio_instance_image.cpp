#include "nerio/addons/nerio_instance_image.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/addons/image_file.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/image_read_result.h"
#include "nerio/records/memory_write_result.h"
#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

namespace {

const NerioU64JsonEncodedKey kPathKey = makeEncodedKey("path");
const NerioU64JsonEncodedKey kDataKey = makeEncodedKey("data");
const NerioU64JsonEncodedKey kTagKey = makeEncodedKey("tag");
const NerioU64JsonEncodedKey kRawAddrKey = makeEncodedKey("rawAddr");
const NerioU64JsonEncodedKey kRawSpaceIdKey = makeEncodedKey("rawSpaceId");

// Byte k is byte k mod 8, least significant first, of word k div 8.
std::vector<uint64_t> packBytes(const std::vector<uint8_t>& bytes)
{
    std::vector<uint64_t> words((bytes.size() + 7) / 8, 0);
    for (size_t k = 0; k < bytes.size(); ++k)
        words[k / 8] |= static_cast<uint64_t>(bytes[k]) << (8 * (k % 8));
    return words;
}

std::string readFailure(const std::string& path) { return "Failed to read file '" + path + "'"; }

} // namespace

NerioInstanceImage::NerioInstanceImage(NerioInstance* instance) : log("")
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceImage::~NerioInstanceImage() = default;

void NerioInstanceImage::attachTo(NerioInstance* value)
{
    instance = value;
    log.setName(instance->instanceName());
    using Self = NerioInstanceImage;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"image_loadFile", &Self::image_loadFile},
        {"image_loadData", &Self::image_loadData},
        {"image_loadDataPull", &Self::image_loadDataPull},
        {"image_getMetaInfoList", &Self::image_getMetaInfoList},
        {"image_clearMetaInfoList", &Self::image_clearMetaInfoList},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name), "NerioInstanceImage");
}

NerioInstanceImage::RawTarget NerioInstanceImage::readRawTarget(NerioReceivedRequest& request)
{
    RawTarget target;
    const bool hasAddress = request.getOptionalArg(kRawAddrKey, target.address);
    const bool hasSpace = request.getOptionalArg(kRawSpaceIdKey, target.spaceId);
    if (hasAddress != hasSpace)
        throw NerioErrorExceptionString(E_missing_mandatory_argument, "Both rawAddr and rawSpaceId must be specified");
    target.raw = hasAddress;
    return target;
}

NerioInstanceImage::Outcome NerioInstanceImage::writeRaw(const std::vector<uint8_t>& bytes, const RawTarget& target)
{
    Outcome outcome;
    if (bytes.empty())
        return outcome;
    NerioRequest call;
    MemoryWriteResult result;
    const int32_t code = instance->quietCallAdapter().memory_write(call, instance->instanceId(), target.spaceId,
                                                                   target.address, 1, bytes.size(), nullptr,
                                                                   packBytes(bytes), result);
    if (code != E_ok)
        outcome = {static_cast<NerioErrorCode>(code), "Failed to write memory"};
    else if (result.error.size() >= 2)
        outcome = {static_cast<NerioErrorCode>(static_cast<int32_t>(result.error[1])),
                   "Failed to write all the data in memory"};
    return outcome;
}

void NerioInstanceImage::record(NerioReceivedRequest& request, const std::string& path, bool instanceSideFile,
                                const RawTarget& target, const Outcome& outcome)
{
    ImageMetaInfo info;
    info.path = path;
    info.instanceSideFile = instanceSideFile;
    info.instId = request.getCallerInstId();
    info.rawAddr = target.address;
    info.rawSpaceId = target.spaceId;
    metaInfos.push_back(info);
    if (outcome.code != E_ok)
        throw NerioErrorExceptionString(outcome.code, outcome.message);
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceImage::image_loadFile(NerioReceivedRequest& request)
{
    const std::string path = request.getStringArg(kPathKey);
    const RawTarget target = readRawTarget(request);
    if (!target.raw) {
        const NerioErrorCode code = loadFileDelegate(path);
        if (code != E_ok)
            throw NerioErrorExceptionString(code, "Failed to load image from file '" + path + "'");
        record(request, path, true, target, Outcome());
        return;
    }
    // Opening the path the client names is this function's job: every
    // peer is in this process.
    std::vector<uint8_t> bytes;
    const NerioErrorCode code = readImageFile(path, bytes);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, readFailure(path));
    record(request, path, true, target, writeRaw(bytes, target));
}

void NerioInstanceImage::image_loadData(NerioReceivedRequest& request)
{
    std::vector<uint8_t> bytes;
    request.getArg(kDataKey, bytes);
    loadData(request, bytes);
}

void NerioInstanceImage::loadData(NerioReceivedRequest& request, const std::vector<uint8_t>& bytes)
{
    const std::string path = request.getOptionalStringArg(kPathKey, std::string());
    const RawTarget target = readRawTarget(request);
    if (target.raw) {
        record(request, path, false, target, writeRaw(bytes, target));
        return;
    }
    const NerioErrorCode code = loadDataDelegate(bytes);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to load image from data");
    record(request, path, false, target, Outcome());
}

void NerioInstanceImage::image_loadDataPull(NerioReceivedRequest& request)
{
    const uint64_t tag = request.getU64Arg(kTagKey);
    std::vector<uint8_t> bytes;
    const NerioErrorCode code = pull(request.getCallerInstId(), tag, bytes);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to pull data from the caller");
    loadData(request, bytes);
}

NerioErrorCode NerioInstanceImage::pull(uint64_t callerInstId, uint64_t tag, std::vector<uint8_t>& image)
{
    NerioCallAdapter& adapter = instance->quietCallAdapter();
    uint64_t position = 0;
    for (;;) {
        NerioRequest call;
        ImageReadResult chunk;
        const int32_t code = adapter.image_loadDataRead(call, callerInstId, tag, position, kPullChunk, false, chunk);
        if (code != E_ok)
            return static_cast<NerioErrorCode>(code);
        if (chunk.data.size() > kMaxPulledBytes - image.size())
            return E_data_size_error;
        image.insert(image.end(), chunk.data.begin(), chunk.data.end());
        if (chunk.data.size() < kPullChunk)
            break;
        position += kPullChunk;
    }
    NerioRequest endCall;
    ImageReadResult last;
    return static_cast<NerioErrorCode>(adapter.image_loadDataRead(endCall, callerInstId, tag, 0, 0, true, last));
}

void NerioInstanceImage::image_getMetaInfoList(NerioReceivedRequest& request)
{
    NerioU64JsonWriter& out = request.beginResult();
    out.writeImageMetaInfoArray(metaInfos);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceImage::image_clearMetaInfoList(NerioReceivedRequest& request)
{
    metaInfos.clear();
    instance->sendResponse(request, request.finishEmptyResult());
}

} // namespace r0main
} // namespace nerio
