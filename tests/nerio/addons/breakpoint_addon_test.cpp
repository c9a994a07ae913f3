// The breakpoint functions of an instance, driven from a client instance.
#include "addon_test_component.h"

#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/addons/nerio_register_event_emitter.h"
#include "nerio/addons/register_event_source.h"
#include "nerio/environment/nerio_global_instance.h"
#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_event_emitter.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/records/breakpoint_info.h"
#include "nerio/support/nerio_error_exception.h"
#include "nerio/support/nerio_internal_error.h"

#include <functional>
#include <memory>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using Container = NerioU64JsonWriter::Container;

// The component's side: records what it is handed, answers as told.
struct Planter {
    // The record is copied before the answer is given, so sets also holds breakpoints that
    // setAnswer refuses.
    NerioErrorCode set(BreakpointInfo& b)
    {
        sets.push_back(b);
        return setAnswer;
    }
    NerioErrorCode remove(const BreakpointInfo& b)
    {
        // Logged before the decision, so deletes lists attempts, refused ones included. An id in
        // refused wins over deleteAnswer, which lets one test mix accepted and refused deletes.
        deletes.push_back(b.bptId);
        return refused.count(b.bptId) != 0 ? E_not_implemented : deleteAnswer;
    }
    std::vector<BreakpointInfo> sets;
    std::vector<uint64_t> deletes;
    // Ids whose delete is refused whatever deleteAnswer says.
    std::set<uint64_t> refused;
    NerioErrorCode setAnswer = E_ok;
    NerioErrorCode deleteAnswer = E_ok;
};

// u64() and s64() keep the signedness in the value's type. The condition checks depend on it:
// u64(1) and s64(1) are different to them.
NerioValue u64(uint64_t v)
{
    NerioValue value;
    value.setU64(v);
    return value;
}
NerioValue s64(int64_t v)
{
    NerioValue value;
    value.setS64(v);
    return value;
}
NerioValue boolean(bool v)
{
    NerioValue value;
    value.setBool(v);
    return value;
}

// The data member holds the error data as compact JSON. It stays empty when the call succeeds or
// its error carries no data.
struct Full : Answer {
    std::string data;
};

// Joins a component, a Planter behind its breakpoint delegates, and a client called tool. The
// helpers send requests from tool to the component, so the whole path through codec and decoder is
// exercised.
class BreakpointAddOnTest : public ::testing::Test {
protected:
    BreakpointAddOnTest()
    {
        NerioInstanceAddOns& set = target.instance.getAddOns();
        set.breakpointSetDelegate = BreakpointSetDelegate::bind<Planter, &Planter::set>(&planter);
        set.breakpointDeleteDelegate = BreakpointDeleteDelegate::bind<Planter, &Planter::remove>(&planter);
        // The last argument limits a condition to the named breakpoint types. The four conditions
        // cover two types, none, none and one type, and the expected listings follow this order.
        addOn.addCondition("count", "NumberU64", "Hit count", {"code", "data"});
        addOn.addCondition("delta", "NumberS64", "Signed", {});
        addOn.addCondition("name", "String", "Any type", {});
        addOn.addCondition("flag", "Boolean", "Registers only", {"register"});
    }
    Full call(const std::string& method, const env_test::ParamWriter& params = env_test::ParamWriter())
    {
        std::unique_ptr<NerioRequest> request = env_test::call(tool, method, target.id(), params);
        Full full;
        // Assigns just the Answer part of the object; data is filled in separately below.
        static_cast<Answer&>(full) = answerOf(*request);
        if (full.code != 0 && !request->getErrorData().atEnd())
            full.data = u64JsonToJsonString(request->getErrorData().getPos(), 0);
        return full;
    }
    Full set(const env_test::ParamWriter& params) { return call("breakpoint_set", params); }
    // The smallest accepted code breakpoint: a type, an address and a space. Its result is the new
    // id as text, such as "0".
    Full code(uint64_t address)
    {
        return set([&](Container& p) {
            p.addMember("type", std::string("code"));
            p.addMember("address", address);
            p.addMember("spaceId", uint64_t(0));
        });
    }
    Full remove(uint64_t id)
    {
        return call("breakpoint_delete", [&](Container& p) { p.addMember("bptId", id); });
    }
    // The whole table as JSON text, which lets a test compare the state before and after a call in
    // one step.
    std::string list() { return call("breakpoint_getList").result; }

    NerioInProcessEnvironment env;
    // Register events a test may publish: they outlive the component and
    // every client whose leaving deletes register breakpoints.
    NerioRegisterEventEmitter reads, updates;
    TestComponent target{env};
    NerioInstanceBreakpoint& addOn = target.instance.getAddOns().getBreakpoint();
    // Declared before tool so that it is destroyed after it: when the client leaves, the add-on
    // deletes the client's breakpoints through this object.
    Planter planter;
    // Last member, thus the first to go, while the component and the planter can still answer the
    // deletes this causes.
    NerioInstance tool{&env, "tool", 0};
};

// Freed ids behave like a stack: 0 and then 1 are freed, so 1 is given out first and 0 second.
// Clients must therefore not take a higher id for a newer breakpoint.
TEST_F(BreakpointAddOnTest, FreedIdsAreHandedOutLastFirst)
{
    EXPECT_EQ(code(0x100).result, "0");
    EXPECT_EQ(code(0x200).result, "1");
    EXPECT_EQ(remove(0).code, 0);
    EXPECT_EQ(remove(1).code, 0);
    EXPECT_EQ(code(0x300).result, "1");
    EXPECT_EQ(code(0x400).result, "0");
    // A refused set leaves no used slot; its id comes next.
    planter.setAnswer = E_not_supported_for_event_source;
    // Ids 0 and 1 are in use here, so this attempt would have become 2. The lookup of 2 finds
    // nothing afterwards, and the next accepted set receives that id.
    const Full refused = code(0x500);
    EXPECT_EQ(refused.code, E_not_supported_for_event_source);
    EXPECT_EQ(refused.message, "Fail to set the breakpoint");
    EXPECT_EQ(addOn.getBreakpointInfo(2), nullptr);
    planter.setAnswer = E_ok;
    EXPECT_EQ(code(0x600).result, "2");
    // The refused set led to no delete call: the component is asked to remove what it had
    // accepted, nothing else.
    EXPECT_EQ(planter.deletes, (std::vector<uint64_t>{0, 1}));
}

// Runs a table of bad requests against a table that already holds one breakpoint, so that both a
// lost entry and a stray new one would show.
TEST_F(BreakpointAddOnTest, FailuresAnswerTheirCodesAndLeaveTheTableAlone)
{
    ASSERT_EQ(code(0x100).result, "0");
    // Taken once, after the first set; each failing request must leave this text unchanged.
    const std::string before = list();
    using Params = env_test::ParamWriter;
    // An empty data text means that the error data is not compared for that row.
    const struct {
        const char* name;
        Params params;
        int32_t code;
        const char* message;
        const char* data;
    } kCases[] = {
        {"unknown type", [](Container& p) { p.addMember("type", std::string("bogus")); }, E_unsupported_breakpoint_type,
         "Breakpoint type must be one of: code, data, register or opcode", ""},
        {"empty type", [](Container& p) { p.addMember("type", std::string("")); }, E_unsupported_breakpoint_type,
         "Breakpoint type must be one of: code, data, register or opcode", ""},
        {"rwMode",
         [](Container& p) {
             p.addMember("type", std::string("register"));
             p.addMember("rscId", uint64_t(0));
             // The letters of "rw" in the other order are refused: the mode is matched as a whole
             // word, not letter by letter.
             p.addMember("rwMode", std::string("wr"));
         },
         E_invalid_rwMode, "The rwMode must be one of: r, w, rw or \"\"", ""},
        {"action",
         [](Container& p) {
             p.addMember("type", std::string("register"));
             p.addMember("rscId", uint64_t(0));
             Container a = p.beginMember("action");
             // An action is judged by its name while the breakpoint is being set, so this one
             // fails at once and not at the first hit.
             a.addMember("action", std::string("memory_read"));
             a.endObject();
         },
         E_unsupported_argument_combination, "The action must be eventStream_*", ""},
        {"unknown condition",
         [](Container& p) {
             p.addMember("type", std::string("register"));
             p.addMember("rscId", uint64_t(0));
             // The quote inside the name checks that the error data is escaped properly: it must
             // come back as na\"me within valid JSON.
             p.addMember("conditions", std::map<std::string, NerioValue>{{"na\"me", u64(1)}});
         },
         E_invalid_breakpoint_condition, "Invalid breakpoint condition", "{\"name\":\"na\\\"me\"}"},
        {"condition type",
         [](Container& p) {
             p.addMember("type", std::string("code"));
             p.addMember("address", uint64_t(0));
             p.addMember("spaceId", uint64_t(0));
             // A negative number cannot be a NumberU64. The error data names both the condition
             // and the type it expects.
             p.addMember("conditions", std::map<std::string, NerioValue>{{"count", s64(-1)}});
         },
         E_invalid_breakpoint_condition, "Breakpoint condition has invalid type",
         "{\"name\":\"count\",\"expectedType\":\"NumberU64\"}"},
        {"condition signedness",
         [](Container& p) {
             p.addMember("type", std::string("code"));
             p.addMember("address", uint64_t(0));
             p.addMember("spaceId", uint64_t(0));
             // The value 1 would fit a signed number, but its type is unsigned, and the check goes
             // by type rather than by value.
             p.addMember("conditions", std::map<std::string, NerioValue>{{"delta", u64(1)}});
         },
         E_invalid_breakpoint_condition, "Breakpoint condition has invalid type",
         "{\"name\":\"delta\",\"expectedType\":\"NumberS64\"}"},
        {"condition for type",
         [](Container& p) {
             p.addMember("type", std::string("code"));
             p.addMember("address", uint64_t(0));
             p.addMember("spaceId", uint64_t(0));
             // Name and type are right here, but "flag" was added for register breakpoints, so the
             // third check is the one that fails.
             p.addMember("conditions", std::map<std::string, NerioValue>{{"flag", boolean(true)}});
         },
         E_invalid_breakpoint_condition, "Breakpoint condition is not valid for this breakpoint type",
         "{\"name\":\"flag\",\"bptType\":\"code\"}"},
        {"interception without callback",
         [](Container& p) {
             p.addMember("type", std::string("register"));
             p.addMember("rscId", uint64_t(0));
             Container i = p.beginMember("interceptionParams");
             i.addMember("interception", true);
             // A zero callback is an error because interception is true. With interception false,
             // a zero callback is accepted, as the last test of these files shows.
             i.addMember("callback", uint64_t(0));
             i.addMember("userData", uint64_t(0));
             i.endObject();
         },
         E_error_setting_breakpoint, "Intercept callback is nullptr when interception is enabled", ""},
        {"opcode without opcodeInfo", [](Container& p) { p.addMember("type", std::string("opcode")); },
         E_missing_mandatory_argument, "Missing mandatory argument.", ""},
        {"opcodeInfo without mask",
         [](Container& p) {
             p.addMember("type", std::string("opcode"));
             Container o = p.beginMember("opcodeInfo");
             // The pattern and instruction set are given but the mask is not; all of opcodeInfo
             // counts as mandatory, not just its presence.
             o.addMember("pattern", uint64_t(1));
             o.addMember("instructionSet", std::string("PV64"));
             o.endObject();
         },
         E_missing_mandatory_argument, "Missing mandatory argument.", ""},
        {"code without spaceId",
         [](Container& p) {
             // An address without its space is incomplete, as there is no default space for a code
             // breakpoint.
             p.addMember("type", std::string("code"));
             p.addMember("address", uint64_t(0));
         },
         E_missing_mandatory_argument, "Missing mandatory argument.", ""},
        {"action without action",
         [](Container& p) {
             p.addMember("type", std::string("register"));
             p.addMember("rscId", uint64_t(0));
             Container a = p.beginMember("action");
             // A member missing inside the action object is reported as E_unknown_member, while a
             // missing top-level argument gives E_missing_mandatory_argument. Clients that tell
             // errors apart by code see this difference.
             a.addMember("esId", uint64_t(0));
             a.endObject();
         },
         E_unknown_member, "Unknown object member.", ""},
        {"interception without userData",
         [](Container& p) {
             p.addMember("type", std::string("register"));
             p.addMember("rscId", uint64_t(0));
             Container i = p.beginMember("interceptionParams");
             i.addMember("interception", true);
             // The callback is nonzero here so that the missing userData is the only thing wrong
             // with the request.
             i.addMember("callback", uint64_t(1));
             i.endObject();
         },
         E_unknown_member, "Unknown object member.", ""},
    };
    for (const auto& c : kCases) {
        const Full answer = set(c.params);
        // The row's name goes with each check, since a failure inside the loop would not show
        // which row it belongs to.
        EXPECT_EQ(answer.code, c.code) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        if (*c.data != '\0') {
            EXPECT_EQ(answer.data, c.data) << c.name;
        }
        EXPECT_EQ(list(), before) << c.name;
    }
    // The single recorded set is the one made at the start: all the bad requests were turned down
    // before the component's delegate was reached.
    EXPECT_EQ(planter.sets.size(), 1u);
    // The next id is 1, so none of the failures used up an id.
    EXPECT_EQ(code(0x100).result, "1");
}

// A callback is an address and means something in one process only. The add-on compares the
// caller's "pid" property with its own process id, and accepts the property as a number or as
// text.
TEST_F(BreakpointAddOnTest, InterceptionOnlyFromThisProcess)
{
    const std::string own = std::to_string(::getpid());
    const struct {
        const char* name;
        NerioValue pid;
        // The remote caller carries this process's id plus one, which is enough to make it count
        // as foreign.
        int32_t code;
    } kCallers[] = {
        {"remote", u64(uint64_t(::getpid()) + 1), E_error_setting_breakpoint},
        {"local.text", NerioValue(own.c_str()), E_ok},
        {"local", u64(uint64_t(::getpid())), E_ok},
    };
    // All registered before the first look-up fills the instance's cache.
    std::vector<std::unique_ptr<NerioInstance>> callers;
    for (const auto& c : kCallers) {
        callers.emplace_back(new NerioInstance(&env, c.name, 0));
        callers.back()->setProperty("pid", c.pid);
    }
    // Indexes run in step: callers[n] was built from kCallers[n], so the expected code belongs to
    // the calling instance.
    for (size_t n = 0; n < callers.size(); ++n) {
        const auto& c = kCallers[n];
        const Answer answer = callOn(*callers[n], "breakpoint_set", target.id(), [](Container& p) {
            p.addMember("type", std::string("code"));
            p.addMember("address", uint64_t(0));
            p.addMember("spaceId", uint64_t(0));
            Container i = p.beginMember("interceptionParams");
            i.addMember("interception", true);
            i.addMember("callback", uint64_t(0x1234));
            i.addMember("userData", uint64_t(7));
            i.endObject();
        });
        EXPECT_EQ(answer.code, c.code) << c.name;
        if (c.code != E_ok) {
            EXPECT_EQ(answer.message, "Intercept feature is not supported for out-of-process request");
        }
    }
    // The callback and user data reach the component as given.
    ASSERT_FALSE(planter.sets.empty());
    // The last record comes from the "local" caller, the last row. The assertion above guards
    // back(), which must not be called on an empty vector.
    EXPECT_EQ(planter.sets.back().interceptionParams.callback, 0x1234u);
    EXPECT_EQ(planter.sets.back().interceptionParams.userData, 7u);
    EXPECT_TRUE(planter.sets.back().interceptionParams.interception);
}

// Shows which members the list leaves out: an empty rwMode, flags that are false, and conditions
// or opcodeInfo where none were given. Numbers appear in decimal, so 0x100 is listed as 256.
TEST_F(BreakpointAddOnTest, ListWritesEachTypeWithItsMembers)
{
    EXPECT_EQ(list(), "[]");
    code(0x100);
    set([](Container& p) {
        p.addMember("type", std::string("data"));
        p.addMember("address", uint64_t(0x20));
        p.addMember("spaceId", uint64_t(1));
        p.addMember("size", uint64_t(4));
        // Accepted and treated as no mode at all, so the listing below has no rwMode for this
        // breakpoint.
        p.addMember("rwMode", std::string(""));
        p.addMember("dontStop", true);
        p.addMember("noCallback", false);
        p.addMember("conditions", std::map<std::string, NerioValue>{{"name", NerioValue("x")}});
    });
    set([](Container& p) {
        p.addMember("type", std::string("opcode"));
        // "x" is not one of the modes a register breakpoint may have, yet the opcode breakpoint is
        // set, and the mode does not show up in its listing.
        p.addMember("rwMode", std::string("x"));
        Container o = p.beginMember("opcodeInfo");
        o.addMember("pattern", uint64_t(5));
        o.addMember("mask", uint64_t(7));
        o.addMember("instructionSet", std::string("PV16"));
        o.endObject();
        p.addMember("noCallback", true);
    });
    // This local text hides the fixture's client of the same name, hence the explicit this-> on
    // the right.
    const std::string tool = std::to_string(this->tool.instanceId());
    EXPECT_EQ(list(), "[{\"bptId\":0,\"instId\":" + tool +
                          ",\"type\":\"code\",\"address\":256,\"spaceId\":0,\"size\":0},"
                          "{\"bptId\":1,\"instId\":" + tool +
                          ",\"type\":\"data\",\"address\":32,\"spaceId\":1,\"size\":4,\"dontStop\":true,"
                          "\"conditions\":{\"name\":\"x\"}},"
                          "{\"bptId\":2,\"instId\":" + tool +
                          ",\"type\":\"opcode\",\"noCallback\":true,\"opcodeInfo\":{\"pattern\":5,\"mask\":7,"
                          "\"instructionSet\":\"PV16\"}}]");
    // With a bptId the answer is still an array, now with one entry.
    EXPECT_EQ(call("breakpoint_getList", [](Container& p) { p.addMember("bptId", uint64_t(1)); }).result,
              "[{\"bptId\":1,\"instId\":" + tool +
                  ",\"type\":\"data\",\"address\":32,\"spaceId\":1,\"size\":4,\"dontStop\":true,"
                  "\"conditions\":{\"name\":\"x\"}}]");
    ASSERT_EQ(remove(1).code, 0);
    // Asking for a deleted id is an error and not an empty list, so a client can tell a gone
    // breakpoint from an empty table.
    const Full gone = call("breakpoint_getList", [](Container& p) { p.addMember("bptId", uint64_t(1)); });
    EXPECT_EQ(gone.code, E_unknown_breakpoint_id);
    EXPECT_EQ(gone.message, "Unknown breakpoint id");
}

// Fills the table to its limit and checks that the refusal comes before the component is asked,
// and that deleting one entry makes room again.
TEST_F(BreakpointAddOnTest, TheTableStopsAtItsBound)
{
    // Notifications straight into the decoder, to a delegate that only
    // counts: the quickest way to fill it.
    struct Counter {
        NerioErrorCode set(BreakpointInfo&)
        {
            ++count;
            return E_ok;
        }
        uint64_t count = 0;
    } counter;
    // Replaces the planter's set delegate after the fixture has bound it; the delete delegate
    // stays with the planter.
    target.instance.getAddOns().breakpointSetDelegate = BreakpointSetDelegate::bind<Counter, &Counter::set>(&counter);
    NerioRequest request;
    request.beginNotification("breakpoint_set", target.id());
    request.getParams().addMember("type", std::string("register"));
    request.getParams().addMember("rscId", uint64_t(1));
    // The message is encoded once and handed to the decoder again and again, which saves building
    // a request per breakpoint.
    const uint64_t* message = request.finishMessage();
    for (uint64_t i = 0; i < NerioInstanceBreakpoint::kMaxBreakpoints; ++i)
        target.instance.getFunctionDecoder().nerioHandleMessage(message);
    // Ids count from 0, so a full table ends at kMaxBreakpoints - 1, and the lookup of
    // kMaxBreakpoints itself further down must find nothing.
    ASSERT_NE(addOn.getBreakpointInfo(NerioInstanceBreakpoint::kMaxBreakpoints - 1), nullptr);
    EXPECT_EQ(counter.count, NerioInstanceBreakpoint::kMaxBreakpoints);
    const Full full = code(0);
    EXPECT_EQ(full.code, 0xE13D);
    EXPECT_EQ(full.message, "Too many breakpoints");
    // The count has not moved: the limit is checked before the delegate is called, so the
    // component has no breakpoint to take back.
    EXPECT_EQ(counter.count, NerioInstanceBreakpoint::kMaxBreakpoints);
    EXPECT_EQ(addOn.getBreakpointInfo(NerioInstanceBreakpoint::kMaxBreakpoints), nullptr);
    // A freed id is handed out again.
    ASSERT_EQ(remove(5).code, 0);
    EXPECT_EQ(code(0).result, "5");
}

// Two ways for a delete to fail: the id is not in use, or the component refuses. In the second
// case the breakpoint must stay, because the component still has it.
TEST_F(BreakpointAddOnTest, DeleteTwiceAndARefusingDelegate)
{
    ASSERT_EQ(code(0x100).result, "0");
    ASSERT_EQ(remove(0).code, 0);
    const Full twice = remove(0);
    EXPECT_EQ(twice.code, E_unknown_breakpoint_id);
    EXPECT_EQ(twice.message, "Unknown breakpoint id");
    // An id that was never given out gets the same answer as one already deleted.
    EXPECT_EQ(remove(99).code, E_unknown_breakpoint_id);
    ASSERT_EQ(code(0x100).result, "0");
    planter.deleteAnswer = E_not_implemented;
    const Full refused = remove(0);
    EXPECT_EQ(refused.code, E_not_implemented);
    EXPECT_EQ(refused.message, "Failed to delete the breakpoint");
    // The entry survives the refusal, so the id stays valid and the delete can be tried again.
    EXPECT_NE(addOn.getBreakpointInfo(0), nullptr);
}

// Covers the listing of conditions and, at the end, their use in a set; the two treat a condition
// without types differently.
TEST_F(BreakpointAddOnTest, ConditionsByType)
{
    // A null type leaves the argument out of the request, while "" sends it empty. Both must list
    // everything.
    auto conditions = [this](const char* type) {
        return call("breakpoint_getAdditionalConditions", [&](Container& p) {
                   if (type != nullptr)
                       p.addMember("type", std::string(type));
               }).result;
    };
    // Entries come in the order they were added, and bptTypes is left out for a condition that has
    // none.
    const std::string all = "[{\"name\":\"count\",\"type\":\"NumberU64\",\"description\":\"Hit count\","
                            "\"bptTypes\":[\"code\",\"data\"]},"
                            "{\"name\":\"delta\",\"type\":\"NumberS64\",\"description\":\"Signed\"},"
                            "{\"name\":\"name\",\"type\":\"String\",\"description\":\"Any type\"},"
                            "{\"name\":\"flag\",\"type\":\"Boolean\",\"description\":\"Registers only\","
                            "\"bptTypes\":[\"register\"]}]";
    EXPECT_EQ(conditions(nullptr), all);
    EXPECT_EQ(conditions(""), all);
    // Asking for one type lists the conditions that name it. "delta" and "name", which have no
    // types, are not in this answer, nor in the one for opcode, although a set accepts them.
    EXPECT_EQ(conditions("register"), "[{\"name\":\"flag\",\"type\":\"Boolean\",\"description\":\"Registers only\","
                                      "\"bptTypes\":[\"register\"]}]");
    EXPECT_EQ(conditions("opcode"), "[]");
    const Full bogus = call("breakpoint_getAdditionalConditions",
                            [](Container& p) { p.addMember("type", std::string("bogus")); });
    EXPECT_EQ(bogus.code, E_unsupported_breakpoint_type);
    EXPECT_EQ(bogus.message, "Cannot get conditions for unrecognised breakpoint type.");
    // An empty bptTypes list is accepted for every type.
    EXPECT_EQ(set([](Container& p) {
                  p.addMember("type", std::string("opcode"));
                  Container o = p.beginMember("opcodeInfo");
                  o.addMember("pattern", uint64_t(0));
                  o.addMember("mask", uint64_t(0));
                  o.addMember("instructionSet", std::string(""));
                  o.endObject();
                  p.addMember("conditions", std::map<std::string, NerioValue>{{"delta", s64(-2)}});
              }).code,
              0);
}

// Follows an action from the request into the add-on's table and out again when its breakpoint is
// deleted, so a reused id cannot inherit an old action.
TEST_F(BreakpointAddOnTest, ActionsAreKeptWithTheirBreakpoint)
{
    ASSERT_EQ(set([](Container& p) {
                  p.addMember("type", std::string("code"));
                  p.addMember("address", uint64_t(0));
                  p.addMember("spaceId", uint64_t(0));
                  Container a = p.beginMember("action");
                  a.addMember("action", std::string("eventStream_enable"));
                  // Stream 3 was not created by this test, and the set succeeds all the same: the
                  // stream is not looked up until a hit.
                  a.addMember("esId", uint64_t(3));
                  a.endObject();
              }).result,
              "0");
    ASSERT_NE(addOn.getAction(0), nullptr);
    EXPECT_EQ(addOn.getAction(0)->action, "eventStream_enable");
    EXPECT_EQ(addOn.getAction(0)->esId, 3u);
    ASSERT_EQ(remove(0).code, 0);
    EXPECT_EQ(addOn.getAction(0), nullptr);
}

// A notification is sent without waiting for an answer, so the id is read from the table itself.
// The owner is recorded as 0 and not as the tool's id.
TEST_F(BreakpointAddOnTest, ANotificationSetsABreakpointOfInstanceZero)
{
    env_test::notify(tool, "breakpoint_set", target.id(), [](Container& p) {
        p.addMember("type", std::string("code"));
        p.addMember("address", uint64_t(0));
        p.addMember("spaceId", uint64_t(0));
    });
    ASSERT_NE(addOn.getBreakpointInfo(0), nullptr);
    EXPECT_EQ(addOn.getBreakpointInfo(0)->instId, 0u);
}

// Hits reported by the component reach a client's stream on
// NERIO_BREAKPOINT_HIT.
class BreakpointHitTest : public BreakpointAddOnTest {
protected:
    BreakpointHitTest()
    {
        // The callback is registered before the stream is created, so it exists by the time an
        // event could arrive.
        tool.registerEventCallback(recorder.delegate(), "ec_HIT", "Hits.", "Test");
        NerioInstanceEvent& events = target.instance.getAddOns().getEvent();
        // The source is found by name, since its index depends on what else the component has
        // declared. If it is missing, hitSource stays at kNone.
        for (uint64_t i = 0; i < events.getEventSourceCount(); ++i) {
            if (events.getEventSourceEntry(i)->info.name == "NERIO_BREAKPOINT_HIT")
                hitSource = i;
        }
        // The call fills in esId. EXPECT is used because the ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_EQ(tool.quietCallAdapter().eventStream_create(target.id(), esId, hitSource, tool.instanceId(), nullptr,
                                                              "ec_HIT", false, 0, nullptr, false, false, false,
                                                              nullptr, 0, false),
                  0);
    }
    // Sets a breakpoint with an action and returns its id. A register breakpoint goes on R1, any
    // other type on address 0x40 of space 0. The stream need not exist, which the failure tests
    // rely on.
    uint64_t withAction(const char* type, const char* action, uint64_t stream, bool noCallback)
    {
        const Full answer = set([&](Container& p) {
            p.addMember("type", std::string(type));
            if (std::string(type) == "register") {
                p.addMember("rscId", uint64_t(TestComponent::R1));
            } else {
                p.addMember("address", uint64_t(0x40));
                p.addMember("spaceId", uint64_t(0));
            }
            // Written only when true, so the other tests run with the argument absent rather than
            // false.
            p.addMemberIf(noCallback, "noCallback", true);
            Container a = p.beginMember("action");
            a.addMember("action", std::string(action));
            a.addMember("esId", stream);
            a.endObject();
        });
        EXPECT_EQ(answer.code, 0) << answer.message;
        // The result is the bare id as text, for example "0". After a failed set it is empty and
        // stoull throws, which ends the test.
        return std::stoull(answer.result);
    }
    // Names come out in alphabetical order, as the expectations list them. The order on the wire
    // is checked separately with fieldsOnTheWire().
    static std::vector<std::string> names(const NerioEventFields& fields)
    {
        std::vector<std::string> list;
        for (const auto& f : fields)
            list.push_back(f.first);
        return list;
    }

    env_test::EventRecorder recorder;
    uint64_t hitSource = kNone;
    uint64_t esId = kNone;
};

// Clients find these fields by name and type, so the declaration is compared in full, including
// order and wording.
TEST_F(BreakpointHitTest, TheSourceDeclaresTheTenFields)
{
    const EventSourceInfo& info = target.instance.getAddOns().getEvent().getEventSourceEntry(hitSource)->info;
    EXPECT_EQ(info.description, "This event is generated whenever a breakpoint is hit.");
    std::vector<std::string> fields;
    std::vector<std::string> descriptions;
    for (const EventSourceFieldInfo& f : info.fields) {
        // Joins the three properties into one text for a readable comparison, such as "PC uint 8".
        // Strings are declared with size 0.
        fields.push_back(f.name + " " + f.type + " " + std::to_string(f.size));
        descriptions.push_back(f.description);
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"BPT_ID uint 8", "PC uint 8", "PC_SPACE_ID uint 8", "ACCESS_ADDR uint 8",
                                                "ACCESS_SIZE uint 8", "ACCESS_RW string 0", "ACCESS_DATA uint 8",
                                                "TYPE string 0", "DONTSTOP bool 1", "RESOURCE_ID uint 8"}));
    EXPECT_EQ(descriptions,
              (std::vector<std::string>{
                  "Breakpoint id of the breakpoint which was hit.", "PC value when the breakpoint was hit.",
                  "Memory space id of the PC value when the breakpoint was hit.",
                  "Address of the access which hit a data breakpoint.",
                  "Size in bytes of the access which hit a data breakpoint.",
                  "Either \"r\" or \"w\": rwMode of the access which hit a data or register breakpoints.",
                  "Array of NumberU64. Transferred read-data or write-data of the access which hit a data breakpoint.",
                  "Breakpoint type. Is one of: code, data, register or opcode.",
                  "If true: The simulation time did not stop because of this breakpoint hit.",
                  "Resource ID of the register for which register breakpoint was hit."}));
    try {
        // The component's add-on was bound to its event handler when it was made, so binding it
        // again must throw, even with the same handler.
        addOn.setEventHandler(&target.instance.getAddOns().getEvent());
        ADD_FAILURE() << "bound twice";
    } catch (const NerioInternalError& e) {
        EXPECT_EQ(e.getMessage(), "Breakpoint event handler is already set");
    }
}

TEST_F(BreakpointHitTest, APlainStreamHasNoProxyTarget)
{
    NerioInstanceEvent& events = target.instance.getAddOns().getEvent();
    EventStream* stream = events.getEventStream(esId);
    ASSERT_NE(stream, nullptr);
    try {
        // The stream was created on the component directly, not for another instance. Asking for
        // its proxy target is a caller's mistake and throws instead of giving an empty answer.
        events.getProxyTarget(*stream);
        ADD_FAILURE() << "no error";
    } catch (const NerioInternalError& e) {
        EXPECT_EQ(e.getMessage(), "Internal Error: Not a proxy event source. Call IsProxyForOtherInstance() function "
                               "before calling this.");
    }
}

// Compares a data hit with a code hit on the same stream, then reports a hit for an id that does
// not exist.
TEST_F(BreakpointHitTest, ADataHitCarriesTheAccess)
{
    ASSERT_EQ(code(0).result, "0");
    ASSERT_EQ(set([](Container& p) {
                  p.addMember("type", std::string("data"));
                  p.addMember("address", uint64_t(0x20));
                  p.addMember("spaceId", uint64_t(1));
                  p.addMember("dontStop", true);
              }).result,
              "1");
    // The arguments are breakpoint id, time, PC, space of the PC, then address, size, direction
    // and data of the access.
    addOn.notifyBreakpointHitData(1, 77, 0x400, 0, 0x20, 4, "w", {0xAB});
    ASSERT_EQ(recorder.events.size(), 1u);
    const NerioEventFields& f = recorder.events[0].fields;
    // These are nine of the ten declared fields: RESOURCE_ID is missing because the hit is no
    // register hit. DONTSTOP is present because the breakpoint was set with dontStop.
    EXPECT_EQ(names(f), (std::vector<std::string>{"ACCESS_ADDR", "ACCESS_DATA", "ACCESS_RW", "ACCESS_SIZE", "BPT_ID",
                                                  "DONTSTOP", "PC", "PC_SPACE_ID", "TYPE"}));
    EXPECT_EQ(f.at("BPT_ID").getAsNumberU64(), 1u);
    EXPECT_EQ(f.at("PC").getAsNumberU64(), 0x400u);
    EXPECT_EQ(f.at("TYPE").getAsString(), "data");
    EXPECT_EQ(f.at("ACCESS_RW").getAsString(), "w");
    EXPECT_EQ(f.at("ACCESS_DATA").getAsU64Array(), std::vector<uint64_t>{0xAB});
    EXPECT_TRUE(f.at("DONTSTOP").getAsBool());
    EXPECT_EQ(recorder.events[0].time, 77u);
    // A code hit has only the four common fields.
    addOn.notifyBreakpointHit(0, 78, 0x10, 0);
    ASSERT_EQ(recorder.events.size(), 2u);
    // Breakpoint 0 was set without dontStop, so DONTSTOP is left out rather than sent as false.
    EXPECT_EQ(names(recorder.events[1].fields), (std::vector<std::string>{"BPT_ID", "PC", "PC_SPACE_ID", "TYPE"}));
    // An unknown id logs and emits nothing.
    testing::internal::CaptureStderr();
    // Both output streams are captured and joined, so the check does not depend on which of them
    // the log uses.
    testing::internal::CaptureStdout();
    addOn.notifyBreakpointHit(9, 79, 0, 0);
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("NerioInstanceBreakpoint::beginBreakpointHit(): unknown breakpoint id 9\n"),
              std::string::npos)
        << logged;
    EXPECT_EQ(recorder.events.size(), 2u);
}

// The fields of an event as the message carries them, in order.
std::string fieldsOnTheWire(env_test::MessageLog& log)
{
    for (const std::vector<uint64_t>& m : log.all()) {
        // Answers are skipped, since they have no function name to compare.
        if (!nerioIsRequestHeader(m[0]))
            continue;
        NerioReceivedRequest request(m.data());
        if (request.getFunctionName() != "ec_HIT")
            continue;
        const std::string text = request.getParamsText();
        const size_t begin = text.find("fields:{");
        // Cuts from "fields:{" up to and including the next closing brace. That is enough because
        // the values are numbers, texts, booleans and arrays, with no objects inside.
        return begin == std::string::npos ? text : text.substr(begin, text.find('}', begin) + 1 - begin);
    }
    return "(no event)";
}

// The common four come first as PC, BPT_ID, TYPE and PC_SPACE_ID. DONTSTOP follows if the
// breakpoint has it, then the fields of the access.
TEST_F(BreakpointHitTest, FieldsFollowTheCommonFourInTheirOrder)
{
    ASSERT_EQ(set([](Container& p) {
                  p.addMember("type", std::string("data"));
                  p.addMember("address", uint64_t(0x20));
                  p.addMember("spaceId", uint64_t(1));
                  p.addMember("dontStop", true);
              }).result,
              "0");
    ASSERT_EQ(set([](Container& p) {
                  p.addMember("type", std::string("register"));
                  // R2 has resource id 2, which is the RESOURCE_ID expected in the second row.
                  p.addMember("rscId", uint64_t(TestComponent::R2));
              }).result,
              "1");
    // The last row reports a register breakpoint through the plain call and gets just the common
    // four: the fields of the access depend on the call used, not on the breakpoint's type.
    const struct {
        std::function<void()> hit;
        const char* fields;
    } kHits[] = {
        {[&] { addOn.notifyBreakpointHitData(0, 77, 0x400, 3, 0x20, 4, "w", {0xAB, 0xCD}); },
         "fields:{PC:1024 /*0x400u*/, BPT_ID:0, TYPE:\"data\", PC_SPACE_ID:3, DONTSTOP:true, "
         "ACCESS_ADDR:32 /*0x20u*/, ACCESS_SIZE:4, ACCESS_RW:\"w\", ACCESS_DATA:[0xab, 0xcd]}"},
        {[&] { addOn.notifyBreakpointHitRegister(1, 78, 0x404, 0, "r", {5}); },
         "fields:{PC:1028 /*0x404u*/, BPT_ID:1, TYPE:\"register\", PC_SPACE_ID:0, RESOURCE_ID:2, "
         "ACCESS_RW:\"r\", ACCESS_DATA:[0x5]}"},
        {[&] { addOn.notifyBreakpointHit(1, 79, 0x408, 0); },
         "fields:{PC:1032 /*0x408u*/, BPT_ID:1, TYPE:\"register\", PC_SPACE_ID:0}"},
    };
    for (const auto& h : kHits) {
        // A fresh log per hit, because fieldsOnTheWire() returns the first event it finds and
        // would otherwise repeat the first row.
        env_test::MessageLog log(env);
        h.hit();
        EXPECT_EQ(fieldsOnTheWire(log), h.fields);
    }
}

// Builds a breakpoint add-on that has no event handler and so cannot emit anything, then checks
// that the action of its breakpoint runs all the same.
TEST_F(BreakpointHitTest, AnAddOnWithoutEventHandlerStillRunsItsActions)
{
    NerioInstance bare(&env, "component.bare", NerioInstance::kRaiseErrors);
    // A stream of the instance for the action to enable.
    NerioEventEmitter producer;
    // New sources are appended, so the count before adding is the index of the source added next.
    const uint64_t source = bare.getAddOns().getEvent().getEventSourceCount();
    bare.getAddOns().getEvent().addEventSource("OWN", false).creator = producer.getCreator();
    uint64_t esId = kNone;
    ASSERT_EQ(tool.quietCallAdapter().eventStream_create(bare.instanceId(), esId, source, tool.instanceId(), nullptr,
                                                          "ec_OWN", false, 0, nullptr, false, false, false, nullptr,
                                                          0, false),
              0);
    // Attached to the instance by hand instead of through getAddOns().getBreakpoint(), which
    // leaves it without an event handler. This registers the breakpoint functions that the call
    // below needs.
    NerioInstanceBreakpoint loose(&bare);
    Planter own;
    loose.setDelegate1(BreakpointSetDelegate::bind<Planter, &Planter::set>(&own));
    ASSERT_EQ(callOn(tool, "breakpoint_set", bare.instanceId(), [&](Container& p) {
                  p.addMember("type", std::string("code"));
                  p.addMember("address", uint64_t(0));
                  p.addMember("spaceId", uint64_t(0));
                  Container a = p.beginMember("action");
                  a.addMember("action", std::string("eventStream_enable"));
                  a.addMember("esId", esId);
                  a.endObject();
              }).result,
              "0");
    EXPECT_EQ(loose.getEmitter(), nullptr);
    // Started after the set, so that it holds just what the two hits send.
    env_test::MessageLog log(env);
    // False tells the caller that there is no event to fill in. The action has run by then, which
    // the log below confirms.
    EXPECT_FALSE(loose.beginBreakpointHit(0, 1, 0, 0));
    loose.notifyBreakpointHitData(0, 2, 0, 0, 0, 4, "r", {1});
    // One entry per hit: the first from beginBreakpointHit() directly, the second through
    // notifyBreakpointHitData().
    EXPECT_EQ(log.methods(), (std::vector<std::string>{"eventStream_enable", "eventStream_enable"}));
    // The action succeeded, so the breakpoint is kept; a failing action would have deleted it.
    EXPECT_NE(loose.getBreakpointInfo(0), nullptr);
}

// The add-on may go before the instance whose event handler it uses. Its streams then remain known
// to that handler, but are disabled, and can still be destroyed without the emitter.
TEST(BreakpointAddOnLifetime, StreamsLeaveTheEmitterDisabled)
{
    NerioInProcessEnvironment env;
    NerioInstance component(&env, "component.own", NerioInstance::kRaiseErrors);
    NerioInstance tool(&env, "tool", 0);
    NerioInstanceEvent& events = component.getAddOns().getEvent();
    // Held by pointer so that the test can end its life early, and built without an instance
    // because it needs just the event handler.
    std::unique_ptr<NerioInstanceBreakpoint> addOn(new NerioInstanceBreakpoint(nullptr));
    addOn->setEventHandler(&events);
    // Binding the handler has just appended the breakpoint source, so it is the last one.
    const uint64_t source = events.getEventSourceCount() - 1;
    uint64_t first = kNone, second = kNone;
    // Two streams, so that disabling just the first or the last of them would be noticed.
    for (uint64_t* esId : {&first, &second})
        ASSERT_EQ(tool.quietCallAdapter().eventStream_create(component.instanceId(), *esId, source, tool.instanceId(),
                                                             nullptr, "ec_HIT", false, 0, nullptr, false, false,
                                                             false, nullptr, 0, false),
                  0);
    EXPECT_EQ(addOn->getEmitter()->size(), 2u);
    addOn.reset();
    EXPECT_FALSE(events.getEventStream(first)->isEnabled());
    EXPECT_FALSE(events.getEventStream(second)->isEnabled());
    // The emitter no longer exists here; destroying a leftover stream must not reach for it.
    EXPECT_EQ(tool.quietCallAdapter().eventStream_destroy(component.instanceId(), first), 0);
}

// A hit runs the action first. When the action fails, the breakpoint is deleted, but the event for
// this hit must still arrive with all its fields.
TEST_F(BreakpointHitTest, AFailedActionDeletesTheBreakpointAndTheHitGoesOn)
{
    // No stream has the id 0x77, so the set succeeds and the action fails at the hit.
    const uint64_t id = withAction("register", "eventStream_enable", 0x77, false);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    addOn.notifyBreakpointHitRegister(id, 5, 0, 0, "r", {1, 2});
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("NerioInstanceBreakpoint::beginBreakpointHit(): breakpoint action 'eventStream_enable' "
                          "failed (E_unknown_event_stream_id), deleting breakpoint"),
              std::string::npos)
        << logged;
    EXPECT_EQ(addOn.getBreakpointInfo(id), nullptr);
    ASSERT_EQ(recorder.events.size(), 1u);
    // The resource id comes from the breakpoint, which is already gone from the table at this
    // point, so the event must not depend on looking it up again.
    EXPECT_EQ(recorder.events[0].fields.at("RESOURCE_ID").getAsNumberU64(), uint64_t(TestComponent::R1));
    EXPECT_EQ(recorder.events[0].fields.at("ACCESS_DATA").getAsU64Array(), (std::vector<uint64_t>{1, 2}));
}

// A missing esId is accepted when the breakpoint is set and stored as kNone. It is at the hit that
// this id fails to match a stream.
TEST_F(BreakpointHitTest, AnActionWithoutStreamFailsAtItsHit)
{
    ASSERT_EQ(set([](Container& p) {
                  p.addMember("type", std::string("code"));
                  p.addMember("address", uint64_t(0));
                  p.addMember("spaceId", uint64_t(0));
                  Container a = p.beginMember("action");
                  // With "disable" a wrong match would do visible harm: it would switch off the
                  // fixture's own stream, which is checked at the end.
                  a.addMember("action", std::string("eventStream_disable"));
                  a.endObject();
              }).result,
              "0");
    ASSERT_NE(addOn.getAction(0), nullptr);
    EXPECT_EQ(addOn.getAction(0)->esId, kNone);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    addOn.notifyBreakpointHit(0, 1, 0, 0);
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("breakpoint action 'eventStream_disable' failed (E_unknown_event_stream_id)"),
              std::string::npos)
        << logged;
    // No client's stream was touched; the breakpoint is gone, the event seen.
    EXPECT_TRUE(target.instance.getAddOns().getEvent().getEventStream(esId)->isEnabled());
    EXPECT_EQ(addOn.getBreakpointInfo(0), nullptr);
    EXPECT_EQ(recorder.events.size(), 1u);
}

// Here two things fail in a row: the action, and then the delete that follows from it. The
// breakpoint has to stay because the component still holds it, so its action is dropped and later
// hits do not repeat the failure.
TEST_F(BreakpointHitTest, ARefusedDeleteKeepsTheBreakpointWithoutItsAction)
{
    const uint64_t id = withAction("code", "eventStream_enable", 0x77, true);
    planter.deleteAnswer = E_not_implemented;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    addOn.notifyBreakpointHit(id, 5, 0, 0);
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("NerioInstanceBreakpoint::beginBreakpointHit(): deleting breakpoint failed "
                          "(E_not_implemented), disabling action"),
              std::string::npos)
        << logged;
    EXPECT_NE(addOn.getBreakpointInfo(id), nullptr);
    EXPECT_EQ(addOn.getAction(id), nullptr);
    // The breakpoint was set with noCallback, so no event arrives, whatever became of its action.
    EXPECT_TRUE(recorder.events.empty());
}

// noCallback suppresses the event of a hit but not its action. The action here enables the very
// stream the events go to, which makes its effect visible.
TEST_F(BreakpointHitTest, ASilentHitStillRunsItsAction)
{
    // The stream must be off at the start; otherwise the event at the end would prove nothing
    // about the action.
    ASSERT_EQ(tool.quietCallAdapter().eventStream_disable(target.id(), esId), 0);
    const uint64_t id = withAction("code", "eventStream_enable", esId, true);
    addOn.notifyBreakpointHit(id, 5, 0, 0);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_NE(addOn.getBreakpointInfo(id), nullptr);
    // The action enabled the stream: the next hit of another breakpoint is seen.
    ASSERT_EQ(code(0).code, 0);
    // The new breakpoint is the last in the list, so its id follows the last "bptId": in the text.
    // That key is 8 characters long, and stoull stops at the comma after the number.
    addOn.notifyBreakpointHit(std::stoull(list().substr(list().rfind("\"bptId\":") + 8)), 6, 0, 0);
    EXPECT_EQ(recorder.events.size(), 1u);
}

struct Stopper {
    NerioErrorCode stop(BreakpointInfo*& b, NerioInstanceBreakpoint&, uint64_t value)
    {
        // The sum shows in one number that both the breakpoint and the value were passed on: id 0
        // with value 10 gives 10.
        stops.push_back(b->bptId + value);
        return E_ok;
    }
    std::vector<uint64_t> stops;
};

// stopAfterHit() has three outcomes, tried in turn: nothing for a breakpoint with dontStop, a
// simulationTime_stop request by default, and the delegate's answer once one is set.
TEST_F(BreakpointHitTest, TheStopGoesToInstanceOneUnlessDontStopOrADelegate)
{
    ASSERT_EQ(code(0).code, 0);
    ASSERT_EQ(set([](Container& p) {
                  p.addMember("type", std::string("code"));
                  p.addMember("address", uint64_t(4));
                  p.addMember("spaceId", uint64_t(0));
                  p.addMember("dontStop", true);
              }).code,
              0);
    // Opened after both sets, so the log starts empty for the stop calls.
    env_test::MessageLog log(env);
    BreakpointInfo* quiet = addOn.getBreakpointInfo(1);
    addOn.stopAfterHit(quiet, 0);
    EXPECT_TRUE(log.methods().empty());
    BreakpointInfo* stopping = addOn.getBreakpointInfo(0);
    try {
        addOn.stopAfterHit(stopping, 0);
    } catch (const NerioErrorException&) {
        // Nobody answers for simulation time here; the request went out.
    }
    EXPECT_EQ(log.methods(), std::vector<std::string>{"simulationTime_stop"});
    Stopper stopper;
    addOn.setDelegate3(BreakpointStopDelegate::bind<Stopper, &Stopper::stop>(&stopper));
    addOn.stopAfterHit(stopping, 10);
    // The delegate took over completely: it saw one stop, and the log still holds the single
    // request from before.
    EXPECT_EQ(stopper.stops, std::vector<uint64_t>{10});
    EXPECT_EQ(log.methods(), std::vector<std::string>{"simulationTime_stop"});
}

// The add-on learns about leaving clients from a registry event stream. One stream serves all
// breakpoints, so three sets, the first of them refused, must lead to one eventStream_create.
TEST_F(BreakpointAddOnTest, TheFirstSuccessfulSetSubscribesToRegistryChangesOnce)
{
    env_test::MessageLog log(env);
    planter.setAnswer = E_not_implemented;
    code(0);
    planter.setAnswer = E_ok;
    code(0);
    code(4);
    std::vector<std::string> creates;
    // The log also holds the breakpoint calls themselves, so the subscription is picked out by
    // name.
    for (const std::string& method : log.methods()) {
        if (method == "eventStream_create")
            creates.push_back(method);
    }
    EXPECT_EQ(creates.size(), 1u);
}

// Two clients set breakpoints in turn, then one leaves. Just its own breakpoints may be deleted,
// and a delete the component refuses must not remove the entry.
TEST_F(BreakpointAddOnTest, ALeavingClientTakesItsBreakpoints)
{
    // Fixes the id of the next instance, so that the owner can be compared with a known number.
    env.setNextInstanceId(7);
    std::unique_ptr<NerioInstance> client(new NerioInstance(&env, "client", 0));
    ASSERT_EQ(client->instanceId(), 7u);
    auto setFrom = [&](NerioInstance& from) {
        return callOn(from, "breakpoint_set", target.id(), [](Container& p) {
            p.addMember("type", std::string("code"));
            p.addMember("address", uint64_t(0));
            p.addMember("spaceId", uint64_t(0));
        });
    };
    ASSERT_EQ(setFrom(*client).result, "0");
    ASSERT_EQ(setFrom(tool).result, "1");
    ASSERT_EQ(setFrom(*client).result, "2");
    ASSERT_EQ(setFrom(*client).result, "3");
    EXPECT_EQ(addOn.getBreakpointInfo(0)->instId, 7u);
    // Of the three breakpoints of the leaving client, 0, 2 and 3, the last will be refused.
    planter.refused = {3};
    // Destroying the client unregisters it, and the registry event that follows makes the add-on
    // delete its breakpoints.
    client.reset();
    // Id 3 is listed although it was refused, as the planter logs attempts. Id 1 belongs to the
    // tool and was not tried.
    EXPECT_EQ(planter.deletes, (std::vector<uint64_t>{0, 2, 3}));
    EXPECT_EQ(addOn.getBreakpointInfo(0), nullptr);
    EXPECT_NE(addOn.getBreakpointInfo(1), nullptr);
    EXPECT_EQ(addOn.getBreakpointInfo(2), nullptr);
    // A refused delete keeps the breakpoint.
    ASSERT_NE(addOn.getBreakpointInfo(3), nullptr);
    EXPECT_EQ(addOn.getBreakpointInfo(3)->instId, 7u);
}

// Calls the add-on's event callback directly, as a request, so that a malformed event shows as an
// error code. The breakpoint of the tool serves as the marker for an unwanted delete.
TEST_F(BreakpointAddOnTest, TheRegistryCallbackReadsItsFieldsStrictly)
{
    ASSERT_EQ(code(0).result, "0");
    const uint64_t toolId = tool.instanceId();
    auto registryEvent = [&](const std::map<std::string, NerioValue>& fields) {
        return call("ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED", [&](Container& p) {
            p.addMember("esId", uint64_t(0));
            p.addMember("fields", fields);
            p.addMember("time", uint64_t(0));
            p.addMember("sInstId", uint64_t(0));
        });
    };
    // INST_ID is read for "removed" events and must then be a number. An "added" event passes
    // without effect, as does the removal of an instance that owns no breakpoint.
    const struct {
        const char* name;
        std::map<std::string, NerioValue> fields;
        bool failed;
    } kEvents[] = {
        {"no EVENT", {{"INST_ID", u64(toolId)}}, true},
        {"numeric EVENT", {{"EVENT", u64(1)}, {"INST_ID", u64(toolId)}}, true},
        {"added", {{"EVENT", NerioValue("added")}, {"INST_ID", u64(toolId)}}, false},
        {"removed without INST_ID", {{"EVENT", NerioValue("removed")}}, true},
        {"removed with a text INST_ID", {{"EVENT", NerioValue("removed")}, {"INST_ID", NerioValue("x")}}, true},
        {"removed, another instance", {{"EVENT", NerioValue("removed")}, {"INST_ID", u64(toolId + 100)}}, false},
    };
    for (const auto& e : kEvents) {
        const Full answer = registryEvent(e.fields);
        EXPECT_EQ(answer.code != 0, e.failed) << e.name << ": " << answer.message;
        // Neither a bad event nor one about something else may touch the breakpoint.
        EXPECT_NE(addOn.getBreakpointInfo(0), nullptr) << e.name;
    }
    // The complete event for the owner is the one that deletes. The tool is in fact still
    // registered, so the add-on acts on the event alone.
    EXPECT_EQ(registryEvent({{"EVENT", NerioValue("removed")}, {"INST_ID", u64(toolId)}}).code, 0);
    EXPECT_EQ(addOn.getBreakpointInfo(0), nullptr);
}

TEST_F(BreakpointAddOnTest, AttachingTwiceIsRefused)
{
    try {
        // The fixture's component already has its breakpoint add-on. The second one fails in its
        // constructor at breakpoint_set, since a function name can be registered once per
        // instance.
        NerioInstanceBreakpoint second(&target.instance);
        ADD_FAILURE() << "attached twice";
    } catch (const NerioInternalError& e) {
        EXPECT_EQ(e.getMessage(), "NerioFunctionDecoder::registerFunction(breakpoint_set): function is already registered");
    }
}

// Without the subscription breakpoints still work, but are not removed when their client leaves.
// The user is told so once, not at each set.
TEST_F(BreakpointAddOnTest, AFailedRegistrySubscriptionWarnsOnce)
{
    // Without its source the registry refuses every subscription.
    env.globalInstance().getEventAddOn().deleteEventSource("NERIO_INSTANCE_REGISTRY_CHANGED");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The failed subscription does not fail the set: both calls get their ids.
    EXPECT_EQ(code(0).result, "0");
    EXPECT_EQ(code(4).result, "1");
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    const std::string warning = "Failed to create NERIO_INSTANCE_REGISTRY_CHANGED event stream. GlobalInstance returned ";
    const size_t first = logged.find(warning);
    ASSERT_NE(first, std::string::npos) << logged;
    // The search starts one character after the first match, so a second warning from the second
    // set would be found.
    EXPECT_EQ(logged.find(warning, first + 1), std::string::npos) << logged;
    // The error the registry returned stands between the two parts of the message, so they are
    // searched for separately.
    EXPECT_NE(logged.find(". This instance will not be able to automatically remove breakpoints for instances that "
                          "are unregistered.",
                          first),
              std::string::npos)
        << logged;
}

// Register breakpoints through a client, on a component whose registers
// publish read and update events: the add-on set keeps them in the
// emitters' lists and normalises their rwMode.
TEST_F(BreakpointAddOnTest, RegisterBreakpointsAreListedWithTheirLists)
{
    NerioInstanceAddOns& addOns = target.instance.getAddOns();
    addOns.beginRegisterReadEvent("CORE_READS", reads);
    addOns.endRegisterReadEvent();
    // R1 gets both read and update events, R2 update events alone, R0 neither. The ids are filled
    // in before the finalize calls below.
    addOns.getRegisterReadEvent("CORE_READS").registerIds = {TestComponent::R1};
    addOns.beginRegisterUpdateEvent("CORE_UPDATES", updates);
    addOns.endRegisterUpdateEvent();
    addOns.getRegisterUpdateEvent("CORE_UPDATES").registerIds = {TestComponent::R1, TestComponent::R2};
    addOns.finalizeRegisterReadEvents();
    addOns.finalizeRegisterUpdateEvents();
    auto onRegister = [&](uint64_t rscId, const char* rwMode) {
        return set([&](Container& p) {
            p.addMember("type", std::string("register"));
            p.addMember("rscId", rscId);
            if (rwMode != nullptr)
                p.addMember("rwMode", std::string(rwMode));
        });
    };
    // An empty mode means both directions: it is stored as "rw", and the breakpoint goes into both
    // emitters' lists.
    EXPECT_EQ(onRegister(TestComponent::R1, "").result, "0");
    EXPECT_EQ(onRegister(TestComponent::R2, "w").result, "1");
    // R2 has no read event, so a breakpoint that wants reads alone cannot be served. It is
    // refused, and its id 2 goes to the next set.
    const Full readOnly = onRegister(TestComponent::R2, "r");
    EXPECT_EQ(readOnly.code, 0xE13D);
    EXPECT_EQ(readOnly.message, "Fail to set the breakpoint");
    // Registers without events go to the component.
    EXPECT_EQ(onRegister(TestComponent::R0, nullptr).result, "2");
    const std::string tool = std::to_string(this->tool.instanceId());
    EXPECT_EQ(list(), "[{\"bptId\":0,\"instId\":" + tool + ",\"type\":\"register\",\"rwMode\":\"rw\",\"rscId\":1},"
                      "{\"bptId\":1,\"instId\":" + tool + ",\"type\":\"register\",\"rwMode\":\"w\",\"rscId\":2},"
                      "{\"bptId\":2,\"instId\":" + tool + ",\"type\":\"register\",\"rscId\":0}]");
    // Writes each breakpoint as its id followed by its mode, so "0rw" is breakpoint 0 for both
    // directions.
    auto ids = [](const NerioRegisterEventEmitter& emitter) {
        std::vector<std::string> answer;
        for (const BreakpointInfo& b : emitter.getRegisterBreakpoints())
            answer.push_back(std::to_string(b.bptId) + b.rwMode);
        return answer;
    };
    EXPECT_EQ(ids(reads), (std::vector<std::string>{"0rw"}));
    EXPECT_EQ(ids(updates), (std::vector<std::string>{"0rw", "1w"}));
    // The one set that reached the component is the one on R0; those on R1 and R2 were handled by
    // the emitters.
    EXPECT_EQ(planter.sets.size(), 1u);
    // One delete must clear both lists. The component is not asked, since it was not told about
    // this breakpoint when it was set.
    ASSERT_EQ(remove(0).code, 0);
    EXPECT_TRUE(ids(reads).empty());
    EXPECT_EQ(ids(updates), (std::vector<std::string>{"1w"}));
    EXPECT_TRUE(planter.deletes.empty());
}

} // namespace
} // namespace r0main
} // namespace nerio

namespace nerio {
namespace r0main {
namespace {

// The breakpoint functions come into being with the first getBreakpoint() call. Before it the
// request fails as an unsupported function, after it the same request gets as far as the delegate.
TEST(BreakpointAddOnOnDemand, UntilTheComponentAsksThereAreNoBreakpointFunctions)
{
    NerioInProcessEnvironment env;
    NerioInstance target(&env, "component.bare", NerioInstance::kRaiseErrors);
    NerioInstance tool(&env, "tool", 0);
    auto setOne = [&] {
        return addon_test::callOn(tool, "breakpoint_set", target.instanceId(), [](NerioU64JsonWriter::Container& p) {
            p.addMember("type", std::string("code"));
            p.addMember("address", uint64_t(0));
            p.addMember("spaceId", uint64_t(0));
        });
    };
    EXPECT_EQ(setOne().code, E_function_not_supported_by_instance);
    target.getAddOns().getBreakpoint();
    // No component delegate: the set reaches the default, which refuses.
    const addon_test::Answer refused = setOne();
    EXPECT_EQ(refused.code, E_not_implemented);
    // The same message as for a refusal by a component's own delegate; the code is what tells the
    // client that nothing is implemented.
    EXPECT_EQ(refused.message, "Fail to set the breakpoint");
}

} // namespace
} // namespace r0main
} // namespace nerio

namespace nerio {
namespace r0main {
namespace {

// The handler reads opcodeInfo and interceptionParams, so a decoder that
// refuses undescribed arguments lets them through.
TEST(BreakpointAddOnArguments, OpcodeAndInterceptionAreDescribedArguments)
{
    ::setenv("NERIO_CHECK_UNSUPPORTED_ARGUMENTS", "1", 1);
    // The variable is set before the environment and the instances are built and cleared right
    // after. The strict check must stay in force for the later calls, so it has to be picked up
    // while these objects are made.
    NerioInProcessEnvironment env;
    NerioInstance target(&env, "component.checked", NerioInstance::kRaiseErrors);
    NerioInstance tool(&env, "tool", 0);
    ::unsetenv("NERIO_CHECK_UNSUPPORTED_ARGUMENTS");
    target.getAddOns().getBreakpoint();
    // One otherwise identical request with or without an undescribed argument, so the difference
    // in the answers can come from nothing else.
    auto setOne = [&](bool bogus) {
        return addon_test::callOn(tool, "breakpoint_set", target.instanceId(), [&](NerioU64JsonWriter::Container& p) {
            p.addMember("type", std::string("opcode"));
            NerioU64JsonWriter::Container o = p.beginMember("opcodeInfo");
            o.addMember("pattern", uint64_t(1));
            o.addMember("mask", uint64_t(1));
            o.addMember("instructionSet", std::string("PV64"));
            o.endObject();
            NerioU64JsonWriter::Container i = p.beginMember("interceptionParams");
            i.addMember("interception", false);
            i.addMember("callback", uint64_t(0));
            i.addMember("userData", uint64_t(0));
            i.endObject();
            p.addMemberIf(bogus, "bogus", true);
        });
    };
    // Through to the component's (missing) delegate.
    EXPECT_EQ(setOne(false).code, E_not_implemented);
    // The unknown name is refused ahead of the delegate, which would have answered
    // E_not_implemented as above.
    EXPECT_EQ(setOne(true).code, E_unsupported_argument_name);
}

} // namespace
} // namespace r0main
} // namespace nerio
