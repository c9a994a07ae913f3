/*
 * Gives the firewall's trace sources their dotted names, help texts and field descriptions, and
 * offers them to a component trace. registerSources drives the rest: for each source it calls
 * declareFields, which sets the name and help text and then the fields, and registers the source
 * after that. What is declared belongs to the source objects, which are members of FirewallTrace.
 */
#include "components/security/firewall/firewall_trace.h"

#include "framework/trace/component_trace.h"

namespace Firewall_ns {

namespace {

typedef trace_source_details::enum_table Field;

// Shared so that a field reads the same in every source that uses the text. dataText serves the
// sources of type WriteSource; registerRead_t and registerWrite_t word their DATA field
// themselves.
const char* const offsetText = "Access offset";
const char* const registerOffsetText = "Register access offset";
const char* const nsecureText = "True when the access is not a secure access";
const char* const dataText = "The data written to the address";

} // namespace

void FirewallTrace::registerRead_t::declareFields()
{
    // The DISPLAY part refers to fields by name, so it may show NSECURE ahead of OFFSET although
    // OFFSET is the first argument; a name used there has to be in the signature list.
    declareDefaults("ArchMsg.Info.RegisterRead",
                    "Register read.\nDISPLAY %{NSECURE:(S|NS)} register read at %{OFFSET}, returns %{DATA}");
    // Names and descriptions pair up by position and follow the argument order of AccessSource:
    // the uint64_t, the bool, then the uint32_t.
    declareSignatureFields({"OFFSET", "NSECURE", "DATA"},
                           {Field(registerOffsetText), Field(nsecureText), Field("The data returned by the component")});
}

void FirewallTrace::readInReset_t::declareFields()
{
    declareDefaults("ArchMsg.Info.ReadInReset",
                    "Register read during reset.\nDISPLAY %{NSECURE:(S|NS)} read at %{OFFSET} attempted during reset");
    declareSignatureFields({"OFFSET", "NSECURE"}, {Field(offsetText), Field(nsecureText)});
}

void FirewallTrace::ignoredRead_t::declareFields()
{
    declareDefaults("ArchMsg.Info.IgnoredRead", "Register read in reserved area.\nDISPLAY %{NSECURE:(S|NS)} read at "
                                                "%{OFFSET} attempted, ignored: reserved area.");
    declareSignatureFields({"OFFSET", "NSECURE"}, {Field(offsetText), Field(nsecureText)});
}

void FirewallTrace::readFromWriteOnlyRegister_t::declareFields()
{
    declareDefaults("ArchMsg.Info.ReadFromWriteOnlyRegister",
                    "Register read of write only register.\nDISPLAY %{NSECURE:(S|NS)} read at %{OFFSET} attempted, "
                    "ignored: write-only register.");
    declareSignatureFields({"OFFSET", "NSECURE"}, {Field(offsetText), Field(nsecureText)});
}

void FirewallTrace::registerWrite_t::declareFields()
{
    declareDefaults("ArchMsg.Info.RegisterWrite",
                    "Register write.\nDISPLAY %{NSECURE:(S|NS)} register write of %{DATA} to %{OFFSET}");
    declareSignatureFields({"OFFSET", "NSECURE", "DATA"},
                           {Field(registerOffsetText), Field(nsecureText), Field("The data written to the register")});
}

void FirewallTrace::writeInReset_t::declareFields()
{
    declareDefaults("ArchMsg.Info.WriteInReset", "Register write during reset.\nDISPLAY %{NSECURE:(S|NS)} write of "
                                                 "%{DATA} to %{OFFSET} attempted during reset");
    // DATA precedes NSECURE here, unlike in registerWrite_t, because WriteSource takes the
    // uint32_t before the bool.
    declareSignatureFields({"OFFSET", "DATA", "NSECURE"}, {Field(offsetText), Field(dataText), Field(nsecureText)});
}

void FirewallTrace::ignoredWrite_t::declareFields()
{
    declareDefaults("ArchMsg.Info.IgnoredWrite", "Register write in reserved area.\nDISPLAY %{NSECURE:(S|NS)} write of "
                                                 "%{DATA} to %{OFFSET} attempted, ignored: reserved area.");
    declareSignatureFields({"OFFSET", "DATA", "NSECURE"}, {Field(offsetText), Field(dataText), Field(nsecureText)});
}

void FirewallTrace::writeToReadOnlyRegister_t::declareFields()
{
    declareDefaults("ArchMsg.Info.WriteToReadOnlyRegister",
                    "Register write of read only register.\nDISPLAY %{NSECURE:(S|NS)} write of %{DATA} to %{OFFSET} "
                    "attempted, ignored: read-only register.");
    declareSignatureFields({"OFFSET", "DATA", "NSECURE"}, {Field(offsetText), Field(dataText), Field(nsecureText)});
}

void FirewallTrace::unalignedAccessRegister_t::declareFields()
{
    declareDefaults("ArchMsg.Info.UnalignedAccessRegister",
                    "Unaligned access to register.\nDISPLAY unaligned %{WRITE:(W|R)} access to  %{NSECURE:(S|NS)} "
                    "%{OFFSET} attempted.");
    // WRITE and NSECURE are both bool in UnalignedSource, so the types would not reveal an
    // exchange of the two.
    declareSignatureFields({"OFFSET", "WRITE", "NSECURE"},
                           {Field(offsetText), Field("Write access"), Field(nsecureText)});
}

void FirewallTrace::initialised_t::declareFields()
{
    declareDefaults("ArchMsg.Info.Initialised", "Initialised.\nDISPLAY Initialised.");
    // Both lists are empty because EventSource takes no arguments.
    declareSignatureFields({}, {});
}

void FirewallTrace::resetting_t::declareFields()
{
    declareDefaults("ArchMsg.Info.Resetting", "Resetting.\nDISPLAY Resetting.");
    declareSignatureFields({}, {});
}

void FirewallTrace::registerSources(ke::ComponentTrace& trace)
{
    // The same objects are listed twice because each is used through two base types: this one for
    // declareFields, EventSourceBase for registration.
    trace_source_details::base* const sources[] = {
        &registerRead, &readInReset,  &ignoredRead, &readFromWriteOnlyRegister, &registerWrite,          &writeInReset,
        &ignoredWrite, &writeToReadOnlyRegister,     &initialised,              &resetting, &unalignedAccessRegister};
    ke::EventSourceBase* const events[] = {
        &registerRead, &readInReset,  &ignoredRead, &readFromWriteOnlyRegister, &registerWrite,          &writeInReset,
        &ignoredWrite, &writeToReadOnlyRegister,     &initialised,              &resetting, &unalignedAccessRegister};
    // One index walks both lists and the count comes from sources alone, so a new source has to go
    // into both at the same position.
    for (std::size_t i = 0; i < sizeof sources / sizeof *sources; ++i) {
        // Declared first, so that the trace is given a source that already has its name and
        // fields.
        sources[i]->declareFields();
        trace.registerEventSource(events[i]);
    }
}

} // namespace Firewall_ns
