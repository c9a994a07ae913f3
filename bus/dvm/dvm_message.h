#pragma once
// A DVM message as the bus ports pass it on: opaque here; the messages
// themselves belong to DVM routing.

namespace DVM {

class Message {
public:
    virtual ~Message() = default;
};

} // namespace DVM
