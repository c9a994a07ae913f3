#include "nerio/codec/nerio_u64json_object_reader.h"

#include "nerio/codec/nerio_value.h"
#include "nerio/support/nerio_error_unknown_member.h"

namespace nerio {
namespace r0main {

bool NerioU64JsonReader::ObjectReader::findMember(const NerioU64JsonEncodedKey& key)
{
    const uint64_t keyWords = key.count < 3 ? key.count : 3;
    reader->pos = first;
    while (reader->pos < end) {
        const uint64_t* p = reader->pos;
        bool same = true;
        for (uint64_t i = 0; i < keyWords; ++i) {
            if (p + i >= end || p[i] != key.words[i]) {
                same = false;
                break;
            }
        }
        if (same) {
            reader->pos = p + keyWords;
            return true;
        }
        reader->skipValue();
        reader->skipValue();
    }
    return false;
}

bool NerioU64JsonReader::ObjectReader::findMember(const std::string& name)
{
    reader->pos = first;
    std::string memberName;
    while (reader->pos < end) {
        reader->readString(memberName, true);
        if (memberName == name)
            return true;
        reader->skipValue();
    }
    return false;
}

void NerioU64JsonReader::ObjectReader::requireMember(const NerioU64JsonEncodedKey& key)
{
    if (!findMember(key))
        throw NerioErrorUnknownMember(key.toString());
}

void NerioU64JsonReader::ObjectReader::requireMember(const std::string& name)
{
    if (!findMember(name))
        throw NerioErrorUnknownMember(name);
}

bool NerioU64JsonReader::ObjectReader::nextMember(std::string& name, NerioValue& value)
{
    if (reader->pos >= end)
        return false;
    reader->readString(name, true);
    try {
        reader->readValue(value);
    } catch (NerioErrorTypeMismatch& error) {
        error.setMemberName(name);
        throw;
    }
    return true;
}

bool NerioU64JsonReader::ObjectReader::nextMemberName(std::string& name)
{
    if (reader->pos >= end)
        return false;
    reader->readString(name, true);
    return true;
}

} // namespace r0main
} // namespace nerio
