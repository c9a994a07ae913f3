#include "nerio/addons/nerio_instance_image_callback.h"

#include "host/named_file_open.h"
#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/image_read_result.h"
#include "nerio/support/nerio_error_exception_string.h"

#include <algorithm>
#include <cstdint>
#include <sys/types.h>

namespace nerio {
namespace r0main {

namespace {

const NerioU64JsonEncodedKey kTagKey = makeEncodedKey("tag");
const NerioU64JsonEncodedKey kPositionKey = makeEncodedKey("position");
const NerioU64JsonEncodedKey kSizeKey = makeEncodedKey("size");
const NerioU64JsonEncodedKey kEndKey = makeEncodedKey("end");

// Reads grow the chunk step by step: what the peer asks for is no measure
// of what the file holds.
constexpr size_t kReadStep = 0x10000;

[[noreturn]] void readFailed() { throw NerioErrorExceptionString(E_io_error, "Failed to read data"); }

} // namespace

NerioInstanceImage_Callback::NerioInstanceImage_Callback(NerioInstance* instance) : log("")
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceImage_Callback::~NerioInstanceImage_Callback()
{
    for (FILE* file : files) {
        if (file != nullptr)
            std::fclose(file);
    }
}

void NerioInstanceImage_Callback::attachTo(NerioInstance* value)
{
    instance = value;
    log.setName(instance->instanceName());
    instance->registerFunction(this, "image_loadDataRead", &NerioInstanceImage_Callback::image_loadDataRead,
                               addOnFunctionDescription("image_loadDataRead"), "NerioInstanceImage_Callback");
}

uint64_t NerioInstanceImage_Callback::openImage(const std::string& path)
{
    std::string reason;
    FILE* file = zv::openNamedStream(path, "rb", reason);
    if (file == nullptr)
        return kNoTag;
    files.push_back(file);
    return files.size() - 1;
}

void NerioInstanceImage_Callback::image_loadDataRead(NerioReceivedRequest& request)
{
    const uint64_t tag = request.getU64Arg(kTagKey);
    const uint64_t position = request.getU64Arg(kPositionKey);
    const uint64_t size = request.getU64Arg(kSizeKey);
    const bool end = request.getOptionalBoolArg(kEndKey, false);
    if (!isOpen(tag))
        readFailed();
    FILE*& file = files[static_cast<size_t>(tag)];
    ImageReadResult result;
    if (size != 0) {
        if (position > static_cast<uint64_t>(INT64_MAX) || fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0)
            readFailed();
        while (result.data.size() < size) {
            const size_t have = result.data.size();
            const size_t step = static_cast<size_t>(std::min<uint64_t>(kReadStep, size - have));
            result.data.resize(have + step);
            const size_t got = std::fread(result.data.data() + have, 1, step, file);
            result.data.resize(have + got);
            if (got < step)
                break;
        }
    }
    if (end) {
        std::fclose(file);
        file = nullptr;
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeImageReadResult(result);
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
