// Publishing trace sources as event sources of a Nerio instance.
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source.h"
#include "framework/trace/trace_source_t.h"
#include "tests/nerio/nerio_environment_test_support.h"

#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace nerio::r0main;

// Two instances share one environment: sources are published on "board.fw", while "receiver" takes
// events or serves as the second link that must be ignored. The helpers read back what was
// published.
class TraceNerioLink : public ::testing::Test {
protected:
    NerioInstanceEvent& events() { return instance.getAddOns().getEvent(); }
    // Asks hasEventSource() first, so that an absent name gives null and a test can check that a
    // source is gone. The pointer leads into the live entry rather than to a copy, so fetch it
    // again after a rename or deletion.
    const EventSourceInfo* published(const std::string& name)
    {
        if (!events().hasEventSource(name))
            return nullptr;
        return &events().enhanceEventSource(name).info;
    }
    // Joins the value names in the order in which the description holds them, for example "0 OFF,
    // 1 ON", so a comparison checks the order as well as the contents.
    static std::string enums(const EventSourceFieldInfo& field)
    {
        std::string text;
        for (const EnumElementInfo& e : field.enums)
            text += (text.empty() ? "" : ", ") + std::to_string(e.value.getAsU64(0)) + " " + e.symbol;
        return text;
    }

    // Must stay ahead of the instances: both are given its address, and members are destroyed in
    // reverse order, so it outlives them.
    NerioInProcessEnvironment env;
    NerioInstance instance{&env, "board.fw", NerioInstance::kRaiseErrors};
    NerioInstance receiver{&env, "receiver", NerioInstance::kRaiseErrors};
};

TEST_F(TraceNerioLink, FieldsValueNamesAndTheByteArrayOption)
{
    ke::EventSource<uint64_t, ke::size_and_pointer<16>, uint32_t> access("Access", "One access.");
    access.addField("ADDR", "address", ke::KEEventFieldType::TypeUInt, 8, 0);
    // A byte block has no fixed size. It is published with size 0, and the 16 does not appear
    // there.
    access.addField("DATA", "data", ke::KEEventFieldType::TypeUInt, 0, 16);
    access.addField("MODE", "mode", ke::KEEventFieldType::TypeEnum, 4, 0);
    // The first argument is the field index, here MODE. ON is added before OFF on purpose: the
    // published list is expected in order of value, not of insertion.
    access.addEnumElement(2, 1, "ON");
    access.addEnumElement(2, 0, "OFF");
    // The counterpart without a byte block, which must be published without the byte array option.
    ke::EventSource<uint32_t> plain("Plain", "");
    plain.addField("V", "", ke::KEEventFieldType::TypeInt, 8, 0);
    access.linkNerio(&instance);
    plain.linkNerio(&instance);
    access.linkNerio(&receiver); // only the first link counts

    const EventSourceInfo* info = published("Access");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("One access.", info->description);
    ASSERT_EQ(3u, info->fields.size());
    EXPECT_EQ("ADDR", info->fields[0].name);
    EXPECT_EQ("uint", info->fields[0].type);
    EXPECT_EQ(8u, info->fields[0].size);
    EXPECT_EQ(0u, info->fields[1].size);
    EXPECT_EQ("uint", info->fields[2].type); // an enumeration is published as "uint"
    EXPECT_EQ("0 OFF, 1 ON", enums(info->fields[2]));
    // The option depends on the byte block field DATA; the source "Plain" below has no such field
    // and no options.
    ASSERT_EQ(1u, info->options.count("useByteArray"));
    const AttributeInfo& option = info->options.at("useByteArray");
    EXPECT_EQ("bool", option.type);
    EXPECT_EQ("Use byte array type for data (true, default) or use uint64_t[] array for data (false).",
              option.description);
    EXPECT_TRUE(option.optional);
    EXPECT_TRUE(option.defval.getAsBool());
    EXPECT_TRUE(published("Plain")->options.empty());
    EXPECT_EQ("int", published("Plain")->fields[0].type);
    EXPECT_FALSE(receiver.getAddOns().getEvent().hasEventSource("Access"));
}

TEST_F(TraceNerioLink, LaterChangesFollowThePublishedSource)
{
    ke::EventSource<uint32_t> source("Old", "first");
    source.addField("V", "value", ke::KEEventFieldType::TypeUInt, 4, 0);
    source.linkNerio(&instance);
    // The entry moves to the new name: the old name must be gone, not merely joined by a second
    // entry.
    source.setName("New");
    EXPECT_EQ(nullptr, published("Old"));
    ASSERT_NE(nullptr, published("New"));
    source.setDescription("second");
    EXPECT_EQ("second", published("New")->description);
    source.addField("W", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    EXPECT_EQ(2u, published("New")->fields.size());
    // Each edit of the value names has to reach the published field: 3 and 4 are added, 3 is
    // renamed and 4 removed, which leaves "3 drei".
    source.addEnumElement(0, 3, "THREE");
    source.addEnumElement(0, 4, "FOUR");
    source.renameEnumElement(0, 3, "drei");
    source.removeEnumElement(0, 4);
    EXPECT_EQ("3 drei", enums(published("New")->fields[0]));

    // A deleted event source is published again under the next name.
    source.deleteNerioEventSource();
    source.setName("Again");
    ASSERT_NE(nullptr, published("Again"));
    // V and W are both back, so the new entry is built from all fields of the source, including
    // the one added after linking.
    EXPECT_EQ(2u, published("Again")->fields.size());
}

TEST_F(TraceNerioLink, AFieldMissingFromThePublishedDescription)
{
    ke::EventSource<uint32_t> source("S", "");
    source.addField("X", "", ke::KEEventFieldType::TypeEnum, 4, 0);
    source.addEnumElement(0, 1, "ONE");
    source.linkNerio(&instance);
    // Empties the published description behind the source's back, so that the next change of a
    // value name finds no field X there.
    events().enhanceEventSource("S").info.fields.clear();
    // Written out instead of using EXPECT_THROW because the message is checked too: it has to name
    // the method and the field.
    try {
        source.removeEnumElement(0, 1);
        FAIL() << "no error";
    } catch (const NerioInternalError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("removeEnumElement(): Field X not found"));
    }
    EXPECT_STREQ("ONE", source.getField(0)->getEnumName(1)); // unchanged
    // Adding works in the other order than removing: the source's own table already has the new
    // name when the published step throws, so the exception does not undo it.
    EXPECT_THROW(source.addEnumElement(0, 2, "TWO"), NerioInternalError);
    EXPECT_STREQ("TWO", source.getField(0)->getEnumName(2)); // made before the published step
}

TEST_F(TraceNerioLink, TheSameNameTwiceOverwritesWithAWarning)
{
    ke::ComponentTrace trace;
    ke::EventSource<> first("Dup", "one"), second("Dup", "two");
    trace.registerEventSource(&first);
    // Capturing starts before the first source is published, so the comparison also shows that
    // publishing "Dup" once prints nothing.
    testing::internal::CaptureStdout();
    trace.setNerioInstance(&instance);
    trace.setNerioInstance(&receiver); // only the first call counts
    EXPECT_EQ("Warning: EventSourceBase::createNerioEventSource(): Overwriting existing event source 'Dup'\n",
              [&] {
                  // Runs inside the compared expression, so the registration happens while output
                  // is still captured; fetching the text ends the capture.
                  trace.registerEventSource(&second); // published at registration
                  return testing::internal::GetCapturedStdout();
              }());
    // The later source replaces the entry under the shared name, although the first one stays
    // linked to its instance.
    EXPECT_EQ("two", published("Dup")->description);
    EXPECT_EQ(&instance, first.getNerioInstance());
    EXPECT_FALSE(receiver.getAddOns().getEvent().hasEventSource("Dup"));
}

TEST_F(TraceNerioLink, HiddenSourcesArePublishedHidden)
{
    ke::ComponentTrace trace;
    ke::EventSource<> hidden("H", "");
    // Registered before the instance is known, so the hidden mark has to be kept until the source
    // is published.
    trace.registerHiddenEventSource(&hidden);
    trace.setNerioInstance(&instance);
    ASSERT_NE(nullptr, published("H"));
    EXPECT_TRUE(published("H")->isHidden);
}

// Declared value names reach the published description as merged.
class Declared_t : public trace_source_t<void (*)(uint32_t)> {
public:
    void declareFields() override
    {
        declareDefaults("Declared", "");
        // The table supplies the value names for STATE, the one parameter of the signature: 0 is A
        // and 1 is B.
        declareSignatureFields({"STATE"}, {trace_source_details::enum_table("state").add(0, "A").add(1, "B")});
    }
};

TEST_F(TraceNerioLink, DeclaredNamesWithAnAppendingOverride)
{
    Declared_t source;
    // Given before the fields exist, so it has to be kept until they are declared. It is then
    // merged by value: 1 changes from B to X, 2 is added as Y, and 0 keeps A.
    source.appendFieldEnumElements("STATE", {{1, "X"}, {2, "Y"}});
    source.linkNerio(&instance);
    // The source is linked while still undeclared and has to turn up under the name that is set
    // here.
    source.declareFields();
    ASSERT_NE(nullptr, published("Declared"));
    EXPECT_EQ("0 A, 1 X, 2 Y", enums(published("Declared")->fields.at(0)));
}

TEST_F(TraceNerioLink, AnEnabledStreamGetsTheSourcesEvents)
{
    env_test::EventRecorder recorder;
    receiver.registerEventCallback(recorder.delegate(), "ec_Tick", "Trace events.", "Test");
    // Held by pointer so that the source can be destroyed before its stream at the end of the
    // test.
    std::unique_ptr<ke::EventSource<uint32_t, bool>> source(new ke::EventSource<uint32_t, bool>("Tick", ""));
    source->addField("COUNT", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    source->addField("UP", "", ke::KEEventFieldType::TypeBool, 1, 0);
    source->linkNerio(&instance);
    EventSourceEntry& entry = events().enhanceEventSource("Tick");
    EventStream* stream = nullptr;
    // Asks for COUNT alone, so the recorded event must lack UP even though the source fires both
    // values.
    ASSERT_EQ(E_ok, entry.creator(stream, entry.info, {"COUNT"}));
    ASSERT_NE(nullptr, stream);
    // Directs the stream from the publishing instance to the callback "ec_Tick" registered on the
    // receiver. Setting it up does not enable it, so the source stays inactive.
    stream->setup(&instance, &entry, receiver.instanceId(), "ec_Tick", 0, false);
    EXPECT_FALSE(source->isActive());
    source->fire(1, true); // not yet enabled
    ASSERT_EQ(E_ok, stream->enable());
    EXPECT_TRUE(source->isActive());
    source->fire(7, false);
    // One event, not two: the value fired before enabling was dropped and is not delivered later.
    ASSERT_EQ(1u, recorder.events.size());
    EXPECT_EQ(7u, recorder.events[0].fields.at("COUNT").getNumber());
    EXPECT_EQ(0u, recorder.events[0].fields.count("UP"));
    ASSERT_EQ(E_ok, stream->disable());
    // Disabling the only stream makes the source inactive again, and the following fire() leaves
    // the recorder at one event.
    EXPECT_FALSE(source->isActive());
    source->fire(8, false);
    EXPECT_EQ(1u, recorder.events.size());
    EventStream* unknown = nullptr;
    // An unknown field name is answered with an error code, not with an exception.
    EXPECT_EQ(E_unknown_event_field, entry.creator(unknown, entry.info, {"NOPE"}));
    // The stream outlives its source and forgets it.
    source.reset();
    // Enabling still succeeds with the source gone, so the stream must not reach for the destroyed
    // object.
    EXPECT_EQ(E_ok, stream->enable());
    // The test owns the stream that the creator handed out and has to delete it.
    delete stream;
}

} // namespace
