#pragma once
// What every checkpointable component shares: trace events around save and
// restore, the table of streams opened during one operation, the header that
// starts every stream ("component", "version", "preconditions") and its
// verification on restore, and the printing of every saved stream as
// indented JSON. A component derives from it and supplies the body that
// opens its streams and serializes its fields.
//
// Errors of the body (ke::JSONValue::SerializationException and its
// subclasses) are reported as "Error: " + text through the
// CHECKPOINT_MESSAGE trace source and make the operation answer false.

#include "framework/checkpoint/checkpoint_interface.h"
#include "framework/checkpoint/serialization_interface.h"
#include "framework/trace/event_source.h"

namespace ke {
class ComponentTrace;
}

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace cp {

class BaseCheckpoint : public CheckpointInterface, public SerializationInterface::Callback {
public:
    // The framework version every stream header carries and every restore
    // compares.
    static const uint32_t frameworkVersion[3];

    // `owner` is the component's interface object (its debug object): it
    // answers "ke.ComponentTrace", which receives the five trace sources,
    // and "eslapi.TUVO2", whose target name is the component name.
    explicit BaseCheckpoint(eslapi::CAInterface* owner);
    ~BaseCheckpoint() override;

    BaseCheckpoint(const BaseCheckpoint&) = delete;
    BaseCheckpoint& operator=(const BaseCheckpoint&) = delete;

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    bool save(StreamProvider* streams) override;
    bool restore(StreamProvider* streams) override;

    // Emits CHECKPOINT_MESSAGE with the text.
    void callback(const char* text) override;

protected:
    // The component's body: opens its streams with openStream and serializes
    // through them. `mode` is 0 while saving, 1 while restoring.
    virtual void checkpoint(StreamProvider* streams, int mode) = 0;
    // May add members to the header's "preconditions" object; they must
    // match on restore.
    virtual void preconditions(const char* streamName, SerializationInterface* serializer);
    // The owner's debug-interface target name, or "".
    virtual std::string componentName();

    // The serialization of a named stream, header written (saving) or read
    // and verified (restoring). Owned by this object until the operation
    // ends; each name can be opened once per operation.
    SerializationInterface* openStream(const char* name);

    int mode() const { return mode_; }

private:
    bool run(StreamProvider* streams, int mode);
    void header(SerializationInterface* serializer, const char* streamName, std::string& component);
    void clearTable();
    static void emit(ke::EventSource<>* source);
    std::array<ke::EventSourceBase*, 5> sources() const;

    int32_t mode_ = 0;
    StreamProvider* streams_ = nullptr;
    eslapi::CAInterface* owner_;
    // Where the five sources are listed; they leave it with this object.
    ke::ComponentTrace* trace_ = nullptr;
    std::map<std::string, SerializationInterface*> streamTable_;
    ke::EventSource<>* saveStart_;
    ke::EventSource<>* saveEnd_;
    ke::EventSource<>* restoreStart_;
    ke::EventSource<>* restoreEnd_;
    ke::EventSource<const char*>* message_;
};

} // namespace cp
