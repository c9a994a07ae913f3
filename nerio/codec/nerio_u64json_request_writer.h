// Builds a request or notification message: header, request id, target
// instance id, method name and a params object that starts with "instId".
// It stays a notification until a request id is set.
#pragma once

#include "nerio/codec/nerio_u64json_writer_container.h"

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class NerioU64JsonRequestWriter {
public:
    // No request (both containers closed).
    NerioU64JsonRequestWriter() = default;
    NerioU64JsonRequestWriter(NerioU64JsonWriter& writer, const char* method, uint64_t instId);
    NerioU64JsonRequestWriter(NerioU64JsonWriter& writer, const std::string& method, uint64_t instId);
    NerioU64JsonRequestWriter(NerioU64JsonWriter& writer, const NerioU64JsonEncodedKey& method, uint64_t instId);
    // Adopts a request already encoded at the start of writer, so that it
    // can be given an id and finished again.
    explicit NerioU64JsonRequestWriter(NerioU64JsonWriter* writer);
    NerioU64JsonRequestWriter(NerioU64JsonRequestWriter&&) noexcept = default;
    NerioU64JsonRequestWriter& operator=(NerioU64JsonRequestWriter&& other) noexcept;
    // Finishes a request that is still open.
    ~NerioU64JsonRequestWriter();

    // A member of the params object, counted.
    void addParam(const std::string& key, const NerioValue& value);
    void setRequestId(uint64_t id);
    // Closes params and message; a second call does nothing.
    void finish();
    bool isNotification() const { return notification; }

    // Generated code writes parameters through params directly.
    NerioU64JsonWriter::Container message;
    NerioU64JsonWriter::Container params;
    bool notification = true;

private:
    template <class Method>
    void begin(NerioU64JsonWriter& writer, const Method& method, uint64_t instId);
};

} // namespace r0main
} // namespace nerio
