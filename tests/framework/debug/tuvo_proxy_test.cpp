// The forwarding debug interfaces: the plain proxy passes everything on,
// the parameter proxy shows and sets the child's parameters as the parent's
// filter presents them.
#include "framework/debug/tuvo2_proxy.h"
#include "framework/debug/tuvo_parameter_proxy.h"

#include "framework/parameter_filter.h"
#include "framework/tuvo_all_unsupported.h"
#include "tests/framework/parameter_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testrecords::param;

// A child's debug interface with a parameter list; records what is set.
class Child : public TUVOAllUnsupported {
public:
    // Names are compared by content. The tests ask for the literal "eslapi.TUVO2", so IFNAME() has
    // to be that text for them to get this object back.
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
    {
        return std::strcmp(name, eslapi::TUVO::IFNAME()) == 0 ? this : nullptr;
    }
    // On failure it writes a marker into the first record and leaves the count alone, so a test
    // can see whether a proxy touched either. The array therefore needs room for at least one
    // record even then.
    eslapi::TUVOReturn_t TUVOGetParameters(uint32_t start, uint32_t wanted, uint32_t* count,
                                           eslapi::TUVOParameterInfo_t* out) override
    {
        ++getCalls;
        if (failWith != 0) {
            out[0].id = 0xDEAD;
            return failWith;
        }
        *count = 0;
        // Stops at the end of the list or when the caller's room is used up; a start past the end
        // leaves the count at 0.
        for (uint32_t i = start; i < params.size() && *count < wanted; ++i)
            out[(*count)++] = params[i];
        return 0;
    }
    eslapi::TUVOReturn_t TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                           eslapi::TUVOFactoryErrorMessage_t*) override
    {
        // The entries are copied, since the array belongs to the caller. A second call replaces
        // what the first one recorded.
        set.assign(values, values + count);
        return setAnswer;
    }
    eslapi::TUVOReturn_t TUVOExecContinue() override
    {
        ++continues;
        return 0;
    }
    eslapi::TUVOReturn_t TUVOReserved8() override
    {
        ++reserved8;
        return 0;
    }

    // Ids equal the positions in the list. "size" allows 0 to 1024 here, which the filters below
    // narrow to 8 to 128.
    std::vector<eslapi::TUVOParameterInfo_t> params{
        param(0, "size", eslapi::TUVO_PARAM_INT, 16, 0, 1024),
        param(1, "secret", eslapi::TUVO_PARAM_BOOL, 0, 0, 1),
        param(2, "label", eslapi::TUVO_PARAM_STRING, 0, 0, -1, "x"),
    };
    std::vector<eslapi::TUVOParameterValue_t> set;
    eslapi::TUVOReturn_t failWith = 0;
    eslapi::TUVOReturn_t setAnswer = 0;
    int getCalls = 0;
    int continues = 0;
    int reserved8 = 0;
};

// Gives tests write access to the table of the base class. The key is the child's parameter name;
// the name inside the record plays no part in the lookup.
class TableFilter : public ParameterFilter {
public:
    void set(const std::string& key, const eslapi::TUVOParameterInfo_t& info) { table_[key] = info; }
};

// There is room for eight records, and the vector is cut to the count reported. The expected
// status is compared here, so callers just look at the records.
std::vector<eslapi::TUVOParameterInfo_t> shownBy(eslapi::TUVO& debug, eslapi::TUVOReturn_t expected = 0)
{
    std::vector<eslapi::TUVOParameterInfo_t> out(8);
    uint32_t count = 0;
    EXPECT_EQ(expected, debug.TUVOGetParameters(0, 8, &count, out.data()));
    out.resize(count);
    return out;
}

// Whole records are compared as bytes, including whatever follows the end of a text, so a proxy
// passes only if it hands records on unaltered. The empty case is split off because data() may
// then be null.
bool sameRecords(const std::vector<eslapi::TUVOParameterInfo_t>& a, const std::vector<eslapi::TUVOParameterInfo_t>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

TEST(TUVO2Proxy, PassesEveryCallOnAndAnswersTheTargetsInterfaces)
{
    Child child;
    eslapi::TUVO2Proxy proxy(&child);
    // The answer is the child, not the proxy: whoever asks for the interface this way talks to the
    // child directly from then on.
    EXPECT_EQ(&child, proxy.ObtainInterface("eslapi.TUVO2", 0, nullptr));
    EXPECT_EQ(0u, proxy.TUVOExecContinue());
    EXPECT_EQ(1, child.continues);
    // Child does not override this operation, so the status comes from TUVOAllUnsupported by way
    // of the proxy.
    EXPECT_EQ(eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED, proxy.TUVOExecStop()) << "the target's own answer";
    EXPECT_TRUE(sameRecords(child.params, shownBy(proxy)));
    // The operation after TUVOBptConfigure is the one exception.
    EXPECT_EQ(eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED, proxy.TUVOReserved8());
    // The child would have answered 0 and counted the call. The status and the counter together
    // show that the proxy answered by itself.
    EXPECT_EQ(0, child.reserved8);
}

TEST(TUVOParameterProxy, WithoutOrWithAnEmptyFilterShowsTheTargetsParameters)
{
    Child child;
    TableFilter empty;
    TUVOParameterProxy none(&child, nullptr);
    TUVOParameterProxy emptyFilter(&child, &empty);
    EXPECT_TRUE(sameRecords(child.params, shownBy(none)));
    EXPECT_TRUE(sameRecords(child.params, shownBy(emptyFilter)));
    EXPECT_EQ(&child, emptyFilter.ObtainInterface("eslapi.TUVO2", 0, nullptr)) << "the child's own interface";
}

TEST(TUVOParameterProxy, HidesAndRedescribesAsTheParentDoes)
{
    Child child;
    TableFilter filter;
    // Of the two filter records, the one whose id has the top bit set makes its parameter
    // disappear from the list.
    filter.set("secret", param(0x80000001, "secret", eslapi::TUVO_PARAM_BOOL));
    // Id 7 and the name "ignored" must not show: the child keeps its own id 0 and name "size",
    // while default, range and description come from this record.
    filter.set("size", param(7, "ignored", eslapi::TUVO_PARAM_INT, 64, 8, 128, "", "parent's size"));
    TUVOParameterProxy proxy(&child, &filter);
    const std::vector<eslapi::TUVOParameterInfo_t> shown = shownBy(proxy);
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(0u, shown[0].id);
    EXPECT_STREQ("size", shown[0].name);
    EXPECT_EQ(128, shown[0].maxValue);
    EXPECT_EQ(64, shown[0].defaultValue);
    EXPECT_STREQ("parent's size", shown[0].description);
    EXPECT_STREQ("label", shown[1].name);
}

TEST(TUVOParameterProxy, ClampsIntegersToTheParentsRangeAndPassesTextsUnchanged)
{
    Child child;
    TableFilter filter;
    filter.set("size", param(0, "size", eslapi::TUVO_PARAM_INT, 64, 8, 128));
    TUVOParameterProxy proxy(&child, &filter);
    eslapi::TUVOParameterValue_t values[2];
    std::memset(values, 0, sizeof values);
    values[0].id = 0;
    values[0].dataType = eslapi::TUVO_PARAM_INT;
    values[0].integerValue = 1000;
    // Same parameter and same number as the first entry, but typed as text. The integer 1000 is
    // clamped to 128 there and must stay 1000 here, because the type of the entry decides.
    values[1].id = 0;
    values[1].dataType = eslapi::TUVO_PARAM_STRING;
    values[1].integerValue = 1000;
    std::strcpy(values[1].stringValue, "1000");
    eslapi::TUVOFactoryErrorMessage_t error;
    // A non-zero answer shows that the status is handed back even though the child did receive the
    // values.
    child.setAnswer = 5;
    EXPECT_EQ(5u, proxy.TUVOSetParameters(2, values, &error)) << "the target's answer";
    ASSERT_EQ(2u, child.set.size());
    EXPECT_EQ(128, child.set[0].integerValue);
    EXPECT_EQ(1000, child.set[1].integerValue);
    EXPECT_STREQ("1000", child.set[1].stringValue);
}

TEST(TUVOParameterProxy, ATargetFailureIsPassedThroughWithTheArrayAsTheTargetLeftIt)
{
    Child child;
    child.failWith = eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    TableFilter filter;
    // Applied to a failed answer, this filter could alter the array. The marker 0xDEAD and the
    // count of 77 must both survive, so the proxy has to check the status before it filters.
    filter.set("size", param(0x80000000, "size", eslapi::TUVO_PARAM_INT));
    TUVOParameterProxy proxy(&child, &filter);
    eslapi::TUVOParameterInfo_t out[2]{};
    uint32_t count = 77;
    EXPECT_EQ(eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED, proxy.TUVOGetParameters(0, 2, &count, out));
    EXPECT_EQ(0xDEADu, out[0].id);
    EXPECT_EQ(77u, count);
}

} // namespace
