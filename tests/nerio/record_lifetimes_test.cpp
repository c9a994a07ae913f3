// How the records of the Nerio layer start out, copy and go away: default
// resources, deep copies, open containers closed as they are released, and
// error objects that free their own data through any base.
#include "nerio/codec/nerio_error_exception_request.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/records/resource_info.h"
#include "nerio/support/nerio_error_exception_cstring.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"
#include "nerio/support/nerio_error_unknown_member.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

using namespace nerio::r0main;

namespace {

// Destructors that meet an oversized or broken message must not throw.
static_assert(std::is_nothrow_destructible<NerioRequest>::value, "request");
static_assert(std::is_nothrow_destructible<NerioReceivedRequest>::value, "received request");
static_assert(std::is_nothrow_destructible<NerioU64JsonWriter::Container>::value, "open container");

TEST(RecordLifetimes, DefaultResourceHasAllOnesIdsAndNoInfoObjects)
{
    const ResourceInfo r;
    EXPECT_EQ(~0ull, r.rscId);
    EXPECT_EQ(~0ull, r.subRscId);
    EXPECT_EQ(~0ull, r.parentRscId);
    EXPECT_EQ(~0ull, r.registerInfo.lsbOffset);
    EXPECT_FALSE(r.hasParameterInfo);
    EXPECT_FALSE(r.hasRegisterInfo);
    EXPECT_EQ(0u, r.bitWidth);
    EXPECT_TRUE(r.enums.empty());
    EXPECT_TRUE(r.tags.empty());
}

TEST(RecordLifetimes, ResourceCopiesAreDeep)
{
    ResourceInfo original;
    original.name = "R0";
    EnumElementInfo element;
    element.symbol = "ON";
    element.value.setU64(1);
    original.enums.push_back(element);
    original.tags["hidden"].setU64(1);
    original.parameterInfo.defaultData = {7};
    ResourceInfo copy(original);
    original.name = "changed";
    original.enums[0].symbol = "OFF";
    original.tags["hidden"].setU64(0);
    original.parameterInfo.defaultData[0] = 9;
    EXPECT_EQ("R0", copy.name);
    EXPECT_EQ("ON", copy.enums[0].symbol);
    EXPECT_EQ(1u, copy.tags["hidden"].getNumber());
    EXPECT_EQ(std::vector<uint64_t>{7}, copy.parameterInfo.defaultData);
}

TEST(RecordLifetimes, ReleasedOpenContainerIsClosedAsAnObjectAndAClosedOneKeepsItsWords)
{
    NerioU64JsonWriter writer;
    std::size_t index = 0;
    {
        NerioU64JsonWriter::Container open = writer.beginContainer();
        index = open.getIndex();
        open.addMember("a", uint64_t(1));
    }
    const std::size_t length = writer.size() - index;
    EXPECT_EQ(0xB000000000000000ull | length, writer.word(index));

    NerioU64JsonWriter other;
    std::vector<uint64_t> closedWords;
    {
        NerioU64JsonWriter::Container array = other.beginContainer();
        array.addMember("b", uint64_t(2));
        array.endArray();
        EXPECT_FALSE(array.isOpen());
        for (std::size_t i = 0; i < other.size(); ++i)
            closedWords.push_back(other.word(i));
    }
    std::vector<uint64_t> after;
    for (std::size_t i = 0; i < other.size(); ++i)
        after.push_back(other.word(i));
    EXPECT_EQ(closedWords, after);
}

TEST(RecordLifetimes, UnusedRequestsGoAwayQuietly)
{
    {
        NerioRequest request;
        EXPECT_FALSE(request.hasMessage());
        EXPECT_EQ(~0ull, request.getRequestId());
    }
    {
        NerioRequest request(true);
        request.begin("ping", 3);
        EXPECT_TRUE(request.noWait());
        // Destroyed while its writer is still open: it closes, nothing throws.
    }
}

TEST(RecordLifetimes, ErrorObjectsReleaseTheirOwnDataThroughStdException)
{
    const std::vector<std::function<std::exception*()>> makers = {
        [] { return new NerioErrorException(E_unknown_instance_id); },
        [] { return new NerioErrorExceptionCString(E_unknown_instance_id, "static text"); },
        [] { return new NerioErrorExceptionString(E_unknown_instance_id, std::string(200, 'm'), std::string(300, 'd')); },
        [] {
            return new NerioErrorExceptionRequest(E_unknown_instance_id, std::string(100, 'x'), std::string(100, 'r'),
                                                  std::vector<uint64_t>(40, 1), "caller", "target");
        },
        [] { return new NerioErrorTypeMismatch(std::string(100, 't'), "member"); },
        [] { return new NerioErrorU64JsonEncodingError(std::string(100, 'e')); },
        [] { return new NerioErrorUnknownMember(std::string(100, 'u')); },
        [] { return new NerioInternalError(std::string(100, 'i')); },
    };
    for (const auto& make : makers) {
        std::exception* error = make();
        EXPECT_NE(nullptr, error->what());
        delete error;
    }
}

} // namespace
