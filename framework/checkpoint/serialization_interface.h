#pragma once
// Field-by-field access to a component's state. The same serialize code of a
// component saves, restores and checks: it fills a temporary from its state
// before a `field` call while isSaving() answers true, and stores the
// temporary back after the call otherwise. Names are zero-terminated texts;
// inside an array every call passes a null name. Errors are thrown as
// ke::JSONValue::SerializationException or one of its subclasses.

#include <cstdint>
#include <string>

namespace cp {

class SerializationInterface {
public:
    // Receiver of a serialization's text messages.
    class Callback {
    public:
        virtual void callback(const char* text) = 0;
        virtual ~Callback() = default;
    };

    // Passes the text to the callback, when there is one.
    virtual void message(const char* text) = 0;

    virtual void field(const char* name, std::string* value) = 0;
    virtual void field(const char* name, bool* value) = 0;
    virtual void field(const char* name, double* value) = 0;
    virtual void field(const char* name, int64_t* value) = 0;
    virtual void field(const char* name, int32_t* value) = 0;
    virtual void field(const char* name, int16_t* value) = 0;
    virtual void field(const char* name, int8_t* value) = 0;
    virtual void field(const char* name, uint64_t* value) = 0;
    virtual void field(const char* name, uint32_t* value) = 0;
    virtual void field(const char* name, uint16_t* value) = 0;
    virtual void field(const char* name, uint8_t* value) = 0;

    virtual void start_object(const char* name) = 0;
    virtual void end_object(const char* name) = 0;
    // A reader or checker stores the stored element count in `count` when
    // it is not null; a writer ignores it.
    virtual void start_array(const char* name, uint64_t* count) = 0;
    virtual void end_array(const char* name) = 0;

    // True when values are taken from the variables (writer, checker).
    virtual bool isSaving() = 0;

    virtual ~SerializationInterface() = default;

    // A run of `count` consecutive values as one array; a reader fills the
    // run in place. The caller fixes the count: a stored array of another
    // size fails.
    void uint32_array(const char* name, uint32_t* first, uint64_t count);
    // One element of the current array.
    void uint32_element(uint32_t* value);
};

} // namespace cp
