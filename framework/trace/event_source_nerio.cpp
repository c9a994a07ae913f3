// The description of a trace source (name, description, fields, value
// names) and its publication as an event source of the component's Nerio
// instance, which follows every later change of the description.

#include "framework/trace/event_source_base.h"

#include "framework/trace/nerio_trace_event_stream.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/support/nerio_internal_error.h"

#include <iostream>
#include <stdexcept>

namespace ke {

namespace {

// A field that Nerio clients may read as bytes or as 64-bit words: byte
// blocks and integers wider than 8 bytes.
bool wantsByteArrayOption(const KEEventFieldType& field)
{
    return (field.getType() == KEEventFieldType::TypeUInt || field.getType() == KEEventFieldType::TypeInt) &&
           (field.getSize() == 0 || field.getSize() > 8);
}

nerio::r0main::EventSourceFieldInfo* publishedField(nerio::r0main::EventSourceInfo& info,
                                                    const KEEventFieldType& field, const char* operation)
{
    nerio::r0main::EventSourceFieldInfo* published = info.findField(field.getName());
    if (!published)
        throw nerio::r0main::NerioInternalError(std::string(operation) + "(): Field " + field.getName() +
                                                " not found");
    return published;
}

} // namespace

nerio::r0main::NerioInstanceEvent* EventSourceBase::publishedEvents() const
{
    if (!nerioAddOns_)
        return nullptr;
    nerio::r0main::NerioInstanceEvent& events = nerioAddOns_->getEvent();
    return events.hasEventSource(name_) ? &events : nullptr;
}

void EventSourceBase::setName(const char* name)
{
    std::string newName = name ? name : "";
    if (!nerioAddOns_) {
        name_ = newName;
        return;
    }
    if (nerio::r0main::NerioInstanceEvent* events = publishedEvents()) {
        events->renameEventSource(name_, newName);
        name_ = newName;
        return;
    }
    name_ = newName;
    createNerioEventSource();
}

void EventSourceBase::setDescription(const char* description)
{
    description_ = description ? description : "";
    if (nerio::r0main::NerioInstanceEvent* events = publishedEvents())
        events->enhanceEventSource(name_).info.description = description_;
}

uint32_t EventSourceBase::addField(const char* name, const char* description, int32_t type, uint16_t size,
                                   uint16_t maxSize)
{
    return addField(std::string(name ? name : ""), std::string(description ? description : ""), type, size,
                    maxSize);
}

uint32_t EventSourceBase::addField(const char* name, const char* description, const KEEventFieldType& templateField)
{
    return addField(std::string(name ? name : ""), std::string(description ? description : ""), templateField);
}

void EventSourceBase::checkNewField(const std::string& name, uint16_t size, uint16_t maxSize) const
{
    // The record buffer is sized from the fields once, when the first
    // record is built, and never grows: a variable-size field without a
    // maximum, or any field after that, would write past its end.
    if (size == 0 && maxSize == 0)
        throw std::invalid_argument("Trace source '" + name_ + "': field '" + name +
                                    "' has a variable size and needs a maximum size above 0");
    if (recordBuffer_)
        throw std::logic_error("Trace source '" + name_ + "': field '" + name +
                               "' cannot be added after the source has built its first event record");
}

uint32_t EventSourceBase::addField(const std::string& name, const std::string& description, int32_t type,
                                   uint16_t size, uint16_t maxSize)
{
    checkNewField(name, size, maxSize);
    uint32_t index = static_cast<uint32_t>(fields_.size());
    fields_.push_back(new KEEventFieldType(this, index, name, description, type, size, maxSize));
    if (nerio::r0main::NerioInstanceEvent* events = publishedEvents()) {
        const KEEventFieldType& field = *fields_.back();
        events->enhanceEventSource(name_).info.addField(field.getName(), KEEventFieldType::typeName(field.getType()),
                                                        field.getSize(), field.getDescription());
    }
    return index;
}

uint32_t EventSourceBase::addField(const std::string& name, const std::string& description,
                                   const KEEventFieldType& templateField)
{
    checkNewField(name, templateField.getSize(), templateField.getMaxSize());
    uint32_t index = static_cast<uint32_t>(fields_.size());
    fields_.push_back(new KEEventFieldType(this, index, name, description, templateField));
    if (nerio::r0main::NerioInstanceEvent* events = publishedEvents()) {
        const KEEventFieldType& field = *fields_.back();
        nerio::r0main::EventSourceFieldInfo& published = events->enhanceEventSource(name_).info.addField(
            field.getName(), KEEventFieldType::typeName(field.getType()), field.getSize(), field.getDescription());
        for (uint32_t i = 0; i < field.getEnumCount(); ++i)
            published.addEnumElement(field.getEnumElement(i).first, field.getEnumElement(i).second, "");
    }
    return index;
}

bool EventSourceBase::addEnumElement(uint32_t field, uint32_t value, const char* name)
{
    if (field >= fields_.size())
        return false;
    KEEventFieldType& type = *fields_[field];
    if (!type.addEnumElement(value, name))
        return false;
    if (nerio::r0main::NerioInstanceEvent* events = publishedEvents())
        publishedField(events->enhanceEventSource(name_).info, type, "addEnumElement")
            ->addEnumElement(value, name ? name : "", "");
    return true;
}

bool EventSourceBase::removeEnumElement(uint32_t field, uint32_t value)
{
    if (field >= fields_.size())
        return false;
    KEEventFieldType& type = *fields_[field];
    if (nerio::r0main::NerioInstanceEvent* events = publishedEvents()) {
        std::vector<nerio::r0main::EnumElementInfo>& enums =
            publishedField(events->enhanceEventSource(name_).info, type, "removeEnumElement")->enums;
        std::vector<nerio::r0main::EnumElementInfo> kept;
        for (const nerio::r0main::EnumElementInfo& element : enums) {
            if (element.value.getAsU64(0) != value)
                kept.push_back(element);
        }
        enums.swap(kept);
    }
    return type.removeEnumElement(value);
}

bool EventSourceBase::renameEnumElement(uint32_t field, uint32_t value, const char* name)
{
    if (field >= fields_.size())
        return false;
    KEEventFieldType& type = *fields_[field];
    if (nerio::r0main::NerioInstanceEvent* events = publishedEvents()) {
        for (nerio::r0main::EnumElementInfo& element :
             publishedField(events->enhanceEventSource(name_).info, type, "renameEnumElement")->enums) {
            if (element.value.getAsU64(0) == value)
                element.symbol = name ? name : "";
        }
    }
    return type.renameEnumElement(value, name);
}

void EventSourceBase::linkNerio(nerio::r0main::NerioInstance* instance)
{
    if (nerioInstance_ || !instance)
        return;
    nerioInstance_ = instance;
    nerioAddOns_ = &instance->getAddOns();
    createNerioEventSource();
}

void EventSourceBase::createNerioEventSource()
{
    if (!nerioAddOns_)
        return;
    nerio::r0main::NerioInstanceEvent& events = nerioAddOns_->getEvent();
    if (events.hasEventSource(name_)) {
        std::cout << "Warning: EventSourceBase::createNerioEventSource(): Overwriting existing event source '"
                  << name_ << "'" << std::endl;
        events.deleteEventSource(name_);
    }
    nerio::r0main::EventSourceEntry& entry = events.addEventSource(name_, hidden_);
    entry.info.description = description_;
    entry.creator.context = this;
    entry.creator.function = &NerioTraceEventStream::create;
    bool byteArrays = false;
    for (const KEEventFieldType* field : fields_) {
        nerio::r0main::EventSourceFieldInfo& published = entry.info.addField(
            field->getName(), KEEventFieldType::typeName(field->getType()), field->getSize(), field->getDescription());
        for (uint32_t i = 0; i < field->getEnumCount(); ++i)
            published.addEnumElement(field->getEnumElement(i).first, field->getEnumElement(i).second, "");
        byteArrays = byteArrays || wantsByteArrayOption(*field);
    }
    if (byteArrays)
        entry.info.addBooleanAttribute(
            "useByteArray", "bool", true, true,
            "Use byte array type for data (true, default) or use uint64_t[] array for data (false).");
}

void EventSourceBase::deleteNerioEventSource()
{
    if (nerioAddOns_)
        nerioAddOns_->getEvent().deleteEventSource(name_);
}

} // namespace ke
