// The object form of the data records, as data: each record has one table
// of members (name, how it is read, when it is written), and one engine
// reads and writes every record from its table. Only the record sources
// include this header.
//
// Member rules:
//   mandatory          read: absent raises NerioErrorUnknownMember;  written: always
//   optional           read: absent gives the record default;        written: when not the default
//   optionalAlways     read: absent gives the record default;        written: always
//   flagged<F, Flag>   read: present sets Flag, absent clears it and gives the default;
//                      written: when Flag is set
//   optionalWhen<F, P> read: as optional;                            written: when P(record)
// "Not the default" is "not empty" for lists and maps.
#pragma once

#include "nerio/codec/nerio_u64json_array_reader.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/support/nerio_error_type_mismatch.h"

#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace nerio {
namespace r0main {
namespace record_form {

template <class M>
struct MemberPointer;
template <class R, class T>
struct MemberPointer<T R::*> {
    using Record = R;
    using Type = T;
};
template <auto Field>
using RecordOf = typename MemberPointer<decltype(Field)>::Record;
template <auto Field>
using TypeOf = typename MemberPointer<decltype(Field)>::Type;

// Records that are only written hold fields the reader has no read for.
template <class T, class = void>
struct Readable : std::false_type {};
template <class T>
struct Readable<T, std::void_t<decltype(std::declval<NerioU64JsonReader&>().read(std::declval<T&>()))>>
    : std::true_type {};

// What an absent optional member yields: the default-constructed field.
template <class R>
const R& defaults()
{
    static const R record{};
    return record;
}

template <class T>
bool holdsDefault(const T& value, const T& defaultValue)
{
    return value == defaultValue;
}
template <class T>
bool holdsDefault(const std::vector<T>& value, const std::vector<T>&)
{
    return value.empty();
}
template <class K, class V>
bool holdsDefault(const std::map<K, V>& value, const std::map<K, V>&)
{
    return value.empty();
}

using Object = NerioU64JsonReader::ObjectReader;
using Container = NerioU64JsonWriter::Container;
using Key = NerioU64JsonEncodedKey;

template <class R>
struct Member {
    const char* name;
    // Null for a member of a record that is only written.
    void (*read)(Object& object, const Key& key, R& record);
    void (*write)(Container& object, const Key& key, const R& record);
};

template <auto Field>
using ReadFunction = void (*)(Object&, const Key&, RecordOf<Field>&);

// The read of a mandatory or optional member (an absent optional member
// takes the record default).
template <auto Field, bool Mandatory>
ReadFunction<Field> readerOf()
{
    using R = RecordOf<Field>;
    if constexpr (!Readable<TypeOf<Field>>::value)
        return nullptr;
    else if constexpr (Mandatory)
        return [](Object& object, const Key& key, R& record) { object.getMember(key, record.*Field); };
    else
        return [](Object& object, const Key& key, R& record) {
            if (!object.findOptionalMember(key, record.*Field))
                record.*Field = defaults<R>().*Field;
        };
}

template <auto Field>
Member<RecordOf<Field>> mandatory(const char* name)
{
    using R = RecordOf<Field>;
    return {name, readerOf<Field, true>(),
            [](Container& object, const Key& key, const R& record) { object.addMember(key, record.*Field); }};
}

template <auto Field>
Member<RecordOf<Field>> optional(const char* name)
{
    using R = RecordOf<Field>;
    return {name, readerOf<Field, false>(), [](Container& object, const Key& key, const R& record) {
                if (!holdsDefault(record.*Field, defaults<R>().*Field))
                    object.addMember(key, record.*Field);
            }};
}

template <auto Field>
Member<RecordOf<Field>> optionalAlways(const char* name)
{
    using R = RecordOf<Field>;
    return {name, readerOf<Field, false>(),
            [](Container& object, const Key& key, const R& record) { object.addMember(key, record.*Field); }};
}

template <auto Field, bool (*When)(const RecordOf<Field>&)>
Member<RecordOf<Field>> optionalWhen(const char* name)
{
    using R = RecordOf<Field>;
    return {name, readerOf<Field, false>(), [](Container& object, const Key& key, const R& record) {
                if (When(record))
                    object.addMember(key, record.*Field);
            }};
}

template <auto Field, auto Flag>
Member<RecordOf<Field>> flagged(const char* name)
{
    using R = RecordOf<Field>;
    return {name,
            [](Object& object, const Key& key, R& record) {
                const bool present = object.findOptionalMember(key, record.*Field);
                record.*Flag = present;
                if (!present)
                    record.*Field = defaults<R>().*Field;
            },
            [](Container& object, const Key& key, const R& record) {
                if (record.*Flag)
                    object.addMember(key, record.*Field);
            }};
}

// The table of one record, its member names encoded once.
template <class R>
class ObjectForm {
public:
    ObjectForm(std::initializer_list<Member<R>> list)
    {
        for (const Member<R>& member : list)
            members.push_back(Entry{makeEncodedKey(member.name), member});
    }

    // Members are looked up in table order; the first failure stops.
    void read(NerioU64JsonReader& reader, R& record) const
    {
        Object object = reader.openObject();
        for (const Entry& entry : members) {
            if (entry.member.read)
                entry.member.read(object, entry.key, record);
        }
    }

    void write(NerioU64JsonWriter& writer, const R& record) const
    {
        Container object = writer.beginContainer();
        for (const Entry& entry : members)
            entry.member.write(object, entry.key, record);
        object.endObject();
    }

private:
    struct Entry {
        Key key;
        Member<R> member;
    };
    std::vector<Entry> members;
};

// Arrays of records: resized to the element count, read in place.
template <class R>
void readArray(NerioU64JsonReader& reader, std::vector<R>& list)
{
    NerioU64JsonReader::ArrayReader array = reader.openArray();
    list.resize(static_cast<size_t>(array.getCheckedCount()));
    for (R& element : list)
        reader.read(element);
}

template <class R>
void writeArray(NerioU64JsonWriter& writer, const std::vector<R>& list)
{
    Container array = writer.beginContainer();
    for (const R& element : list)
        array.addElement(element);
    array.endArray();
}

// Objects of name to record, in stored order; a later name replaces an
// earlier one. A value of the wrong kind records the entry's name.
template <class R>
void readMap(NerioU64JsonReader& reader, std::map<std::string, R>& map)
{
    Object object = reader.openObject();
    map.clear();
    std::string name;
    while (object.nextMemberName(name)) {
        R value;
        try {
            reader.read(value);
        } catch (NerioErrorTypeMismatch& error) {
            error.setMemberName(name);
            throw;
        }
        map[name] = std::move(value);
    }
}

template <class R>
void writeMap(NerioU64JsonWriter& writer, const std::map<std::string, R>& map)
{
    Container object = writer.beginContainer();
    for (const auto& entry : map)
        object.addMember(entry.first, entry.second);
    object.endObject();
}

} // namespace record_form
} // namespace r0main
} // namespace nerio
