// The image add-on of a Nerio instance: loads program images that a client
// names by path, sends whole, or lets the target pull in chunks. A raw
// image (rawAddr and rawSpaceId given) is written byte for byte with
// memory_write on the instance itself; any other image goes to the
// component's delegates. Every load is listed.
#pragma once

#include "nerio/addons/image_delegates.h"
#include "nerio/codec/nerio_log.h"
#include "nerio/records/image_meta_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceImage {
public:
    // Bytes asked for per image_loadDataRead call.
    static constexpr uint64_t kPullChunk = 0x100000;
    // The largest image a pull gathers.
    static constexpr uint64_t kMaxPulledBytes = 0x80000000ull;

    // Attaches to a non-null instance.
    explicit NerioInstanceImage(NerioInstance* instance);
    virtual ~NerioInstanceImage();
    NerioInstanceImage(const NerioInstanceImage&) = delete;
    NerioInstanceImage& operator=(const NerioInstanceImage&) = delete;

    // Stores the instance, names the log after it and registers the image
    // functions.
    void attachTo(NerioInstance* instance);
    void setLoadFileDelegate(const ImageLoadFileDelegate& delegate) { loadFileDelegate = delegate; }
    void setLoadDataDelegate(const ImageLoadDataDelegate& delegate) { loadDataDelegate = delegate; }

    const std::vector<ImageMetaInfo>& getMetaInfos() const { return metaInfos; }
    NerioInstance* getInstance() const { return instance; }

private:
    // Where a raw image goes; raw is false for a formatted image.
    struct RawTarget {
        bool raw = false;
        uint64_t address = 0xFFFFFFFFFFFFFFFFull;
        uint64_t spaceId = 0xFFFFFFFFFFFFFFFFull;
    };
    // A failed step: its code (E_ok for none) and message.
    struct Outcome {
        NerioErrorCode code = E_ok;
        std::string message;
    };

    void image_loadFile(NerioReceivedRequest& request);
    void image_loadData(NerioReceivedRequest& request);
    void image_loadDataPull(NerioReceivedRequest& request);
    void image_getMetaInfoList(NerioReceivedRequest& request);
    void image_clearMetaInfoList(NerioReceivedRequest& request);

    // rawAddr and rawSpaceId: both or neither.
    static RawTarget readRawTarget(NerioReceivedRequest& request);
    // The whole image in one memory_write of the instance itself.
    Outcome writeRaw(const std::vector<uint8_t>& bytes, const RawTarget& target);
    // Loads bytes that a client sent or that were pulled from it.
    void loadData(NerioReceivedRequest& request, const std::vector<uint8_t>& bytes);
    NerioErrorCode pull(uint64_t callerInstId, uint64_t tag, std::vector<uint8_t>& image);
    // Lists the load, then answers the outcome.
    void record(NerioReceivedRequest& request, const std::string& path, bool instanceSideFile,
                const RawTarget& target, const Outcome& outcome);

    NerioInstance* instance = nullptr;
    std::vector<ImageMetaInfo> metaInfos;
    NerioLog log;
    ImageLoadFileDelegate loadFileDelegate;
    ImageLoadDataDelegate loadDataDelegate;
};

} // namespace r0main
} // namespace nerio
