/*
 * Checks the initial state of a NerioRequest and how a NerioReceivedRequest decodes its header.
 * Decoding happens in the constructor, so a received request that exists has a valid header, and
 * bad words raise one fixed error there. The cases start from one well-formed message that is then
 * damaged, or from words that are no request at all.
 */
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/support/nerio_error_exception_cstring.h"

#include <gtest/gtest.h>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

// The id is ignored when withId is false; the message is then a notification.
Words request(uint64_t requestId, bool withId)
{
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter builder(writer, "resource_read", 4);
        builder.params.addMember("rscId", uint64_t(9));
        if (withId)
            builder.setRequestId(requestId);
    }
    return Words(writer.data(), writer.data() + writer.size());
}

TEST(NerioRequestTest, StartsWithoutMessageOrResponse)
{
    const NerioRequest waiting(false);
    EXPECT_EQ(waiting.getErrorCode(), E_no_response_yet);
    // All ones stands for an id that has not been set, since 0 is what a notification reports.
    EXPECT_EQ(waiting.getRequestId(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_TRUE(waiting.expectsResponse());
    EXPECT_FALSE(waiting.noWait());
    EXPECT_FALSE(waiting.hasMessage());
    EXPECT_FALSE(waiting.hasResponse());
    EXPECT_TRUE(NerioRequest(true).noWait());
}

TEST(NerioReceivedRequestTest, DecodesTheHeaderAtOnce)
{
    const Words words = request((6ull << 32) | 3, true);
    NerioReceivedRequest received(words.data());
    EXPECT_EQ(received.getFunctionName(), "resource_read");
    // The same pointer comes back, so the words are not copied and must outlive the received
    // request.
    EXPECT_EQ(received.getMessage(), words.data());
    EXPECT_TRUE(received.expectsResponse());
    EXPECT_EQ(received.getRequestId(), (6ull << 32) | 3);
    EXPECT_FALSE(received.hasResponseWords());
    uint64_t rscId = 0;
    received.getHeader().getParams().getMember(makeEncodedKey("rscId"), rscId);
    EXPECT_EQ(rscId, 9u);

    const Words notification = request(0, false);
    NerioReceivedRequest fromNotification(notification.data());
    EXPECT_FALSE(fromNotification.expectsResponse());
    // An id of 0 alone does not identify a notification; expectsResponse does.
    EXPECT_EQ(fromNotification.getRequestId(), 0u);
}

TEST(NerioReceivedRequestTest, MalformedRequestsRaiseOneFixedError)
{
    Words version = request(1, true);
    // Replaces the version byte 0x20 with 0x21 and leaves kind and length intact.
    version[0] = (version[0] & ~0x00FF000000000000ull) | 0x0021000000000000ull;
    Words params = request(1, true);
    // Word 5 is where params start: header, id and instance take three words and the 13 characters
    // of the method name two more. Only its top byte is changed, so the value is no longer
    // accepted as an object.
    params[5] = 0xA000000000000000ull | (params[5] & 0x00FFFFFFFFFFFFFFull);
    // This is a complete, valid response, refused only because it is not a request.
    const Words response = {0xE220000000000005ull, 0, 0, 0, 0xCD00000000000000ull};
    const Words invalid = {0xC900000000000000ull};
    for (const Words* words : std::vector<const Words*>{&version, &params, &response, &invalid}) {
        try {
            NerioReceivedRequest received(words->data());
            ADD_FAILURE() << "accepted";
        } catch (const NerioErrorExceptionCString& error) {
            // The four causes differ, yet code and text are the same, so a caller cannot tell from
            // them what was wrong.
            EXPECT_EQ(error.getErrorCode(), E_malformatted_request);
            EXPECT_EQ(error.getErrorCode(), -177);
            EXPECT_EQ(error.getMessage(), "Received malformatted request. Expecting optional id (NumberU64), mandatory "
                                          "method (String), optional params (Object).");
        }
    }
}

} // namespace
