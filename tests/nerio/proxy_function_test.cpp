// Proxy functions through the in-process environment: registration and
// its refusals, the description the proxy shows, and forwarded calls that
// the target answers to the original caller.
#include "nerio_environment_test_support.h"

#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/instance/nerio_function_decoder.h"
#include "nerio/records/function_info.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;

const char* const kEchoDescription =
    "{description:'Echo.', args:{text:{type:'String', description:'What to echo.', optional:true}},"
    " errors:['E_unknown_member'], retval:{type:'String', description:'Who answered to whom.'}}";

// "proxy" exposes functions of "target"; "client" calls them.
class ProxyFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        echo.body = [this](NerioReceivedRequest& request) {
            NerioU64JsonWriter& out = request.beginResult();
            out.writeString("target answers " + std::to_string(request.getCallerInstId()));
            target.sendResponse(request, request.endResponse());
        };
        echo.registerOn(target, "test_echo", kEchoDescription);
    }

    std::unique_ptr<NerioRequest> registerProxy(const std::string& name, uint64_t targetInstId, bool withTarget = true)
    {
        return env_test::call(client, "instance_registerProxyFunction", proxy.instanceId(),
                              [&](NerioU64JsonWriter::Container& p) {
                                  p.addMember("name", name);
                                  if (withTarget)
                                      p.addMember("targetInstId", targetInstId);
                              });
    }
    std::unique_ptr<NerioRequest> unregisterProxy(const std::string& name)
    {
        return env_test::call(client, "instance_unregisterProxyFunction", proxy.instanceId(),
                              [&](NerioU64JsonWriter::Container& p) { p.addMember("name", name); });
    }
    std::string answerText(NerioRequest& answer)
    {
        std::string text;
        answer.getResult().readString(text);
        return text;
    }

    NerioInProcessEnvironment env;
    NerioInstance target{&env, "target", kRaise};
    NerioInstance proxy{&env, "proxy", kRaise};
    NerioInstance client{&env, "client", kRaise};
    env_test::TestFunction echo;
};

TEST_F(ProxyFunctions, RegistrationRefusals)
{
    env_test::TestFunction longer;
    longer.registerOn(target, "test_echoLonger", kEchoDescription);
    env_test::TestFunction own;
    own.registerOn(proxy, "test_own", kEchoDescription);
    const struct {
        const char* name;
        int32_t code;
        std::string message;
    } cases[] = {
        {"test_own", E_function_already_registered,
         "function was already registered, either as a proxy or a non-proxy function"},
        {"instance_ping", E_function_already_registered,
         "function was already registered, either as a proxy or a non-proxy function"},
        {"test_echoLong", E_unknown_function_name, "proxy function test_echoLong not known in target instance"},
        {"test_missing", E_unknown_function_name, "proxy function test_missing not known in target instance"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<NerioRequest> answer = registerProxy(c.name, target.instanceId());
        EXPECT_EQ(answer->getErrorCode(), c.code) << c.name;
        EXPECT_EQ(answer->getErrorMessage(), c.message) << c.name;
        EXPECT_EQ(proxy.getFunctionDecoder().getProxyTargets().count(c.name), 0u) << c.name;
    }
    ASSERT_EQ(registerProxy("test_echo", target.instanceId())->getErrorCode(), E_ok);
    std::unique_ptr<NerioRequest> twice = registerProxy("test_echo", target.instanceId());
    EXPECT_EQ(twice->getErrorCode(), 0xE14F);
    EXPECT_EQ(twice->getErrorMessage(), "function was already registered, either as a proxy or a non-proxy function");

    std::unique_ptr<NerioRequest> nowhere = registerProxy("test_echo2", 999);
    EXPECT_EQ(nowhere->getErrorCode(), E_unknown_instance_id);
    EXPECT_EQ(nowhere->getErrorMessage(), "error getting function info for proxy function");
}

TEST_F(ProxyFunctions, WithoutTargetTheCallerImplementsTheFunction)
{
    env_test::TestFunction clientEcho;
    clientEcho.body = [this](NerioReceivedRequest& request) {
        NerioU64JsonWriter& out = request.beginResult();
        out.writeString("client answers");
        client.sendResponse(request, request.endResponse());
    };
    clientEcho.registerOn(client, "test_clientEcho", kEchoDescription);
    ASSERT_EQ(registerProxy("test_clientEcho", 0, false)->getErrorCode(), E_ok);
    EXPECT_EQ(proxy.getFunctionDecoder().getProxyTargets().at("test_clientEcho"), client.instanceId());
    std::unique_ptr<NerioRequest> answer = env_test::call(client, "test_clientEcho", proxy.instanceId());
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    EXPECT_EQ(answerText(*answer), "client answers");
}

TEST_F(ProxyFunctions, TheProxyShowsOnlyDescriptionArgsAndRetval)
{
    ASSERT_EQ(registerProxy("test_echo", target.instanceId())->getErrorCode(), E_ok);
    const NerioValue* shown = proxy.getFunctionDecoder().findFunctionInfo("test_echo");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, parseNerioValueFromJsonText(
                          "{description:'Echo.', args:{text:{type:'String', description:'What to echo.', "
                          "optional:true}}, retval:{type:'String', description:'Who answered to whom.'}}"));
}

TEST_F(ProxyFunctions, TheRegistrationFunctionIsDescribed)
{
    const NerioValue* info = proxy.getFunctionDecoder().findFunctionInfo("instance_registerProxyFunction");
    ASSERT_NE(info, nullptr);
    const char* const expected =
        "{\"description\":\"Register a proxy function which transparently forwards all calls to a target instance. "
        "This can be used to expose a function on a proxy instance while it is implemented in the target instance. "
        "The main use case is to add global functions to the global instance and implement them in another "
        "instance.\\nThis function is an internal infrastructure function. Clients never need to call it.\\n"
        "Calling this function for an already registered function (proxy or normal function) returns "
        "E_function_already_registered. The target instance must already be registered in the global instance "
        "and the function must already be registered in the target instance before calling this function.\","
        "\"args\":{\"instId\":{\"description\":\"Opaque number uniquely identifying the proxy instance.\","
        "\"type\":\"NumberU64\"},\"name\":{\"description\":\"Name of the proxy function. If this function is not "
        "supported by the target instance, E_unknown_function_name is returned.\",\"type\":\"String\"},"
        "\"targetInstId\":{\"description\":\"Calls to the proxy function are transparently forwarded to this "
        "instance. If this is not a valid instance id, E_unknown_instance_id is returned. If this is missing, the "
        "instance id in the request id is used as the target instance.\",\"optional\":true,"
        "\"type\":\"NumberU64\"}},\"errors\":[\"E_unknown_instance_id\",\"E_unknown_function_name\","
        "\"E_function_already_registered\"],\"retval\":{\"description\":\"Function has no return value.\","
        "\"type\":\"Null\"}}";
    EXPECT_EQ(*info, parseNerioValueFromJsonText(expected));
}

TEST_F(ProxyFunctions, AForwardedCallIsAnsweredToTheCallerUnderItsRequestId)
{
    ASSERT_EQ(registerProxy("test_echo", target.instanceId())->getErrorCode(), E_ok);
    env_test::MessageLog log(env);
    std::unique_ptr<NerioRequest> answer = env_test::call(client, "test_echo", proxy.instanceId());
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    EXPECT_EQ(answerText(*answer), "target answers " + std::to_string(client.instanceId()));

    const uint64_t requestId = answer->getRequestId();
    std::vector<std::vector<uint64_t>> forwarded;
    for (const std::vector<uint64_t>& m : log.all())
        if (nerioIsRequestHeader(m[0]) && m[1] == requestId)
            forwarded.push_back(m);
    // The client's request and its forwarded copy, nothing the proxy sent.
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_EQ(forwarded[0][2], proxy.instanceId());
    EXPECT_EQ(forwarded[1][2], target.instanceId());
    NerioReceivedRequest copy(forwarded[1].data());
    EXPECT_EQ(copy.getParamsText(), "instId:" + std::to_string(target.instanceId()));
    EXPECT_TRUE(log.requestIdsFrom(proxy.instanceId()).empty());
}

TEST_F(ProxyFunctions, AnInstIdOfSeveralWordsIsForwardedUnchanged)
{
    ASSERT_EQ(registerProxy("test_echo", target.instanceId())->getErrorCode(), E_ok);
    // A request to the proxy whose params "instId" is a text, built by hand.
    NerioRequest plain;
    plain.begin("test_echo", proxy.instanceId());
    plain.setRequestId(0);
    const uint64_t* header = plain.finishMessage();
    const size_t methodEnd = 3 + static_cast<size_t>(u64JsonValueLength(header + 3));
    NerioU64JsonWriter params;
    parseJsonTextToU64Json("{instId:'more than one word', text:'x'}", params);
    std::vector<uint64_t> words(header, header + methodEnd);
    words.insert(words.end(), params.data(), params.data() + params.size());
    words[0] = (words[0] & ~kU64JsonLow48Mask) | words.size();
    NerioRequest request;
    request.adoptMessage(words);
    env_test::MessageLog log(env);
    client.quietCallAdapter().sendRequest(request);
    ASSERT_EQ(request.getErrorCode(), E_ok);

    std::vector<uint64_t> copy;
    for (const std::vector<uint64_t>& m : log.all())
        if (nerioIsRequestHeader(m[0]) && m[2] == target.instanceId())
            copy = m;
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(NerioReceivedRequest(copy.data()).getParamsText(), "instId:\"more than one word\", text:\"x\"");
}

TEST_F(ProxyFunctions, AfterUnregisteringTheNameIsFree)
{
    ASSERT_EQ(registerProxy("test_echo", target.instanceId())->getErrorCode(), E_ok);
    EXPECT_EQ(unregisterProxy("test_echo")->getErrorCode(), E_ok);
    EXPECT_TRUE(proxy.getFunctionDecoder().getProxyTargets().empty());
    EXPECT_EQ(env_test::call(client, "test_echo", proxy.instanceId())->getErrorCode(),
              E_function_not_supported_by_instance);
    std::unique_ptr<NerioRequest> again = unregisterProxy("test_echo");
    EXPECT_EQ(again->getErrorCode(), E_unknown_function_name);
    EXPECT_EQ(again->getErrorMessage(), "function was not previously registered as proxy function");

    // Free for a proxy and, after that, for a function of its own.
    ASSERT_EQ(registerProxy("test_echo", target.instanceId())->getErrorCode(), E_ok);
    ASSERT_EQ(unregisterProxy("test_echo")->getErrorCode(), E_ok);
    env_test::TestFunction own;
    own.body = [this](NerioReceivedRequest& request) {
        NerioU64JsonWriter& out = request.beginResult();
        out.writeString("proxy answers");
        proxy.sendResponse(request, request.endResponse());
    };
    own.registerOn(proxy, "test_echo", kEchoDescription);
    std::unique_ptr<NerioRequest> answer = env_test::call(client, "test_echo", proxy.instanceId());
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    EXPECT_EQ(answerText(*answer), "proxy answers");
}

} // namespace
} // namespace r0main
} // namespace nerio
