#pragma once
// Collects the texts fired on a DVM node's "DVM_Message" source; listening
// activates the source.

#include "framework/trace/event_source_base.h"
#include "framework/trace/ke_event_class.h"

#include <cstring>
#include <string>
#include <vector>

class DVMTraceListener {
public:
    explicit DVMTraceListener(ke::EventSourceBase& source) : eventClass_(source.getEventClass(0xFFFFFFFFu))
    {
        eventClass_->registerCallback(&DVMTraceListener::onRecord, this);
    }
    ~DVMTraceListener() { eventClass_->unregisterCallback(&DVMTraceListener::onRecord, this); }
    std::vector<std::string> texts;

private:
    static uint32_t onRecord(void* self, const ZUL::v1::EventClass* eventClass, const uint8_t* record)
    {
        // The record holds the text itself.
        const char* text = reinterpret_cast<const char*>(record + eventClass->getFieldOffset(0));
        static_cast<DVMTraceListener*>(self)->texts.push_back(std::string(text, strnlen(text, 1024)));
        return 0;
    }
    ke::KEEventClass* eventClass_;
};
