/*
 * Checks requests, notifications and responses word by word, and how they are decoded again. On
 * the calling side a NerioRequest goes through begin, params, an optional id and finishMessage,
 * then takes a response with setResponse and opens it with decodeResponse before the result or
 * error is read. On the answering side a NerioReceivedRequest wraps the request's words and builds
 * either an error or a result, where starting a new response replaces the previous one. In a
 * message's first word the top bits tell its kind and the low 48 bits its length in words.
 */
#include "nerio/codec/nerio_error_exception_request.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_error_json_parse_error.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"

#include <gtest/gtest.h>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

Words wordsOf(const NerioU64JsonWriter& writer) { return Words(writer.data(), writer.data() + writer.size()); }

// Copies a response whose length is known only from its first word: 0xE220000000000005 means five
// words, header included. The copy lets a test build the next response on the same received
// request and still compare this one.
Words responseWords(const uint64_t* first)
{
    return Words(first, first + (first[0] & 0xFFFFFFFFFFFFull));
}

// With withId false the request is finished without an id and is received as a notification,
// although it was started with begin.
Words requestWords(uint64_t id, bool withId)
{
    NerioRequest request;
    request.begin("resource_read", 5);
    request.getParams().addMember("rscId", uint64_t(9));
    if (withId)
        request.setRequestId(id);
    request.finishMessage();
    return wordsOf(request.getMessage());
}

TEST(NerioMessageTest, RequestsAndNotificationsAreBuilt)
{
    NerioRequest request;
    request.begin(makeEncodedKey("resource_read"), 5);
    request.getParams().addMember("rscId", uint64_t(9));
    request.setRequestId((2ull << 32) | 3);
    const uint64_t* words = request.finishMessage();
    // The top byte is 0xE0 for a request and 0xE1 for a notification. A notification keeps the id
    // word but leaves it 0, so the layout of the rest stays the same.
    EXPECT_EQ(words[0] >> 56, 0xE0u);
    EXPECT_EQ(words[1], (2ull << 32) | 3);
    EXPECT_EQ(request.getRequestId(), (2ull << 32) | 3);
    EXPECT_TRUE(request.expectsResponse());
    EXPECT_EQ(u64JsonToJsonString(words, 0),
              "{\"jsonrpc\":\"2.0\",\"id\":8589934595,\"method\":\"resource_read\",\"params\":{\"instId\":5,"
              "\"rscId\":9}}");

    NerioRequest notification;
    notification.beginNotification(std::string("ping"), 7);
    EXPECT_FALSE(notification.expectsResponse());
    const uint64_t* sent = notification.finishMessage();
    EXPECT_EQ(sent[0] >> 56, 0xE1u);
    EXPECT_EQ(sent[1], 0u);
    EXPECT_TRUE(notification.hasMessage());
}

TEST(NerioMessageTest, ErrorResponseLayout)
{
    const Words request = requestWords((5ull << 32) | 7, true);
    NerioReceivedRequest received(request.data());
    // The caller is not sent separately; it is the upper half of the request id, here 5.
    EXPECT_EQ(received.getCallerInstId(), 5u);
    const Words plain = responseWords(received.setError(E_unknown_function_name, "x", ""));
    // The words are header, id, caller instance, error code and message. The message "x" fits one
    // word: length 1 in the low byte, then 0x78. Empty error data adds no word.
    EXPECT_EQ(plain, (Words{0xE220000000000005ull, (5ull << 32) | 7, 5, 0xE127, 0x2000000000007801ull}));

    const Words withData = responseWords(received.setError(E_unknown_function_name, "x", "[1, 2]"));
    // The data text is parsed as JSON and appended in encoded form: an array header with count 2
    // and one word for each element, which raises the length from 5 to 8.
    EXPECT_EQ(withData, (Words{0xE220000000000008ull, (5ull << 32) | 7, 5, 0xE127, 0x2000000000007801ull,
                               0x8000000000000002ull, 1, 2}));

    // A code below zero is stored sign-extended.
    const Words negative = responseWords(received.setError(E_malformatted_request, "m", ""));
    // 0xFFFFFFFFFFFFFF4F is -177 in two's complement.
    EXPECT_EQ(negative[3], 0xFFFFFFFFFFFFFF4Full);

    // Bad error data: the error propagates, the response stays complete.
    EXPECT_THROW(received.setError(E_internal_error, "y", "{"), NerioErrorJsonParseError);
    // The text "{" fails to parse after code and message are already in place, so the caller can
    // still send this response, without data.
    EXPECT_EQ(u64JsonToJsonString(received.getResponseWords(), 0),
              "{\"jsonrpc\":\"2.0\",\"id\":21474836487,\"error\":{\"code\":61184,\"message\":\"y\"}}");
}

TEST(NerioMessageTest, ResponsesToNotificationsHaveNoIds)
{
    // With no id there is no caller to address, so both the id word and the caller word are 0. A
    // response can be built all the same.
    const Words notification = requestWords(0, false);
    NerioReceivedRequest received(notification.data());
    EXPECT_EQ(received.getCallerInstId(), 0u);
    const Words error = responseWords(received.setError(E_unknown_function_name, "x", ""));
    EXPECT_EQ(error[1], 0u);
    EXPECT_EQ(error[2], 0u);
    const Words empty = responseWords(received.finishEmptyResult());
    // A zero code word marks success, and the fifth word then holds the result instead of a
    // message; 0xCD00000000000000 is the empty result.
    EXPECT_EQ(empty, (Words{0xE220000000000005ull, 0, 0, 0, 0xCD00000000000000ull}));
}

TEST(NerioMessageTest, SuccessResponses)
{
    const Words request = requestWords((3ull << 32) | 1, true);
    NerioReceivedRequest received(request.data());
    // An error started first is discarded by the result.
    received.setError(E_internal_error, "discarded", "");
    // The result is written straight into the response between beginResult and endResponse, so it
    // takes the fifth word and the code word goes back to 0.
    NerioU64JsonWriter& result = received.beginResult();
    result.writeString("ok");
    const Words answer = responseWords(received.endResponse());
    EXPECT_EQ(answer, (Words{0xE220000000000005ull, (3ull << 32) | 1, 3, 0, 0x20000000006B6F02ull}));
    // Finishing once more replaces the "ok" result; nothing is appended to it.
    EXPECT_EQ(responseWords(received.finishEmptyResult()),
              (Words{0xE220000000000005ull, (3ull << 32) | 1, 3, 0, 0xCD00000000000000ull}));
}

TEST(NerioMessageTest, DecodeResponse)
{
    NerioU64JsonWriter writer;
    {
        NerioRequest request;
        writer.clear();
        NerioU64JsonWriter::Container response = writer.beginResponse(1);
        response.setRequestId(1ull << 32);
        // Ending a response with neither result nor error leaves the one-word empty result, which
        // is what the reader finds below.
        response.endResponse();
        request.setResponse(writer.data());
        writer.clear(); // the request keeps its own copy
        request.decodeResponse();
        EXPECT_EQ(request.getErrorCode(), 0);
        EXPECT_EQ(request.getResult().remaining(), 1u);
        EXPECT_EQ(*request.getResult().getPos(), 0xCD00000000000000ull);
        EXPECT_TRUE(request.getErrorData().atEnd());
    }
    {
        NerioRequest request;
        // The code comes back as the signed -177, so the sign extension in the code word is undone
        // correctly.
        request.setResponse(writer.writeErrorResponse(7, E_malformatted_request, "bad"));
        request.decodeResponse();
        EXPECT_EQ(request.getErrorCode(), -177);
        EXPECT_EQ(request.getErrorMessage(), "bad");
        EXPECT_TRUE(request.getErrorData().atEnd());
    }
    {
        const Words original = requestWords(7, true);
        NerioReceivedRequest received(original.data());
        NerioRequest request;
        request.setResponse(received.setError(E_unknown_instance_id, "gone", "{\"k\":[1,2]}"));
        request.decodeResponse();
        EXPECT_EQ(request.getErrorCode(), E_unknown_instance_id);
        NerioU64JsonReader data = request.getErrorData();
        // Six words: object header, member count, key "k", array header and the two elements.
        EXPECT_EQ(data.remaining(), 6u);
        EXPECT_EQ(request.getErrorDataCopy().getPos(), data.getPos());
        NerioValue value;
        data.readValue(value);
        EXPECT_EQ(value.toString(), "{k:[0x1, 0x2]}");
        EXPECT_TRUE(data.atEnd());
    }
}

TEST(NerioMessageTest, UndecodableResponsesKeepNoResponseYet)
{
    // One case for each stage of decoding: three words are too short for the fixed part, 0xE1 is a
    // notification, 0x21 in the second byte is not the version 0x20, and a nonzero code demands a
    // string where 7 stands.
    const struct {
        Words words;
        const char* message;
    } cases[] = {
        {{0xE220000000000003ull, 0, 0}, "Out of data."},
        {{0xE120000000000005ull, 0, 0, 0, 0}, "Expected response."},
        {{0xE221000000000005ull, 0, 0, 0, 0xCD00000000000000ull}, "Unrecognised JSON-RPC version"},
        {{0xE220000000000005ull, 0, 0, 1, 7}, "Value is not a string."},
    };
    for (const auto& c : cases) {
        NerioRequest request;
        request.setResponse(c.words.data());
        try {
            request.decodeResponse();
            ADD_FAILURE() << c.message;
        } catch (const NerioErrorException& error) {
            EXPECT_EQ(error.getMessage(), c.message);
        }
        // A failed decode must not leave a half-read code behind, so the request still counts as
        // unanswered.
        EXPECT_EQ(request.getErrorCode(), E_no_response_yet);
    }
}

TEST(NerioMessageTest, AdoptedMessagesAreSentUnchanged)
{
    NerioU64JsonWriter prepared;
    {
        NerioU64JsonRequestWriter builder(prepared, "ec_eventBuffer", 4);
        builder.params.addMember("evBufId", uint64_t(2));
    }
    Words words = wordsOf(prepared);
    const Words original = words;
    NerioRequest request;
    request.adoptMessage(words);
    // The message is swapped in, not copied. The request had none before, so the caller's vector
    // comes back empty.
    EXPECT_TRUE(words.empty());
    EXPECT_FALSE(request.expectsResponse());
    EXPECT_EQ(wordsOf(request.getMessage()), original);

    // Given an id it becomes a request.
    request.setRequestId(11);
    const uint64_t* sent = request.finishMessage();
    EXPECT_EQ(sent[0] >> 56, 0xE0u);
    EXPECT_EQ(sent[1], 11u);
    // The length is unchanged because a notification already has an id word; setting the id fills
    // it and changes the kind.
    EXPECT_EQ(sent[0] & 0xFFFFFFFFFFFFull, original.size());

    Words none;
    NerioRequest empty;
    empty.beginNotification("x", 1);
    // Adopting an empty vector returns the request to having no message, and with it to the
    // default of expecting a response.
    empty.adoptMessage(none);
    EXPECT_TRUE(empty.expectsResponse());
    EXPECT_FALSE(empty.hasMessage());
    EXPECT_EQ(none.size(), 8u) << "the old message leaves with the swap";
}

TEST(NerioMessageTest, RequestExceptionFromARequest)
{
    NerioRequest request;
    request.begin("resource_read", 7);
    request.getParams().addMember("rscId", uint64_t(1));
    request.setRequestId(3ull << 32);
    request.finishMessage();
    NerioU64JsonWriter response;
    request.setResponse(response.writeErrorResponse(3ull << 32, E_unknown_resource_id, "no rsc"));
    request.decodeResponse();

    // The exception takes code and message from the decoded response, the data from the whole
    // response as text, and the call from the request's own words. The two names stand for caller
    // and target.
    const NerioErrorExceptionRequest error(request, "component.cpu", "component.uart");
    EXPECT_EQ(error.getErrorCode(), E_unknown_resource_id);
    EXPECT_EQ(error.getMessage(), "no rsc");
    EXPECT_EQ(error.getData(), "{jsonrpc:\"2.0\", id:12884901888 /*0x300000000u*/, error:{code:57601 "
                               "/*E_unknown_resource_id*/, message:\"no rsc\"}}");
    EXPECT_EQ(error.getCall(), "component.cpu->component.uart.resource_read(instId:7, rscId:1)");

    NerioRequest unanswered;
    unanswered.beginNotification("ping", 2);
    unanswered.finishMessage();
    // Without a response the exception can still be built: the code stays E_no_response_yet, the
    // data is empty and the call text is marked as a notification.
    const NerioErrorExceptionRequest noResponse(unanswered, "a", "b");
    EXPECT_EQ(noResponse.getErrorCode(), E_no_response_yet);
    EXPECT_EQ(noResponse.getData(), "");
    EXPECT_EQ(noResponse.getCall(), "Notification:a->b.ping(instId:2)");
}

} // namespace
