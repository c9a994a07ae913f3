#pragma once
// The base of every declared trace source: the event's field signature as
// a function type, e.g.
//
//     class registerRead_t : public trace_source_t<void (*)(uint64_t, bool, uint32_t)> {
//         void declareFields() override;
//     };
//
// declareFields names and describes the source unless that was done
// before, then declares one field per signature type, either by addField
// or through declareSignatureFields. The owner runs declareFields, then
// registers the source with its component trace.

#include "framework/trace/event_source.h"
#include "framework/trace/trace_default_allocator.h"
#include "framework/trace/trace_field_declaration.h"
#include "framework/trace/trace_source_details_base.h"

#include <array>
#include <cstddef>
#include <utility>

template <typename Signature, typename Allocator = trace_source_details::default_allocator>
class trace_source_t;

template <typename... Args, typename Allocator>
class trace_source_t<void (*)(Args...), Allocator> : public trace_source_details::base,
                                                     public ke::EventSource<Args...> {
public:
    static const size_t fieldCount = sizeof...(Args);

    trace_source_t() : ke::EventSource<Args...>("", "")
    {
        this->setRecordAllocator(&Allocator::allocate, &Allocator::release);
    }

    using trace_source_details::base::addField;
    using ke::EventSource<Args...>::addField;

protected:
    // The name and description, each only when none is set yet.
    void declareDefaults(const char* name, const char* description)
    {
        if (*this->getName() == 0)
            this->setName(name);
        if (*this->getDescription() == 0)
            this->setDescription(description);
    }

    // One field per signature type, in signature order, with the codes of
    // its type; an enumeration type adds its own value names unless the
    // table already names the value.
    void declareSignatureFields(const std::array<const char*, sizeof...(Args)>& names,
                                std::array<trace_source_details::enum_table, sizeof...(Args)> tables)
    {
        declareEach(names, tables, std::index_sequence_for<Args...>());
    }

private:
    template <size_t... I>
    void declareEach(const std::array<const char*, sizeof...(Args)>& names,
                     std::array<trace_source_details::enum_table, sizeof...(Args)>& tables, std::index_sequence<I...>)
    {
        int expand[] = {0, (declareOne<Args>(names[I], tables[I]), 0)...};
        (void)expand;
    }

    template <typename T>
    void declareOne(const char* name, trace_source_details::enum_table& table)
    {
        typedef trace_source_details::field_declaration<T> Declaration;
        Declaration::addTypeNames(table);
        addField(*this, name ? name : "", table, Declaration::type, Declaration::size, Declaration::maxSize);
    }
};
