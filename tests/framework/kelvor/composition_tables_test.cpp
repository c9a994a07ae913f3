// The composition rows of the base: child values in their forms and
// sources, the filters a parent keeps, internal ports and address ranges in
// the wiring table.
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/basic_component_factory.h"
#include "framework/generated_component_factory.h"
#include "framework/slave_connector.h"
#include "framework/table_parameter_filter.h"
#include "tests/framework/test_ports.h"

namespace {

constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
// A row that sets no limit on its number, or holds a text, uses these two as its minimum and
// maximum.
constexpr int64_t fullMin = INT64_MIN;
constexpr int64_t fullMax = INT64_MAX;

// A child that keeps what it was given.
class Kid : public KelvorComponent {
public:
    Kid(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
        // Every Kid answers 7, so a port that reads 7 is proven to be wired through to a Kid.
        in.value.bind<&Kid::answer>(this);
        // The empty entry ends the table; publishPorts() gets no count.
        const PortEntry ports[] = {slavePort("in", in), {}};
        publishPorts(ports);
    }
    int answer() { return 7; }
    testports::ValuePort in;
};

const eslapi::TUVOTargetInfo_t& kidTarget()
{
    static const eslapi::TUVOTargetInfo_t t(0, "Kid", "", "1", "", "", 0, false, 0, nullptr, 0, nullptr, false);
    return t;
}
ke::ComponentFactory* getKidFactory() { return new ke::GeneratedComponentFactory<Kid>(kidTarget(), nullptr, 0); }

// The table is passed as a template argument to makeTableFilter, so it needs static storage and
// cannot become an ordinary local. The row with the null name ends it and is not counted: the
// filter reports four entries. The text default is what a filterDefault() value hands to the
// child, for example "7" for "div".
const ke::FilterRow kidFilterRows[] = {
    {"div", 0x10000010, Int, "Divider", 1, 16, 7, "7", false},
    {"gain", 0x10000020, Int, "Gain", fullMin, fullMax, 2, "2", false},
    {"tag", 0x10000021, Text, "Tag", fullMin, fullMax, 0, "blue", false},
    {"size", 0x9000000E, Int, "Memory Size", fullMin, fullMax, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

// The parent: three own parameters, read back from its own factory.
class Parent : public KelvorComponent {
public:
    Parent(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
        // Makes "freq", "quiet" and "label" known to this object, with limits and defaults, so
        // that boundTo() values can be resolved when createChildren() runs later.
        takeParameterDescriptions(&getParentFactory);
    }
    static ke::ComponentFactory* getParentFactory();

    using KelvorComponent::createChildren;
    using KelvorComponent::setAddressMapPort;
    using KelvorComponent::setInternalPorts;
    using KelvorComponent::wirePorts;
};

// "freq" is limited to 25 through 1000, with 50 as default. The factory below is given the count 3
// separately, both in the target and as an argument, so a new row means changing both.
const eslapi::TUVOParameterInfo_t parentParameters[] = {
    {0x1000000A, "freq", Int, "Frequency", 0, 25, 1000, 50, "50"},
    {0x10000001, "quiet", Bool, "Quiet", 0, fullMin, fullMax, 0, "false"},
    {0x10000002, "label", Text, "Label", 0, fullMin, fullMax, 0, "plain"},
};

ke::ComponentFactory* Parent::getParentFactory()
{
    static const eslapi::TUVOTargetInfo_t t(0, "Parent", "", "1", "", "", 3, false, 0, nullptr, 0, nullptr, false);
    return new ke::GeneratedComponentFactory<Parent>(t, parentParameters, 3);
}

// Covers three sources. Fixed values replace what the user gave, bound values copy a parameter of
// the parent, and filter defaults apply only when the user gave nothing. "size" also has a filter
// row with default "0", but the fixed value is the one that counts. The list must end with
// endOfValues().
const ke::ChildValue kidValues[] = {
    ke::fixedU64("size", 0x4000000),
    ke::fixedSigned("offset", -5),
    ke::fixedBool("enabled", true),
    ke::fixedText("name", "Velmora"),
    ke::boundTo("mul", "freq", ke::ChildValueForm::U64),
    ke::boundTo("silent", "quiet", ke::ChildValueForm::Bool),
    ke::boundTo("title", "label", ke::ChildValueForm::Text),
    ke::filterDefault("div"),
    ke::filterDefault("gain"),
    ke::filterDefault("tag"),
    ke::endOfValues(),
};

// "plain" has neither filter nor values, as a contrast to "kid": its parameters reach it as the
// user gave them.
const ke::ChildEntry kidRows[] = {
    {"kid", &getKidFactory, &ke::makeTableFilter<kidFilterRows>, kidValues},
    {"plain", &getKidFactory, nullptr, nullptr},
    {},
};

std::unique_ptr<Parent> makeParent(const ke::Params& params)
{
    std::unique_ptr<Parent> parent(new Parent("top", nullptr, params));
    parent->createChildren(kidRows);
    return parent;
}

// Returns what the child received after its rows were applied. The cast holds only for children
// made by a Kid factory, and the name must exist, as the result of findChild() is dereferenced at
// once.
const ke::Params& kidParameters(Parent& parent, const char* name)
{
    return static_cast<Kid&>(*parent.findChild(name)).getParameters();
}

TEST(ChildValues, EachFormAndSourceWritesItsText)
{
    ke::Params given;
    given["kid.size"] = "0x1000";   // fixed: replaced without a word
    given["kid.gain"] = "3";        // the user's value stays
    given["kid.offset"] = "12";
    given["freq"] = "10";           // the parent clamps to 25 before binding
    given["quiet"] = "on";
    given["label"] = "L";
    given["plain.size"] = "9";
    std::unique_ptr<Parent> parent = makeParent(given);

    // Traced: 0x4000000 is 67108864 and replaces the user's 0x1000; freq 10 is raised to 25 and
    // arrives as "mul"; "on" arrives as "1", since a Bool value is written as a digit whatever
    // spelling the user chose.
    const struct {
        const char* key;
        const char* text;
    } expected[] = {
        {"size", "67108864"}, {"offset", "-5"}, {"enabled", "1"}, {"name", "Velmora"}, {"mul", "25"},
        {"silent", "1"},      {"title", "L"},   {"div", "7"},     {"gain", "3"},       {"tag", "blue"},
    };
    const ke::Params& kid = kidParameters(*parent, "kid");
    for (const auto& e : expected)
        EXPECT_EQ(kid.find(e.key), e.text) << e.key;
    // Ten keys and no more, which would reveal a key that kept its "kid." prefix or a parent
    // parameter passed on by mistake.
    EXPECT_EQ(kid.size(), sizeof expected / sizeof expected[0]);
    EXPECT_EQ(kidParameters(*parent, "plain").find("size"), "9");  // no row, passed through
}

TEST(ChildValues, BoundValuesFollowTheParentsDefaults)
{
    std::unique_ptr<Parent> parent = makeParent(ke::Params());
    const ke::Params& kid = kidParameters(*parent, "kid");
    EXPECT_EQ(kid.find("mul"), "50");
    // The parent's default is the text "false", yet the child gets "0": the value goes through the
    // Bool form instead of being copied.
    EXPECT_EQ(kid.find("silent"), "0");
    EXPECT_EQ(kid.find("title"), "plain");
    EXPECT_EQ(kid.find("gain"), "2");
}

TEST(ChildValues, BindingToAnUnknownParameterIsRefusedNamingIt)
{
    // Building the row raises no error; the unknown name is found when createChildren() looks it
    // up in the parent.
    static const ke::ChildValue bad[] = {ke::boundTo("mul", "nothing", ke::ChildValueForm::U64), ke::endOfValues()};
    static const ke::ChildEntry rows[] = {{"kid", &getKidFactory, nullptr, bad}, {}};
    Parent parent("top", nullptr, ke::Params());
    try {
        parent.createChildren(rows);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'nothing'"), std::string::npos);
    }
}

// A parent whose children's values follow its parameter by a rule of its
// own: one function computes every derived setting.
class Shifter : public Parent {
public:
    // Reads "freq" directly from the parameters and repeats the default and limits of
    // parentParameters, so the two have to stay equal for derived and bound values to agree.
    explicit Shifter(const ke::Params& params)
        : Parent("top", nullptr, params), config_(params.getIntInRange("freq", 50, 25, 1000))
    {
    }

protected:
    int64_t derivedChildValue(const std::string& setting) const override
    {
        // The remainder is 0 to 3, so the result runs from 0x8000 to 0x40000. With freq 26 the
        // remainder is 2 and 0x8000 << 2 gives 0x20000, or 131072.
        if (setting == "size")
            return int64_t(0x8000) << (config_ % 4);
        if (setting == "negative")
            return -config_;
        // Settings not handled here must go on to the base, which refuses them by name.
        return Parent::derivedChildValue(setting);
    }

private:
    int64_t config_;
};

TEST(ChildValues, DerivedValuesComeFromTheParentsFunctionInEachForm)
{
    // The first name is the child's parameter, the second the setting passed to
    // derivedChildValue(). One setting can feed several parameters: "size" gives 131072 as U64 and
    // "1" as Bool, because it is not zero.
    static const ke::ChildValue derived[] = {
        ke::derivedValue("size", "size", ke::ChildValueForm::U64),
        ke::derivedValue("offset", "negative", ke::ChildValueForm::Signed),
        ke::derivedValue("enabled", "size", ke::ChildValueForm::Bool),
        ke::derivedValue("name", "negative", ke::ChildValueForm::Text),
        ke::endOfValues(),
    };
    static const ke::ChildEntry rows[] = {{"kid", &getKidFactory, nullptr, derived}, {}};
    ke::Params given;
    given["freq"] = "26";
    given["kid.size"] = "1"; // the parent's value wins
    Shifter parent(given);
    // Runs after construction is complete, when config_ is set and the call to derivedChildValue()
    // reaches the override. From within the Parent constructor it would reach the base version.
    parent.createChildren(rows);
    const ke::Params& kid = kidParameters(parent, "kid");
    EXPECT_EQ(kid.find("size"), "131072");
    EXPECT_EQ(kid.find("offset"), "-26");
    EXPECT_EQ(kid.find("enabled"), "1");
    EXPECT_EQ(kid.find("name"), "-26");
}

TEST(ChildValues, ADerivedSettingThatNoFunctionComputesIsRefusedNamingIt)
{
    static const ke::ChildValue bad[] = {ke::derivedValue("mul", "ratio", ke::ChildValueForm::U64),
                                         ke::endOfValues()};
    static const ke::ChildEntry rows[] = {{"kid", &getKidFactory, nullptr, bad}, {}};
    // The first round uses a parent with no function of its own, the second one whose function
    // does not know "ratio". Both must end in the same refusal.
    for (int shifter = 0; shifter < 2; ++shifter) {
        std::unique_ptr<Parent> parent(shifter ? new Shifter(ke::Params()) : new Parent("top", nullptr, ke::Params()));
        try {
            parent->createChildren(rows);
            FAIL() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("'ratio'"), std::string::npos) << e.what();
        }
    }
}

TEST(ChildFilters, TheParentKeepsOneFilterPerFilteredRow)
{
    std::unique_ptr<Parent> parent = makeParent(ke::Params());
    const ParameterFilter* filter = parent->findChildFilter("kid");
    // Must stop the test when there is no filter, since the pointer is used below; a row without a
    // filter yields null.
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(parent->findChildFilter("plain"), nullptr);
    EXPECT_EQ(filter->table().size(), 4u);
    EXPECT_EQ(filter->table().at("size").id, 0x9000000Eu);
    EXPECT_STREQ(filter->table().at("tag").defaultText, "blue");
}

TEST(ChildFilters, TheFactoryListsTheChildThroughTheSameRow)
{
    struct Listed : Parent {
        using Parent::Parent;
    };
    static const eslapi::TUVOTargetInfo_t t(0, "P", "", "1", "", "", 0, false, 0, nullptr, 0, nullptr, false);
    // The child's own list overlaps the filter only in part. "div" is in both and takes the
    // filter's description and maximum of 16 instead of 100; "other" has no filter row and stays
    // as it is; "gain" and "tag" exist only in the filter and do not appear in the listing.
    static const eslapi::TUVOParameterInfo_t kidOwn[] = {
        {0x1000000E, "size", Int, "Bytes", 0, fullMin, fullMax, 0, "0"},
        {0x10000010, "div", Int, "Kid divider", 0, 0, 100, 1, "1"},
        {0x10000030, "other", Int, "Other", 0, 0, 1, 0, "0"},
    };
    // A row takes a plain function pointer, and a static member of a local struct supplies one
    // inside a test. It may use kidOwn because that array is static.
    struct KidFactory {
        static ke::ComponentFactory* get()
        {
            return new ke::GeneratedComponentFactory<Kid>(kidTarget(), kidOwn, 3);
        }
    };
    static const ke::ChildEntry rows[] = {{"kid", &KidFactory::get, &ke::makeTableFilter<kidFilterRows>, kidValues},
                                          {}};
    std::unique_ptr<ke::ComponentFactory> factory(new ke::GeneratedComponentFactory<Listed>(t, nullptr, 0, rows));
    const ke::InstanceInfo* kid = factory->getInstanceInfo("kid");
    ASSERT_NE(kid, nullptr);
    ASSERT_EQ(kid->parameterCount, 2u);  // size hidden
    EXPECT_STREQ(kid->parameters[0].name, "div");
    EXPECT_EQ(kid->parameters[0].id, 0x10000010u);
    EXPECT_STREQ(kid->parameters[0].description, "Divider");  // re-described
    EXPECT_EQ(kid->parameters[0].maxValue, 16);
    EXPECT_STREQ(kid->parameters[1].name, "other");
    // The factory is given back through its own release(); the smart pointer first lets go so that
    // it does not delete it as well.
    factory.release()->release();
}

// ---- the wiring table ----

class MapPort : public ke::Port {
public:
    MapPort() { addBehaviour("mapRange", mapRange); }
    // Takes the first and last address of the range, then the first and last address at the
    // target, and returns the port to be joined to the target.
    ke::SlaveConnector<ke::Port* (*)(uint64_t, uint64_t, uint64_t, uint64_t)> mapRange;
};

// A decoder that answers each mapRange with a fresh port of its own.
class Decoder : public KelvorComponent {
public:
    Decoder(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
        control.mapRange.bind<&Decoder::mapRange>(this);
        const PortEntry ports[] = {slavePort("pvbus_m_range", control), {}};
        publishPorts(ports);
    }
    ke::Port* mapRange(uint64_t first, uint64_t last, uint64_t targetFirst, uint64_t targetLast)
    {
        calls.push_back({first, last, targetFirst, targetLast});
        // Holding the ports by pointer keeps the returned address valid when the vector grows for
        // a later range. They live as long as the decoder.
        outputs.emplace_back(new testports::ValuePort());
        return outputs.back().get();
    }
    MapPort control;
    std::vector<std::vector<uint64_t>> calls;
    std::vector<std::unique_ptr<testports::ValuePort>> outputs;
};

const eslapi::TUVOTargetInfo_t& decoderTarget()
{
    static const eslapi::TUVOTargetInfo_t t(0, "Dec", "", "1", "", "", 0, false, 0, nullptr, 0, nullptr, false);
    return t;
}
ke::ComponentFactory* getDecoderFactory()
{
    return new ke::GeneratedComponentFactory<Decoder>(decoderTarget(), nullptr, 0);
}

TEST(WiringTable, RangeRowsMapThroughTheAddressMapPortAndLetGo)
{
    Parent parent("top", nullptr, ke::Params());
    static const ke::ChildEntry rows[] = {{"dec", &getDecoderFactory}, {"mem", &getKidFactory}, {}};
    parent.createChildren(rows);
    MapPort addressMap;
    parent.setAddressMapPort(addressMap);
    // Each row names just the child "dec"; the call arrives at the port it publishes as
    // "pvbus_m_range". The port it answers with is then connected to "mem.in".
    static const KelvorComponent::Connection wiring[] = {
        KelvorComponent::addressRange("dec", 0x80000000, 0xFFFFFFFF, 0, 0x7FFFFFFF, "mem.in"),
        KelvorComponent::addressRange("dec", 0x1000, 0x1FFF, 0x100, 0x10FF, "mem.in"),
        {nullptr, nullptr, 0},
    };
    parent.wirePorts(wiring);
    Decoder& dec = static_cast<Decoder&>(*parent.findChild("dec"));
    // Both rows arrive in table order with their limits unchanged. In the second, 0x1000 to 0x1FFF
    // and 0x100 to 0x10FF each span 4096 addresses.
    EXPECT_EQ(dec.calls, (std::vector<std::vector<uint64_t>>{{0x80000000, 0xFFFFFFFF, 0, 0x7FFFFFFF},
                                                             {0x1000, 0x1FFF, 0x100, 0x10FF}}));
    ASSERT_EQ(dec.outputs.size(), 2u);
    EXPECT_EQ(dec.outputs[0]->value(), 7);  // the answered port reaches the target
    EXPECT_EQ(addressMap.getName(), "tmp_addressmap_control");
    EXPECT_EQ(addressMap.getParent(), &parent);
    EXPECT_TRUE(addressMap.mapRange.isUnbound());  // disconnected after every range
}

TEST(WiringTable, ARangeWithoutAnAddressMapPortIsRefused)
{
    Parent parent("top", nullptr, ke::Params());
    static const ke::ChildEntry rows[] = {{"dec", &getDecoderFactory}, {"mem", &getKidFactory}, {}};
    parent.createChildren(rows);
    static const KelvorComponent::Connection wiring[] = {
        KelvorComponent::addressRange("dec", 0, 0xFF, 0, 0xFF, "mem.in"), {nullptr, nullptr, 0}};
    // Children and row are valid here, so the only thing lacking is the call to
    // setAddressMapPort().
    EXPECT_THROW(parent.wirePorts(wiring), std::logic_error);
}

TEST(WiringTable, InternalPortsAreTableEndsWithoutBeingPublished)
{
    Parent parent("top", nullptr, ke::Params());
    static const ke::ChildEntry rows[] = {{"mem", &getKidFactory}, {}};
    parent.createChildren(rows);
    testports::ValuePort self;
    testports::ValuePort selves[2];
    // Gives the wiring table names for ports that the parent uses itself. An array is entered
    // once, and a row picks an element by index, as in "many[1]".
    const KelvorComponent::PortEntry internal[] = {KelvorComponent::masterPort("self", self),
                                                   KelvorComponent::masterPortArray("many", selves), {}};
    parent.setInternalPorts(internal);
    static const KelvorComponent::Connection wiring[] = {{"self", "mem.in", 1}, {"many[1]", "mem.in", 1},
                                                         {nullptr, nullptr, 0}};
    parent.wirePorts(wiring);
    EXPECT_EQ(self.value(), 7);
    EXPECT_EQ(selves[1].value(), 7);
    // The element without a row stays unconnected, so the index selected one port and not the
    // whole array.
    EXPECT_TRUE(selves[0].value.isUnbound());
    // A failed findPort() prints a report, which is captured to keep it out of the test output.
    // The result is a port without behaviours rather than a null pointer, so it can be used
    // directly.
    testing::internal::CaptureStdout();
    EXPECT_EQ(parent.findPort("self")->getBehaviourCount(), 0u);  // not published: the null port
    testing::internal::GetCapturedStdout();
}

} // namespace
