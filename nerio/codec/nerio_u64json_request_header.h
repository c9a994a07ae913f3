// The decoded header of a request or notification: method name, params
// object, request id. When it goes away it leaves its reader at the end
// of the request.
#pragma once

#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class NerioU64JsonReader::RequestHeader {
public:
    // Not decoded yet: method name "<invalid>", no params.
    RequestHeader();
    RequestHeader(NerioU64JsonReader* reader, std::string methodName, ObjectReader&& params, const uint64_t* end,
                  const uint64_t* requestId, bool notification);
    RequestHeader(RequestHeader&& other) noexcept;
    RequestHeader& operator=(RequestHeader&& other) noexcept;
    RequestHeader(const RequestHeader&) = delete;
    RequestHeader& operator=(const RequestHeader&) = delete;
    ~RequestHeader();

    const std::string& getMethodName() const { return methodName; }
    ObjectReader& getParams() { return params; }
    const uint64_t* getEnd() const { return end; }
    bool isNotification() const { return notification; }
    // NerioInternalError for a notification, which has no id.
    uint64_t getRequestId() const;

    // The params members, with the object reader's own codes
    // (E_unknown_member, E_type_mismatch).
    template <class T>
    void getMember(const NerioU64JsonEncodedKey& key, T& out)
    {
        params.getMember(key, out);
    }
    template <class T>
    bool findOptionalMember(const NerioU64JsonEncodedKey& key, T& out)
    {
        return params.findOptionalMember(key, out);
    }
    // True, or NerioErrorUnknownMember for the key.
    bool requireMember(const NerioU64JsonEncodedKey& key)
    {
        params.requireMember(key);
        return true;
    }

private:
    void leave();

    NerioU64JsonReader* reader = nullptr;
    std::string methodName;
    ObjectReader params;
    const uint64_t* end = nullptr;
    const uint64_t* requestId = nullptr;
    bool notification = false;
};

} // namespace r0main
} // namespace nerio
