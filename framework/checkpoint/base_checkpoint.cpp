#include "framework/checkpoint/base_checkpoint.h"

#include <array>

#include "framework/checkpoint/json_serialization.h"
#include "framework/checkpoint/stream_transfer.h"
#include "framework/tuvo.h"
#include "framework/json/json_checkpoint_writer.h"
#include "framework/json/json_stream_reader.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/ke_event_field_type.h"
#include "host/build_version.h"

#include <cstring>
#include <memory>
#include <sstream>

namespace cp {

namespace {

typedef ke::JSONValue::SerializationException Failure;

std::string quoted(const char* name)
{
    return std::string("\"") + (name ? name : "") + "\"";
}

} // namespace

const uint32_t BaseCheckpoint::frameworkVersion[3] = {ke::buildVersionMajor, ke::buildVersionMinor,
                                                      ke::buildVersionPatch};

BaseCheckpoint::BaseCheckpoint(eslapi::CAInterface* owner)
    : owner_(owner),
      saveStart_(new ke::EventSource<>("CHECKPOINT_SAVE_START", "Checkpoint save about to start")),
      saveEnd_(new ke::EventSource<>("CHECKPOINT_SAVE_END", "Checkpoint save completed")),
      restoreStart_(new ke::EventSource<>("CHECKPOINT_RESTORE_START", "Checkpoint restore about to start")),
      restoreEnd_(new ke::EventSource<>("CHECKPOINT_RESTORE_END", "Checkpoint restore completed")),
      message_(new ke::EventSource<const char*>("CHECKPOINT_MESSAGE",
                                                "Report error messages from the checkpointing process"))
{
    message_->addField("message", "Message contents.", ke::KEEventFieldType::TypeString, 0, 1024);
    eslapi::CAInterface* trace = ObtainInterface("ke.ComponentTrace", 0, nullptr);
    if (trace) {
        trace_ = static_cast<ke::ComponentTrace*>(trace);
        for (ke::EventSourceBase* source : sources())
            trace_->registerEventSource(source);
    }
}

BaseCheckpoint::~BaseCheckpoint()
{
    clearTable();
    if (trace_)
        for (ke::EventSourceBase* source : sources())
            trace_->unregisterEventSource(source);
    delete saveStart_;
    delete saveEnd_;
    delete restoreStart_;
    delete restoreEnd_;
    delete message_;
}

std::array<ke::EventSourceBase*, 5> BaseCheckpoint::sources() const
{
    return {saveStart_, saveEnd_, restoreStart_, restoreEnd_, message_};
}

eslapi::CAInterface* BaseCheckpoint::ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev)
{
    return owner_ ? owner_->ObtainInterface(ifName, minRev, actualRev) : nullptr;
}

void BaseCheckpoint::emit(ke::EventSource<>* source)
{
    if (source->isActive())
        source->emitEmptyEvent();
}

bool BaseCheckpoint::save(StreamProvider* streams)
{
    emit(saveStart_);
    bool result = run(streams, 0);
    emit(saveEnd_);
    return result;
}

bool BaseCheckpoint::restore(StreamProvider* streams)
{
    emit(restoreStart_);
    bool result = run(streams, 1);
    emit(restoreEnd_);
    return result;
}

void BaseCheckpoint::callback(const char* text)
{
    if (message_->isActive())
        message_->fire(text);
}

void BaseCheckpoint::preconditions(const char*, SerializationInterface*)
{
}

std::string BaseCheckpoint::componentName()
{
    eslapi::CAInterface* found = ObtainInterface(eslapi::TUVO::IFNAME(), eslapi::TUVO::IFREVISION(), nullptr);
    if (!found)
        return std::string();
    std::unique_ptr<eslapi::TUVOTargetInfo_t> info(new eslapi::TUVOTargetInfo_t());
    if (static_cast<eslapi::TUVO*>(found)->TUVOGetTargetInfo(info.get()) != eslapi::TUVO_STATUS_OK)
        return std::string();
    // The field need not be terminated when the name fills it.
    return std::string(info->name, strnlen(info->name, sizeof info->name));
}

void BaseCheckpoint::clearTable()
{
    for (std::map<std::string, SerializationInterface*>::value_type& entry : streamTable_)
        delete entry.second;
    streamTable_.clear();
}

bool BaseCheckpoint::run(StreamProvider* streams, int mode)
{
    mode_ = mode;
    streams_ = streams;
    // Whatever leaves the body, the operation ends idle.
    struct Idle {
        BaseCheckpoint* self;
        ~Idle()
        {
            self->clearTable();
            self->streams_ = nullptr;
        }
    } idle{this};

    bool result = true;
    try {
        checkpoint(streams, mode);
    } catch (const Failure& e) {
        callback(("Error: " + e.message()).c_str());
        result = false;
    }

    // A failed body leaves its streams untouched: what it had serialized so
    // far is not a checkpoint and must not be presented as one.
    if (mode == 0 && result) {
        for (std::map<std::string, SerializationInterface*>::value_type& entry : streamTable_) {
            JSONSerialization<0>* writer = dynamic_cast<JSONSerialization<0>*>(entry.second);
            if (!writer)
                continue;
            std::ostringstream text;
            ke::JSONCheckpointWriter().write(text, writer->document());
            if (!writeStreamFromBuffer(streams, entry.first.c_str(), text)) {
                callback(("Error: Failed to write stream " + quoted(entry.first.c_str())).c_str());
                result = false;
            }
        }
    }
    return result;
}

void BaseCheckpoint::header(SerializationInterface* serializer, const char* streamName, std::string& component)
{
    uint32_t version[3] = {frameworkVersion[0], frameworkVersion[1], frameworkVersion[2]};
    serializer->field("component", &component);
    serializer->uint32_array("version", version, 3);
    serializer->start_object("preconditions");
    preconditions(streamName, serializer);
    serializer->end_object("preconditions");
}

SerializationInterface* BaseCheckpoint::openStream(const char* name)
{
    std::string component = componentName();
    std::unique_ptr<SerializationInterface> serializer;
    if (mode_ == 0) {
        serializer.reset(new JSONSerialization<0>(this));
        header(serializer.get(), name, component);
    } else {
        std::stringstream text;
        if (!readStreamToString(streams_, name, text))
            throw Failure("Failed to read stream");
        ke::JSONStreamReader reader(text);
        ke::JSONValue document;
        bool parsed = reader.parseDocument(document, false);
        // Text after the document means the stream is not what was saved:
        // refuse it like any other unreadable stream.
        if (!parsed || !reader.atEnd()) {
            if (!reader.lastError().empty())
                callback((reader.lastError() + " of stream " + quoted(name)).c_str());
            throw Failure("Error parsing JSON");
        }
        JSONSerialization<2> checker(this, document);
        header(&checker, name, component);
        if (!checker.consistent())
            throw Failure("Checkpointing preconditions do not hold true");
        serializer.reset(new JSONSerialization<1>(this, document));
    }
    std::string key = name ? name : "";
    if (streamTable_.count(key) != 0)
        throw Failure("Stream " + quoted(name) + " is already open");
    SerializationInterface* opened = serializer.release();
    streamTable_[key] = opened;
    return opened;
}

} // namespace cp
