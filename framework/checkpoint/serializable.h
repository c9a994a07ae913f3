#pragma once
// An object that serializes its own state through a SerializationInterface.

namespace cp {

class SerializationInterface;

class Serializable {
public:
    virtual ~Serializable() = default;
    virtual void serialize(const char* name, SerializationInterface* serializer) = 0;
};

} // namespace cp
