// The callback object of a debug object: registration and the fan-out of
// every notification to the listeners enabled for it.
#include "framework/debug/tuvo_base.h"

#include "framework/debug/tuvo_callback_obj.h"
#include "framework/debug/user_tuvo_implementation_protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Journal;

// A debugger's callback object that writes what it hears into a journal.
class Listener : public eslapi::TUVOCallbackObj {
public:
    Listener(const char* name, Journal& journal, uint32_t answer = 7) : name_(name), journal_(journal), answer_(answer)
    {
    }

    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
    uint32_t queryPair(void*, void*) override { return note("queryPair"); }
    void notifyPair(uint32_t, uint32_t, void*, void*) override { note("notifyPair"); }
    void applicationOutput(uint32_t stream, uint32_t length, uint32_t* actual, const char*) override
    {
        note("applicationOutput " + std::to_string(stream));
        *actual = length / 2;
    }
    uint32_t queryNumber(uint32_t) override { return note("queryNumber"); }
    void message(const char* text) override { note(std::string("message ") + text); }
    void modeChange(uint32_t mode, uint32_t id) override
    {
        note("modeChange " + std::to_string(mode) + " " + std::to_string(id));
    }
    void notifyNumber(uint32_t) override { note("notifyNumber"); }
    void notifyPlain() override { note("notifyPlain"); }
    void killInterface() override { note("killInterface"); }
    uint32_t notifyAllRequest(uint32_t, void*, uint32_t, void*) override { return note("notifyAllRequest"); }
    uint32_t requestUntilAccepted(uint32_t, void*, uint32_t, void*) override { return note("requestUntilAccepted"); }
    void refresh(uint32_t reason) override
    {
        note("refresh " + std::to_string(reason));
        if (onRefresh)
            onRefresh();
    }

    std::function<void()> onRefresh;

private:
    uint32_t note(const std::string& what)
    {
        journal_.push_back(name_ + ": " + what);
        return answer_;
    }

    std::string name_;
    Journal& journal_;
    uint32_t answer_;
};

struct Flags {
    bool values[eslapi::TUVOCallbackObj::FLAG_COUNT] = {};
    explicit Flags(std::initializer_list<int> set = {})
    {
        for (int i : set)
            values[i] = true;
    }
};

class Callbacks : public ::testing::Test {
protected:
    ke::TUVOBase debug{"top", nullptr};
    ke::TUVOBase::CallbackObj& fanOut = debug.getCallbackObj();
    Journal journal;
    int dummy = 0;
    void* p = &dummy;
};

TEST_F(Callbacks, DefaultAnswersWithoutEnabledListeners)
{
    Listener idle("idle", journal);
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&idle, Flags().values), 0u);
    EXPECT_EQ(fanOut.queryPair(p, p), 0xFFFFFFFFu);
    EXPECT_EQ(fanOut.queryNumber(1), 0u);
    EXPECT_EQ(fanOut.requestUntilAccepted(1, p, 2, p), 1u);
    EXPECT_EQ(fanOut.notifyAllRequest(1, p, 2, p), 0u);
    fanOut.modeChange(1, 0);
    fanOut.refresh(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Callbacks, EachNotificationReachesTheListenersOfItsFlag)
{
    Listener first("first", journal, 0), second("second", journal, 5);
    struct Row {
        int flag;
        std::function<uint32_t(ke::TUVOBase::CallbackObj&, void*)> raise;
        Journal heard; // with both listeners enabled for the flag
        uint32_t answer;
    };
    const Row rows[] = {
        {0, [](ke::TUVOBase::CallbackObj& c, void* p) { return c.queryPair(p, p); }, {"first: queryPair"}, 0},
        {0, [](ke::TUVOBase::CallbackObj& c, void* p) { return c.queryPair(p, nullptr); }, {}, 0xFFFFFFFF},
        {1, [](ke::TUVOBase::CallbackObj& c, void* p) { return c.notifyPair(1, 2, p, p), 0u; }, {"first: notifyPair"}, 0},
        {1, [](ke::TUVOBase::CallbackObj& c, void* p) { return c.notifyPair(1, 2, nullptr, p), 0u; }, {}, 0},
        {3, [](ke::TUVOBase::CallbackObj& c, void*) { return c.queryNumber(3); }, {"first: queryNumber"}, 0},
        {4, [](ke::TUVOBase::CallbackObj& c, void*) { return c.message("hi"), 0u; },
         {"first: message hi", "second: message hi"}, 0},
        {4, [](ke::TUVOBase::CallbackObj& c, void*) { return c.message(nullptr), 0u; }, {}, 0},
        {5, [](ke::TUVOBase::CallbackObj& c, void*) { return c.modeChange(2, 9), 0u; },
         {"first: modeChange 2 9", "second: modeChange 2 9"}, 0},
        {6, [](ke::TUVOBase::CallbackObj& c, void*) { return c.notifyNumber(1), 0u; },
         {"first: notifyNumber", "second: notifyNumber"}, 0},
        {7, [](ke::TUVOBase::CallbackObj& c, void*) { return c.notifyPlain(), 0u; },
         {"first: notifyPlain", "second: notifyPlain"}, 0},
        {8, [](ke::TUVOBase::CallbackObj& c, void*) { return c.killInterface(), 0u; },
         {"first: killInterface", "second: killInterface"}, 0},
        {9, [](ke::TUVOBase::CallbackObj& c, void* p) { return c.notifyAllRequest(1, p, 2, p); },
         {"first: notifyAllRequest", "second: notifyAllRequest"}, 5},
        {9, [](ke::TUVOBase::CallbackObj& c, void*) { return c.notifyAllRequest(1, nullptr, 2, nullptr); }, {}, 0},
        // The first accepts (0): the second is not asked.
        {10, [](ke::TUVOBase::CallbackObj& c, void* p) { return c.requestUntilAccepted(1, p, 2, p); },
         {"first: requestUntilAccepted"}, 0},
        {13, [](ke::TUVOBase::CallbackObj& c, void*) { return c.refresh(8), 0u; },
         {"first: refresh 8", "second: refresh 8"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.heard.empty() ? std::string("flag ") + std::to_string(row.flag) : row.heard[0]);
        ASSERT_EQ(debug.TUVOXfaceAddCallback(&first, Flags({row.flag}).values), 0u);
        ASSERT_EQ(debug.TUVOXfaceAddCallback(&second, Flags({row.flag}).values), 0u);
        journal.clear();
        EXPECT_EQ(row.raise(fanOut, p), row.answer);
        EXPECT_EQ(journal, row.heard);
        // With every other flag set instead, nobody hears it.
        Flags others;
        for (bool& f : others.values)
            f = true;
        others.values[row.flag] = false;
        ASSERT_EQ(debug.TUVOXfaceAddCallback(&first, others.values), 0u);
        ASSERT_EQ(debug.TUVOXfaceAddCallback(&second, others.values), 0u);
        journal.clear();
        row.raise(fanOut, p);
        for (const std::string& line : journal)
            EXPECT_EQ(line.find(row.heard.empty() ? "-" : row.heard[0].substr(7)), std::string::npos) << line;
    }
}

TEST_F(Callbacks, ApplicationOutputAndItsMessageFallback)
{
    Listener raw("raw", journal), text("text", journal);
    uint32_t actual = 99;
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&raw, Flags({2}).values), 0u);
    fanOut.applicationOutput(3, 4, &actual, "abcd"); // only streams 1 and 2
    EXPECT_TRUE(journal.empty());
    fanOut.applicationOutput(1, 4, &actual, "abcd");
    EXPECT_EQ(journal, Journal{"raw: applicationOutput 1"});
    EXPECT_EQ(actual, 2u);

    ASSERT_EQ(debug.TUVOXfaceRemoveCallback(&raw), 0u);
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&text, Flags({4}).values), 0u);
    journal.clear();
    actual = 99;
    fanOut.applicationOutput(2, 3, &actual, "xyz and more");
    EXPECT_EQ(journal, Journal{"text: message xyz"});
    EXPECT_EQ(actual, 3u);

    ASSERT_EQ(debug.TUVOXfaceRemoveCallback(&text), 0u);
    actual = 99;
    fanOut.applicationOutput(1, 3, &actual, "xyz");
    EXPECT_EQ(actual, 99u);
}

TEST_F(Callbacks, ModeChangesReachTheComponentFirst)
{
    struct Component {
        Journal* journal;
        void modeChange(uint32_t mode, uint32_t id)
        {
            journal->push_back("component: " + std::to_string(mode) + " " + std::to_string(id));
        }
    } component{&journal};
    ke::UserTUVOImplementationProtocol implementation;
    implementation.callbackModeChange.bind<&Component::modeChange>(&component);
    debug.userImplementation.connect(implementation);

    debug.callbackReset(3); // no listener at all
    EXPECT_EQ(journal, Journal{"component: 5 0"});
    Listener one("one", journal);
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&one, Flags({5}).values), 0u);
    journal.clear();
    debug.callbackModeChangeRun();
    debug.callbackModeChangeStop();
    debug.breakpointHit(4);
    EXPECT_EQ(journal, (Journal{"component: 1 0", "one: modeChange 1 0", "component: 0 0", "one: modeChange 0 0",
                                "component: 2 4", "one: modeChange 2 4"}));
}

TEST_F(Callbacks, RegistrationAndRemoval)
{
    Listener a("a", journal), b("b", journal);
    EXPECT_EQ(debug.TUVOXfaceAddCallback(nullptr, Flags().values), 3u);
    EXPECT_EQ(debug.TUVOXfaceAddCallback(&a, nullptr), 3u);
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&a, Flags({13}).values), 0u);
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&b, Flags({13}).values), 0u);
    // Adding again keeps the place and takes the new flags (11 has no effect).
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&a, Flags({11, 13}).values), 0u);
    fanOut.refresh(2);
    EXPECT_EQ(journal, (Journal{"a: refresh 2", "b: refresh 2"}));
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&a, Flags({11}).values), 0u);
    journal.clear();
    fanOut.refresh(2);
    EXPECT_EQ(journal, Journal{"b: refresh 2"});

    Listener never("never", journal);
    EXPECT_EQ(debug.TUVOXfaceRemoveCallback(&never), 3u);
    EXPECT_EQ(debug.TUVOXfaceRemoveCallback(nullptr), 5u);
    EXPECT_EQ(debug.TUVOXfaceRemoveCallback(&b), 0u);
    EXPECT_EQ(debug.TUVOXfaceRemoveCallback(&b), 3u);
}

TEST_F(Callbacks, ListenersMayChangeTheListDuringANotification)
{
    Listener a("a", journal), b("b", journal), c("c", journal), late("late", journal);
    for (Listener* l : {&a, &b, &c})
        ASSERT_EQ(debug.TUVOXfaceAddCallback(l, Flags({13}).values), 0u);
    // a removes itself and c, and adds another listener.
    a.onRefresh = [&] {
        EXPECT_EQ(debug.TUVOXfaceRemoveCallback(&a), 0u);
        EXPECT_EQ(debug.TUVOXfaceRemoveCallback(&c), 0u);
        EXPECT_EQ(debug.TUVOXfaceAddCallback(&late, Flags({13}).values), 0u);
        EXPECT_EQ(debug.TUVOXfaceRemoveCallback(&c), 3u);
    };
    fanOut.refresh(1);
    EXPECT_EQ(journal, (Journal{"a: refresh 1", "b: refresh 1", "late: refresh 1"}));
    journal.clear();
    fanOut.refresh(4);
    EXPECT_EQ(journal, (Journal{"b: refresh 4", "late: refresh 4"}));
}

TEST_F(Callbacks, MessagesAndWarningsOnlyForMessageListeners)
{
    Listener refreshOnly("r", journal);
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&refreshOnly, Flags({13}).values), 0u);
    debug.callbackMessage("from the simulation");
    EXPECT_TRUE(journal.empty());
    Listener messages("m", journal);
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&messages, Flags({4}).values), 0u);
    debug.callbackMessage("from the simulation");
    debug.reportWarning("%d left", 3);
    EXPECT_EQ(journal, (Journal{"m: message from the simulation", "m: message Warning: 3 left"}));
    debug.callbackKillInterface();
    EXPECT_EQ(journal.size(), 2u);
}

} // namespace
