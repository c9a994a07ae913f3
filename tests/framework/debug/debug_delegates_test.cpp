// The hook delegates: the empty form, the plain-function form with its
// forwarding stub and the bound form on a member.
#include "framework/debug/debug_delegates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Seen {
    uint32_t id = 0;
    const void* pointer = nullptr;
    int flag = -1;
};
Seen seen;

uint32_t plainRead(uint32_t id, uint64_t* words, bool doSideEffects)
{
    seen.id = id;
    seen.pointer = words;
    seen.flag = doSideEffects;
    return 7;
}

uint32_t plainHook1(void* storage, uint8_t* bytes, bool doSideEffects)
{
    seen.pointer = storage;
    seen.id = bytes[0];
    seen.flag = doSideEffects;
    return 11;
}

// A class whose members sit behind another base, so the object word must
// be the address of the part that declares them.
struct Padding {
    virtual ~Padding() = default;
    char bytes[24] = {};
};
struct Accessors {
    virtual ~Accessors() = default;
    int32_t parameterRead(uint32_t id, int64_t* value)
    {
        *value = base + id;
        self = this;
        return 5;
    }
    uint32_t registerWriteString(uint32_t id, const std::string* text, bool doSideEffects)
    {
        last = *text + ":" + std::to_string(id) + ":" + (doSideEffects ? "1" : "0");
        self = this;
        return 0;
    }
    int64_t base = 100;
    const Accessors* self = nullptr;
    std::string last;
};
struct Component : Padding, Accessors {};

TEST(DebugDelegates, NullFunctionGivesTheEmptyDelegate)
{
    const ke::RegisterReadDelegate fromNull(static_cast<ke::RegisterReadDelegate::PlainFunction>(nullptr));
    const ke::ParameterWriteStringDelegate fromNullptr(nullptr);
    const ke::RegisterHookDelegate2 defaulted;
    EXPECT_EQ(fromNull.object, nullptr);
    EXPECT_EQ(fromNull.function, nullptr);
    EXPECT_FALSE(fromNull);
    EXPECT_EQ(fromNullptr.object, nullptr);
    EXPECT_EQ(fromNullptr.function, nullptr);
    EXPECT_FALSE(fromNullptr);
    EXPECT_FALSE(defaulted);
}

TEST(DebugDelegates, PlainFunctionGetsTheArgumentsAndGivesItsResult)
{
    const ke::RegisterReadDelegate read(&plainRead);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.object, reinterpret_cast<void*>(&plainRead));
    uint64_t words[2] = {};
    seen = Seen();
    EXPECT_EQ(read(0x1234, words, true), 7u);
    EXPECT_EQ(seen.id, 0x1234u);
    EXPECT_EQ(seen.pointer, words);
    EXPECT_EQ(seen.flag, 1);

    const ke::RegisterHookDelegate1 hook1(&plainHook1);
    uint8_t bytes[1] = {42};
    int storage = 0;
    seen = Seen();
    EXPECT_EQ(hook1(&storage, bytes, false), 11u);
    EXPECT_EQ(seen.pointer, &storage);
    EXPECT_EQ(seen.id, 42u);
    EXPECT_EQ(seen.flag, 0);
}

TEST(DebugDelegates, BoundDelegateRunsTheMemberOnItsComponent)
{
    Component component;
    Accessors& part = component;
    ASSERT_NE(static_cast<void*>(&part), static_cast<void*>(&component));

    const ke::ParameterReadDelegate read = ke::ParameterReadDelegate::bind<&Accessors::parameterRead>(&component);
    EXPECT_EQ(read.object, static_cast<void*>(&part));
    int64_t value = 0;
    // The hook record argument does not reach the member.
    EXPECT_EQ(read(3, &value, nullptr), 5);
    EXPECT_EQ(value, 103);
    EXPECT_EQ(component.self, &part);

    const ke::RegisterWriteStringDelegate write =
        ke::RegisterWriteStringDelegate::bind<&Accessors::registerWriteString>(&component);
    const std::string text = "abc";
    EXPECT_EQ(write(9, &text, true), 0u);
    EXPECT_EQ(component.last, "abc:9:1");
}

} // namespace
