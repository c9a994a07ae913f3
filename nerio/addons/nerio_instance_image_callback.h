// The client end of pulled image loads: opens image files and answers the
// target's image_loadDataRead calls from them. A file stays open until the
// call with "end" for its tag, or until the add-on goes.
#pragma once

#include "nerio/codec/nerio_log.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceImage_Callback {
public:
    static constexpr uint64_t kNoTag = 0xFFFFFFFFFFFFFFFFull;

    // Attaches to a non-null instance.
    explicit NerioInstanceImage_Callback(NerioInstance* instance);
    // Closes the files still open.
    virtual ~NerioInstanceImage_Callback();
    NerioInstanceImage_Callback(const NerioInstanceImage_Callback&) = delete;
    NerioInstanceImage_Callback& operator=(const NerioInstanceImage_Callback&) = delete;

    // Stores the instance, names the log after it and registers
    // image_loadDataRead.
    void attachTo(NerioInstance* instance);
    // The tag to pass to image_loadDataPull, or kNoTag when the file does
    // not open (a folder does not). Tags are never reused.
    uint64_t openImage(const std::string& path);
    bool isOpen(uint64_t tag) const { return tag < files.size() && files[static_cast<size_t>(tag)] != nullptr; }

    NerioInstance* getInstance() const { return instance; }

private:
    void image_loadDataRead(NerioReceivedRequest& request);

    NerioInstance* instance = nullptr;
    NerioLog log;
    // Null once closed.
    std::vector<FILE*> files;
};

} // namespace r0main
} // namespace nerio
