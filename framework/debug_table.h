#pragma once
// The debug table of a generated component: its registers and its
// parameters as rows of data. The component base turns them into its debug
// object's records and hooks, its parameter accessors by id and name and
// the parameter descriptions of its factory.
//
//     const ke::DebugRegisterRow Uart::registerRows[] = {
//         {"DR", 0x00, 32, ke::memberAddress<&Uart::dr_>, ke::RegisterAccess::ReadWrite, "Data",
//          ke::heldValue<&Uart::lastRead_>()},
//         {nullptr},
//     };
//     const ke::DebugParameterRow Uart::parameterRows[] = {
//         {0x1000002a, "clock_rate", ke::parameterMember<&Uart::clockRate_>(), "Clock rate", 14745600,
//          "14745600", 1, 0x7fffffff},
//         {0},
//     };
//     const ke::DebugTable Uart::debugTable = {"Tavel_Uart", registerRows, parameterRows};

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace ke {

class ComponentBase;
class RegisterMap;

// Where one member of a component lives.
typedef void* (*MemberAddress)(ComponentBase& component);

namespace detail {

template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    typedef C Class;
    typedef T Type;
};

} // namespace detail

// The address of member M (an array member: of its element I).
template <auto M>
void* memberAddress(ComponentBase& component)
{
    typedef typename detail::MemberOf<decltype(M)>::Class Class;
    return &(static_cast<Class&>(component).*M);
}
template <auto M, std::size_t I>
void* elementAddress(ComponentBase& component)
{
    typedef typename detail::MemberOf<decltype(M)>::Class Class;
    return &(static_cast<Class&>(component).*M)[I];
}

// ---- parameters ----

enum class ParameterKind : uint8_t { Bool, U8, U16, U32, S32, U64, String };

template <class T>
struct ParameterKindOf;
template <>
struct ParameterKindOf<bool> {
    static constexpr ParameterKind value = ParameterKind::Bool;
};
template <>
struct ParameterKindOf<uint8_t> {
    static constexpr ParameterKind value = ParameterKind::U8;
};
template <>
struct ParameterKindOf<uint16_t> {
    static constexpr ParameterKind value = ParameterKind::U16;
};
template <>
struct ParameterKindOf<uint32_t> {
    static constexpr ParameterKind value = ParameterKind::U32;
};
template <>
struct ParameterKindOf<int32_t> {
    static constexpr ParameterKind value = ParameterKind::S32;
};
template <>
struct ParameterKindOf<uint64_t> {
    static constexpr ParameterKind value = ParameterKind::U64;
};
template <>
struct ParameterKindOf<std::string> {
    static constexpr ParameterKind value = ParameterKind::String;
};

// A parameter's member: its kind follows from the member's type, so a row
// can never store a value of another width into it.
struct ParameterMember {
    ParameterKind kind;
    MemberAddress address;
};

template <auto M>
constexpr ParameterMember parameterMember()
{
    typedef typename detail::MemberOf<decltype(M)>::Type Type;
    return ParameterMember{ParameterKindOf<Type>::value, &memberAddress<M>};
}

// One parameter; a row with a null name ends a list. An integer's range is
// [minValue, maxValue] within what its member holds (fullRangeMinimum to
// fullRangeMaximum on a 32-bit member is 0 to 2^32 - 1): the factory lists
// that range and the component is made with values clamped to it. A row
// with keepsLowBits lists its range as given, wider than the member, and the
// member keeps the low bits of the value, as a write by id stores them (an
// 8-bit identifier given 0x1234 holds 0x34, a 32-bit level given -1 holds
// 0xFFFFFFFF): for the values whose effect the component defines that way.
// Booleans and texts ignore the range. With clampWrites set, writes by id
// are clamped to the row's range too.
struct DebugParameterRow {
    uint32_t id;
    const char* name;
    ParameterMember member;
    const char* description;
    int64_t defaultValue;
    const char* defaultText;
    int64_t minValue;
    int64_t maxValue;
    bool runTime;
    bool clampWrites;
    bool keepsLowBits = false;
};

// ---- registers ----

enum class RegisterAccess : uint8_t {
    ReadWrite, // the debugger reads and writes through registerRead / registerWrite
    ReadOnly,  // reads through registerRead; a write is reported and changes nothing
    None,      // declared with its value member only: no hooks
};

// A copy the debugger reads in place of registerRead, so that a debug read
// does not consume data; zero-extended from its size.
struct HeldValue {
    MemberAddress address;
    uint8_t size;
};

template <auto M>
constexpr HeldValue heldValue()
{
    typedef typename detail::MemberOf<decltype(M)>::Type Type;
    static_assert(std::is_integral<Type>::value && sizeof(Type) <= 8, "a held copy is an integer");
    return HeldValue{&memberAddress<M>, static_cast<uint8_t>(sizeof(Type))};
}

// One register; its id is its offset. A row with a null name ends a list.
struct DebugRegisterRow {
    const char* name;
    uint32_t id;
    uint32_t bitWidth;
    MemberAddress value; // the member that holds it, or null
    RegisterAccess access;
    const char* description;
    HeldValue heldCopy;
};

// ---- the table ----

struct DebugTable {
    const char* typeName;                // "Quarn_Board": the error texts name Component__<typeName>
    const DebugRegisterRow* registers;   // may be null
    const DebugParameterRow* parameters; // may be null
    // Between the component's name and the read-only write warning; null
    // for none.
    const char* readOnlySeparator;
    // A register map (framework/register_map.h) whose rows the debug view
    // shows in place of `registers`; null for none.
    const RegisterMap* registerMap = nullptr;
};

constexpr int64_t fullRangeMinimum = std::numeric_limits<int64_t>::min();
constexpr int64_t fullRangeMaximum = std::numeric_limits<int64_t>::max();

} // namespace ke
