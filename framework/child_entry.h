#pragma once
// One child of a generated composition as data, read alike by the parent's
// constructor (which makes the child) and by the parent's factory (which
// lists the child's parameters): instance name, factory accessor, the
// parent's parameter filter for it and the values the parent writes over
// the child's share of the parameters, in the order written.

#include <cstdint>

class ParameterFilter;

namespace ke {

class ComponentFactory;

// How a value is written into the child's parameter set (all as text):
// unsigned or signed decimal, "1"/"0", or a text unchanged.
enum class ChildValueForm : uint8_t { U64, Signed, Bool, Text };

enum class ChildValueSource : uint8_t {
    Constant,        // `number` (or `text` for the text form), over any user value
    ParentParameter, // the parent's own parameter `text` as the parent reads it, over any user value
    FilterDefault,   // the child filter's default for `key`, only when the user gave none
    Derived,         // the parent's KelvorComponent::derivedChildValue(`text`), over any user value
};

// One value; a row with a null key ends a list.
struct ChildValue {
    const char* key;
    ChildValueSource source;
    ChildValueForm form;
    int64_t number;
    const char* text;
};

constexpr ChildValue fixedU64(const char* key, uint64_t value)
{
    return ChildValue{key, ChildValueSource::Constant, ChildValueForm::U64, static_cast<int64_t>(value), nullptr};
}
constexpr ChildValue fixedSigned(const char* key, int64_t value)
{
    return ChildValue{key, ChildValueSource::Constant, ChildValueForm::Signed, value, nullptr};
}
constexpr ChildValue fixedBool(const char* key, bool value)
{
    return ChildValue{key, ChildValueSource::Constant, ChildValueForm::Bool, value ? 1 : 0, nullptr};
}
constexpr ChildValue fixedText(const char* key, const char* value)
{
    return ChildValue{key, ChildValueSource::Constant, ChildValueForm::Text, 0, value};
}
// `parameter` names one of the parent's own parameter descriptions.
constexpr ChildValue boundTo(const char* key, const char* parameter, ChildValueForm form)
{
    return ChildValue{key, ChildValueSource::ParentParameter, form, 0, parameter};
}
// `setting` names a value the parent computes from its own parameters.
constexpr ChildValue derivedValue(const char* key, const char* setting, ChildValueForm form)
{
    return ChildValue{key, ChildValueSource::Derived, form, 0, setting};
}
constexpr ChildValue filterDefault(const char* key)
{
    return ChildValue{key, ChildValueSource::FilterDefault, ChildValueForm::Text, 0, nullptr};
}
constexpr ChildValue endOfValues() { return ChildValue{nullptr, ChildValueSource::Constant, ChildValueForm::Text, 0, nullptr}; }

// One child, in creation order; a row with a null name ends a table.
struct ChildEntry {
    const char* name;                  // instance name below the parent
    ComponentFactory* (*getFactory)(); // the child type's factory accessor
    ParameterFilter* (*makeFilter)() = nullptr; // a new filter of the parent's for it, or null
    const ChildValue* values = nullptr; // null for none
};

// The factories' name for the same row.
typedef ChildEntry GeneratedChildFactory;

} // namespace ke
