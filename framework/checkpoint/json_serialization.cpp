#include "framework/checkpoint/json_serialization.h"

#include <locale>
#include <sstream>

namespace cp {

namespace {

typedef ke::JSONValue::SerializationException Failure;

std::string quoted(const char* name)
{
    return std::string("\"") + (name ? name : "") + "\"";
}

// Values print as the standard stream prints their type: booleans as 1 or
// 0, 8-bit values as single characters; numbers by the "C" rules, as the
// checkpoint holds them, whatever the locale.
template <typename T> std::string printed(const T& value)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << value;
    return os.str();
}

template <typename T> bool same(const T& a, const T& b)
{
    return a == b; // doubles by IEEE equality: NaN always differs
}

} // namespace

template <int Mode>
JSONSerialization<Mode>::JSONSerialization(Callback* callback)
    : document_(ke::JSONValue::makeObject()), current_(&document_), consistent_(false), callback_(callback)
{
}

template <int Mode>
JSONSerialization<Mode>::JSONSerialization(Callback* callback, const ke::JSONValue& document)
    : document_(document), current_(&document_), consistent_(Mode == 2), callback_(callback)
{
}

template <int Mode> JSONSerialization<Mode>::~JSONSerialization() = default;

template <int Mode> void JSONSerialization<Mode>::message(const char* text)
{
    if (callback_)
        callback_->callback(text);
}

template <int Mode> void JSONSerialization<Mode>::addValue(const char* name, ke::JSONValue&& value)
{
    if (current_->isArray()) {
        if (name)
            throw Failure("field(" + quoted(name) + ", ...) current container is an array, so cannot have named members");
        current_->append(std::move(value));
        ++index_;
        return;
    }
    if (!name)
        throw Failure("field(...) current container is an object, so members must be named");
    if (!current_->insert(name, value).second)
        throw Failure("field " + quoted(name) + " already exists");
}

template <int Mode> ke::JSONValue& JSONSerialization<Mode>::locate(const char* name, bool advance)
{
    if (current_->isArray()) {
        ke::JSONValue& element = current_->at(index_);
        if (advance)
            ++index_;
        return element;
    }
    if (current_->isObject() && !name)
        throw Failure("field(...) current container is an object, so members must be named");
    return current_->getMember(name);
}

template <int Mode> template <typename T> void JSONSerialization<Mode>::scalar(const char* name, T* value)
{
    if (Mode == 0) {
        addValue(name, ke::JSONValue(*value));
        return;
    }
    T stored;
    locate(name, true).get(stored);
    if (Mode == 1) {
        *value = stored;
        return;
    }
    if (!same(stored, *value)) {
        consistent_ = false;
        std::string text = fieldPath(name) + " is inconsistent: Expected " + printed(stored) + ", found " + printed(*value);
        message(text.c_str());
    }
}

template <int Mode> void JSONSerialization<Mode>::field(const char* name, std::string* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, bool* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, double* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, int64_t* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, int32_t* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, int16_t* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, int8_t* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, uint64_t* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, uint32_t* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, uint16_t* value) { scalar(name, value); }
template <int Mode> void JSONSerialization<Mode>::field(const char* name, uint8_t* value) { scalar(name, value); }

template <int Mode> void JSONSerialization<Mode>::startContainer(const char* name, bool array, uint64_t* count)
{
    const char* op = array ? "start_array(" : "start_object(";
    ke::JSONValue* next = nullptr;
    if (Mode == 0) {
        ke::JSONValue fresh = array ? ke::JSONValue::makeArray() : ke::JSONValue::makeObject();
        if (current_->isArray()) {
            if (name)
                throw Failure(op + quoted(name) + ") current container is an array, so cannot have named members");
            current_->append(std::move(fresh));
            next = &current_->getArray().back();
        } else {
            if (!name)
                throw Failure(std::string(op) + ") current container is an object, so members must be named");
            std::pair<ke::JSONValue::MemberIterator, bool> added = current_->insert(name, fresh);
            if (!added.second)
                throw Failure("member " + quoted(name) + " already exists");
            next = &added.first->second;
        }
    } else {
        // The kind is not checked here: reading with the wrong kind fails
        // with WrongType later.
        next = &locate(name, false);
        if (count && next->isArray())
            *count = next->arraySize();
    }
    stack_.push_back(std::make_pair(current_, index_ + 1));
    current_ = next;
    index_ = 0;
}

template <int Mode> void JSONSerialization<Mode>::endContainer(const char* name, bool array)
{
    const char* op = array ? "end_array(" : "end_object(";
    if (stack_.empty())
        throw Failure(op + quoted(name) + ") called without a matching " + (array ? "start_array" : "start_object"));
    if (Mode != 0 && array && index_ != current_->arraySize()) {
        throw Failure("end_array(" + quoted(name) + ") called before all elements were consumed. " +
                      std::to_string(index_) + "items consumed but array has " +
                      std::to_string(current_->arraySize()) + " elements");
    }
    // Pop first: when a check below fails, the stack is already unwound.
    ke::JSONValue* closed = current_;
    current_ = stack_.back().first;
    index_ = stack_.back().second;
    stack_.pop_back();

    if (current_->isObject()) {
        if (!name)
            throw Failure(std::string(op) + ") current container is an object, so members must be named");
        if (array && !closed->isArray())
            throw Failure(op + quoted(name) + ") current item is an object not an array");
        if (!array && !closed->isObject())
            throw Failure(op + quoted(name) + ") current item is an array not an object");
        if (&current_->getMember(name) != closed)
            throw Failure(op + quoted(name) + (array ? ") does not match current array" : ") does not match current object"));
    } else if (current_->isArray() && name) {
        throw Failure(op + quoted(name) + ") current container is an array, so cannot have named members");
    }
}

template <int Mode> void JSONSerialization<Mode>::start_object(const char* name) { startContainer(name, false, nullptr); }
template <int Mode> void JSONSerialization<Mode>::end_object(const char* name) { endContainer(name, false); }
template <int Mode> void JSONSerialization<Mode>::start_array(const char* name, uint64_t* count) { startContainer(name, true, count); }
template <int Mode> void JSONSerialization<Mode>::end_array(const char* name) { endContainer(name, true); }

template <int Mode> std::string JSONSerialization<Mode>::fieldPath(const char* name) const
{
    std::string path;
    for (size_t level = 0; level < stack_.size(); ++level) {
        const ke::JSONValue* parent = stack_[level].first;
        const ke::JSONValue* child = level + 1 < stack_.size() ? stack_[level + 1].first : current_;
        if (parent->isObject()) {
            std::string key = "<invalid>";
            for (ke::JSONValue::ConstMemberIterator it = parent->beginMembers(); it != parent->endMembers(); ++it) {
                if (&it->second == child) {
                    key = it->first;
                    break;
                }
            }
            if (!path.empty())
                path += '.';
            path += key;
        } else if (parent->isArray()) {
            path += "[" + std::to_string(stack_[level].second - 1) + "]";
        }
    }
    if (current_->isArray())
        path += "[" + std::to_string(index_ - 1) + "]";
    if (name) {
        if (!path.empty())
            path += '.';
        path += name;
    }
    return path;
}

template class JSONSerialization<0>;
template class JSONSerialization<1>;
template class JSONSerialization<2>;

} // namespace cp
