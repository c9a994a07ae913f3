#pragma once
// Serializations over a JSON document, by template argument:
//   JSONSerialization<0>  writer: builds a document from the variables;
//   JSONSerialization<1>  reader: assigns the document's values to them;
//   JSONSerialization<2>  checker: compares them with the document and
//                         reports each difference through `message`,
//                         changing nothing.
// Inside an object every call needs a name; inside an array every call
// passes a null name and elements are taken in order.

#include "framework/checkpoint/serialization_interface.h"
#include "framework/json/json_value.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cp {

template <int Mode>
class JSONSerialization : public SerializationInterface {
    static_assert(Mode >= 0 && Mode <= 2, "0 writer, 1 reader, 2 checker");

public:
    // Starts from an empty object.
    explicit JSONSerialization(Callback* callback);
    // Works on a copy of `document`.
    JSONSerialization(Callback* callback, const ke::JSONValue& document);
    ~JSONSerialization() override;

    JSONSerialization(const JSONSerialization&) = delete;
    JSONSerialization& operator=(const JSONSerialization&) = delete;

    void message(const char* text) override;

    void field(const char* name, std::string* value) override;
    void field(const char* name, bool* value) override;
    void field(const char* name, double* value) override;
    void field(const char* name, int64_t* value) override;
    void field(const char* name, int32_t* value) override;
    void field(const char* name, int16_t* value) override;
    void field(const char* name, int8_t* value) override;
    void field(const char* name, uint64_t* value) override;
    void field(const char* name, uint32_t* value) override;
    void field(const char* name, uint16_t* value) override;
    void field(const char* name, uint8_t* value) override;

    void start_object(const char* name) override;
    void end_object(const char* name) override;
    void start_array(const char* name, uint64_t* count) override;
    void end_array(const char* name) override;

    bool isSaving() override { return Mode != 1; }

    const ke::JSONValue& document() const { return document_; }
    // The checker's verdict: false after the first difference.
    bool consistent() const { return consistent_; }

private:
    template <typename T> void scalar(const char* name, T* value);
    void addValue(const char* name, ke::JSONValue&& value);
    ke::JSONValue& locate(const char* name, bool advance);
    void startContainer(const char* name, bool array, uint64_t* count);
    void endContainer(const char* name, bool array);
    std::string fieldPath(const char* name) const;

    ke::JSONValue document_;
    std::vector<std::pair<ke::JSONValue*, uint64_t>> stack_;
    ke::JSONValue* current_;
    uint64_t index_ = 0;
    bool consistent_;
    Callback* callback_;
};

extern template class JSONSerialization<0>;
extern template class JSONSerialization<1>;
extern template class JSONSerialization<2>;

} // namespace cp
