#include "framework/zvostream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records every emitted text and whether it still held its terminating zero.
class RecordingStream : public ke::zvostream {
public:
    explicit RecordingStream(size_t size = 256) : ke::zvostream(size) {}
    std::vector<std::string> texts;
    std::vector<const char*> sources;
    bool throwNext = false;

protected:
    void emit(const char* text, size_t length) override
    {
        EXPECT_GE(length, 1u);
        EXPECT_EQ(text[length - 1], '\0');
        sources.push_back(text);
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("emit failed");
        }
        texts.emplace_back(text, length - 1);
    }
};

TEST(ZvOstreamTest, EachFlushEmitsWhatWasWrittenSinceTheLastOne)
{
    RecordingStream s;
    s << "abc" << std::flush;
    s << std::flush;
    s << 'x' << 42 << std::endl;
    EXPECT_EQ(s.texts, (std::vector<std::string>{"abc", "", "x42\n"}));
}

TEST(ZvOstreamTest, TextsOfAnyLengthAreEmittedWhole)
{
    struct Case {
        size_t length;
        bool fromBuffer;
    };
    // 255 characters still leave room for the zero; 256 fill the buffer.
    for (Case c : {Case{255, true}, Case{256, false}, Case{300, false}, Case{5000, false}}) {
        RecordingStream s(256);
        const std::string text(c.length, 'q');
        s << text << std::flush;
        ASSERT_EQ(s.texts.size(), 1u) << c.length;
        EXPECT_EQ(s.texts[0], text) << c.length;
        const bool sameAsShort = [&] {
            s << "hi" << std::flush;
            return s.sources[1] == s.sources[0];
        }();
        EXPECT_EQ(sameAsShort, c.fromBuffer) << c.length;
        EXPECT_EQ(s.texts[1], "hi");
    }
}

TEST(ZvOstreamTest, FailedEmitDropsTheTextAndPassesTheExceptionOn)
{
    RecordingStream s(8);
    s.throwNext = true;
    s << "longer than eight";
    EXPECT_THROW(s.rdbuf()->pubsync(), std::runtime_error);
    s << "ok" << std::flush;
    EXPECT_EQ(s.texts, std::vector<std::string>{"ok"});
}

} // namespace
