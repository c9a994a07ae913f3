/*
 * Pins down the exact texts that error codes and exception classes produce, so a change of wording
 * or format fails a comparison. The code tests cast raw numbers to the enum and compare names. The
 * exception tests build an error and compare its code, message, data and call with the lines that
 * what() and toString() join from them. The request tests first encode a message with the request
 * writer, then hand its words to the error, which decodes them into a call text. The tests share
 * no state and can run in any order.
 */
#include "nerio/codec/nerio_error_exception_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/support/nerio_error_code.h"
#include "nerio/support/nerio_error_exception.h"
#include "nerio/support/nerio_error_exception_cstring.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_error_json_parse_error.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"
#include "nerio/support/nerio_error_unknown_member.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace nerio::r0main;

namespace {

// Lets the tests pass numbers that have no name, such as 0x12 or -5, where an enumerator could not
// be written.
NerioErrorCode code(int32_t value) { return static_cast<NerioErrorCode>(value); }

TEST(NerioErrorCodeTest, NamesOfCodesAcrossTheGroups)
{
    const struct {
        int32_t value;
        const char* name;
    } cases[] = {
        {0, "E_ok"},
        {1, "E_no_response_yet"},
        {0xE100, "E_unknown_instance_id"},
        {0xE104, "E_unknown_event_source"},
        {0xE110, "E_function_not_supported_by_instance"},
        {0xE11A, "E_missing_mandatory_argument"},
        {0xE126, "E_unit_not_supported"},
        {0xE127, "E_unknown_function_name"},
        {0xE12C, "E_argument_type_mismatch"},
        {0xE13B, "E_not_implemented"},
        {0xE145, "E_current_thread_does_not_have_a_message_queue"},
        {0xE150, "E_event_source_already_registered"},
        {0xE156, "E_stepping_blocked"},
        {0xE158, "E_unknown_event_buffer_id"},
        {0xE159, "E_syntax_error"},
        {0xE160, "E_help_message"},
        {0xEF00, "E_internal_error"},
        {0xEF10, "E_type_mismatch"},
        {0xEF11, "E_unknown_member"},
        {0xEF12, "E_json_parse_error"},
        {0xEF13, "E_invalid_numeric_value"},
        {0x10000000, "E_internal"},
        {0x1FFFFFFF, "E_internal_max"},
        {-176, "E_u64json_encoding_error"},
        {-177, "E_malformatted_request"},
        {-178, "E_malformatted_response"},
    };
    // For a named code both functions must give the same text; they differ for unknown codes.
    // std::hex applies to the failure output, where a negative code shows as two's complement:
    // -176 prints as ffffff50.
    for (const auto& c : cases) {
        EXPECT_STREQ(nerioErrorCodeName(code(c.value)), c.name) << std::hex << c.value;
        EXPECT_EQ(nerioErrorCodeToString(code(c.value)), c.name) << std::hex << c.value;
    }
}

TEST(NerioErrorCodeTest, EveryNamedCodeHasItsOwnName)
{
    // Two codes sharing a name would raise the count but not the set's size, so comparing both
    // with the same number proves the names distinct.
    std::set<std::string> names;
    int named = 0;
    auto add = [&](int32_t value) {
        const std::string name = nerioErrorCodeName(code(value));
        if (name != "(unknown error code)") {
            ++named;
            names.insert(name);
        }
    };
    for (int32_t value = 0xE100; value <= 0xEFFF; ++value)
        add(value);
    // These values lie outside the loop's range, so no code is counted twice. A new code outside
    // both the range and this list would go unnoticed here.
    for (int32_t value : {0, 1, 2, 0x10000000, 0x1FFFFFFF, 0x10000001, -176, -177, -178, -179})
        add(value);
    // Naming another code that the scan covers means raising both numbers.
    EXPECT_EQ(named, 103);
    EXPECT_EQ(names.size(), 103u);
}

TEST(NerioErrorCodeTest, UnknownCodes)
{
    // The name function returns one fixed text, while the string function adds the number in
    // lowercase hex, padded to at least four digits: 0x12 becomes 0x0012.
    EXPECT_STREQ(nerioErrorCodeName(code(0xE15F)), "(unknown error code)");
    EXPECT_STREQ(nerioErrorCodeName(code(0x10000001)), "(unknown error code)");
    EXPECT_EQ(nerioErrorCodeToString(code(0xE15A)), "(unknown error code 0xe15a)");
    EXPECT_EQ(nerioErrorCodeToString(code(0x12)), "(unknown error code 0x0012)");
    EXPECT_EQ(nerioErrorCodeToString(code(-5)), "(unknown error code -0x0005)");
    // A negative code is written as a minus sign and its magnitude. Here the magnitude is 2^31,
    // which does not fit in int32_t, so plain negation in that type would overflow.
    EXPECT_EQ(nerioErrorCodeToString(code(INT32_MIN)), "(unknown error code -0x80000000)");
    EXPECT_EQ(nerioErrorCodeToString(code(0x7FFFFFFF)), "(unknown error code 0x7fffffff)");
}

TEST(NerioErrorExceptionTest, UnknownMemberTexts)
{
    const NerioErrorUnknownMember error(std::string("instId"));
    EXPECT_EQ(error.getErrorCode(), E_unknown_member);
    EXPECT_STREQ(error.what(),
                 "NerioErrorUnknownMember(errorCode=E_unknown_member, message=Unknown object member., "
                 "data={name:\"instId\"})");
    EXPECT_EQ(error.toString(), "E_unknown_member: Unknown object member. (data={name:\"instId\"})");

    // A name taken from an encoded key must give the same data as the plain string above.
    const NerioErrorUnknownMember fromKey(makeEncodedKey("instId").toString());
    EXPECT_EQ(fromKey.getData(), "{name:\"instId\"}");
}

TEST(NerioErrorExceptionTest, PlainExceptionTexts)
{
    // With no message or data set, both texts drop those parts entirely and print no empty
    // "message=" or "data=".
    const NerioErrorException error(E_u64json_encoding_error);
    EXPECT_STREQ(error.what(), "NerioErrorException(errorCode=E_u64json_encoding_error)");
    EXPECT_EQ(error.toString(), "E_u64json_encoding_error");
    EXPECT_EQ(error.getMessage(), "");
    EXPECT_EQ(error.getCall(), "");
}

TEST(NerioErrorExceptionTest, ClassNamesAndCodes)
{
    const NerioErrorExceptionCString cstring(E_malformatted_request, "bad");
    const NerioErrorExceptionString string(E_timeout, "late", "ctx");
    const NerioErrorTypeMismatch mismatch("wrong");
    const NerioErrorU64JsonEncodingError encoding("Out of data.");
    const NerioInternalError internal("oops");
    const NerioErrorJsonParseError parse("syntax");
    // The table points to the errors as base objects, so the class name must come from the derived
    // type; storing them by value would slice them.
    const struct {
        const NerioErrorException* error;
        const char* className;
        NerioErrorCode code;
    } cases[] = {
        {&cstring, "NerioErrorExceptionCString", E_malformatted_request},
        {&string, "NerioErrorExceptionString", E_timeout},
        {&mismatch, "NerioErrorTypeMismatch", E_type_mismatch},
        {&encoding, "NerioErrorU64JsonEncodingError", E_u64json_encoding_error},
        {&internal, "NerioInternalError", E_internal_error},
        {&parse, "NerioErrorJsonParseError", E_json_parse_error},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.error->getClassName(), c.className);
        EXPECT_EQ(c.error->getErrorCode(), c.code) << c.className;
    }
    EXPECT_STREQ(string.what(), "NerioErrorExceptionString(errorCode=E_timeout, message=late, data=ctx)");
    EXPECT_EQ(string.toString(), "E_timeout: late (data=ctx)");
    EXPECT_STREQ(cstring.what(), "NerioErrorExceptionCString(errorCode=E_malformatted_request, message=bad)");
}

TEST(NerioErrorExceptionTest, TypeMismatchWithoutMemberHasNoData)
{
    const NerioErrorTypeMismatch error("Value is not a string.");
    EXPECT_EQ(error.getData(), "");
    EXPECT_STREQ(error.what(), "NerioErrorTypeMismatch(errorCode=E_type_mismatch, message=Value is not a string.)");
    // The optional arguments name the member, which fills the data, and replace the default code
    // E_type_mismatch.
    const NerioErrorTypeMismatch named("x", "count", E_argument_type_mismatch);
    EXPECT_EQ(named.getData(), "{name:\"count\"}");
    EXPECT_EQ(named.getErrorCode(), E_argument_type_mismatch);
}

TEST(NerioErrorExceptionTest, MemberNamesAreJsonQuoted)
{
    NerioErrorExceptionString error(E_type_mismatch, "m");
    error.setMemberName(std::string("a\"b\x01\\"));
    EXPECT_EQ(error.getData(), "{name:\"a\\\"b\\u0001\\\\\"}");
}

TEST(NerioErrorExceptionTest, SetMessageOnlyWhereAMessageIsOwned)
{
    // On the classes that own no message the setter is a silent no-op: it neither throws nor
    // changes the text.
    NerioErrorException plain(E_timeout);
    plain.setMessage("ignored");
    EXPECT_EQ(plain.getMessage(), "");
    NerioErrorExceptionCString literal(E_timeout, "fixed");
    literal.setMessage("ignored");
    EXPECT_EQ(literal.getMessage(), "fixed");
    NerioErrorExceptionString owned(E_timeout, "old");
    owned.setMessage("new");
    EXPECT_EQ(owned.getMessage(), "new");
}

TEST(NerioErrorExceptionTest, WhatIsBuiltOnceAndCopiesBuildTheirOwn)
{
    NerioErrorTypeMismatch error("first");
    // This first what() call fixes the text, so the setters below no longer affect it. The
    // std::string copy keeps the comparison from reading the same buffer twice.
    const std::string before = error.what();
    error.setErrorCode(E_argument_type_mismatch);
    error.setMessage("second");
    EXPECT_EQ(std::string(error.what()), before);

    // The copy takes the current code and message but not the text already built, so its what()
    // shows both changes.
    const NerioErrorTypeMismatch copy(error);
    EXPECT_STREQ(copy.what(), "NerioErrorTypeMismatch(errorCode=E_argument_type_mismatch, message=second)");
}

TEST(NerioErrorExceptionTest, RethrownMismatchKeepsItsClassAndMemberContext)
{
    try {
        try {
            throw NerioErrorTypeMismatch("Value is not a string.");
        } catch (NerioErrorTypeMismatch& error) {
            // Catching by non-const reference changes the exception in flight, and the bare throw
            // passes on that same object. With a catch by value the member name would be lost.
            error.setMemberName(makeEncodedKey("name").toString());
            throw;
        }
    } catch (const NerioErrorException& error) {
        EXPECT_STREQ(error.getClassName(), "NerioErrorTypeMismatch");
        EXPECT_EQ(error.getData(), "{name:\"name\"}");
    }
}

TEST(NerioErrorExceptionRequestTest, CallTextOfARequest)
{
    NerioU64JsonWriter words;
    {
        NerioU64JsonRequestWriter request(words, "resource_read", 7);
        // The upper half of the id is the sending instance, here 3, and the lower half is 1.
        // Setting an id makes this a request; the next test sets none and gets the "Notification:"
        // prefix.
        request.setRequestId((3ull << 32) | 1);
    }
    // Copied after the inner block, when the request writer's lifetime has ended.
    const std::vector<uint64_t> copy(words.data(), words.data() + words.size());
    const NerioErrorExceptionRequest error(E_unknown_resource_id, "no such resource", "", copy, "component.cpu",
                                           "component.uart");
    EXPECT_EQ(error.getCall(), "component.cpu->component.uart.resource_read(instId:7)");
    EXPECT_STREQ(error.getClassName(), "NerioErrorExceptionRequest");
    EXPECT_EQ(error.toString(), "E_unknown_resource_id: no such resource (call=component.cpu->component.uart."
                                "resource_read(instId:7))");
}

TEST(NerioErrorExceptionRequestTest, NotificationsAndMissingWords)
{
    NerioU64JsonWriter words;
    {
        NerioU64JsonRequestWriter request(words, "ping", 12);
    }
    const NerioErrorExceptionRequest notification(E_timeout, "", "", {words.data(), words.data() + words.size()},
                                                  "a", "b");
    // The number 12 is followed by its hex form in a comment, whereas 7 in the test above is
    // printed alone.
    EXPECT_EQ(notification.getCall(), "Notification:a->b.ping(instId:12 /*0xcu*/)");

    // With no words there is nothing to decode, so a fixed text stands in for the call; the empty
    // message is left out of what().
    const NerioErrorExceptionRequest empty(E_not_connected, "", "", {}, "a", "b");
    EXPECT_EQ(empty.getCall(), "(no message)");
    EXPECT_STREQ(empty.what(), "NerioErrorExceptionRequest(errorCode=E_not_connected, call=(no message))");
}

TEST(NerioErrorExceptionRequestTest, WordsThatAreNoRequest)
{
    // The constructor accepts words that are no request; the malformed-request error comes from
    // getCall(), when they are decoded.
    const NerioErrorExceptionRequest error(E_timeout, "late", "", {0xCD00000000000000ull}, "a", "b");
    try {
        error.getCall();
        FAIL() << "expected the malformed-request error";
    } catch (const NerioErrorExceptionCString& malformed) {
        EXPECT_EQ(malformed.getErrorCode(), E_malformatted_request);
    }
    // what() must not throw; it leaves the call out.
    EXPECT_STREQ(error.what(), "NerioErrorExceptionRequest(errorCode=E_timeout, message=late)");
}

} // namespace
