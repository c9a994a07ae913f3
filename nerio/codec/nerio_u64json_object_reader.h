// An open object of a NerioU64JsonReader. Members are found by name in any
// order (each lookup starts at the first member; the first match wins).
// When it goes away it leaves its reader after the object.
#pragma once

#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_container_scope.h"
#include "nerio/support/nerio_error_type_mismatch.h"

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class NerioU64JsonReader::ObjectReader : public ContainerScope {
public:
    using ContainerScope::ContainerScope;
    // Lets go of the reader without moving it.
    void release() { reader = nullptr; }

    // On success the reader stands on the member's value.
    bool findMember(const NerioU64JsonEncodedKey& key);
    bool findMember(const std::string& name);
    // findMember, or NerioErrorUnknownMember for the key.
    void requireMember(const NerioU64JsonEncodedKey& key);
    void requireMember(const std::string& name);

    // A mandatory member read as T (NerioU64JsonReader::read); a type
    // mismatch gets the member's name as its context.
    template <class Key, class T>
    void getMember(const Key& key, T& out)
    {
        requireMember(key);
        readMemberValue(key, out);
    }

    template <class Key, class T>
    void getOptionalMember(const Key& key, T& out, bool& present, const T& defaultValue)
    {
        present = findMember(key);
        if (present)
            readMemberValue(key, out);
        else
            out = defaultValue;
    }

    // Leaves out alone when the member is absent.
    template <class Key, class T>
    bool findOptionalMember(const Key& key, T& out)
    {
        if (!findMember(key))
            return false;
        readMemberValue(key, out);
        return true;
    }

    // Members in stored order from where the reader stands.
    bool nextMember(std::string& name, NerioValue& value);
    bool nextMemberName(std::string& name);

private:
    static const std::string& nameOf(const std::string& name) { return name; }
    static std::string nameOf(const NerioU64JsonEncodedKey& key) { return key.toString(); }

    template <class Key, class T>
    void readMemberValue(const Key& key, T& out)
    {
        try {
            reader->read(out);
        } catch (NerioErrorTypeMismatch& error) {
            error.setMemberName(nameOf(key));
            throw;
        }
    }
};

} // namespace r0main
} // namespace nerio
