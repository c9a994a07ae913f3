#include "bus/dvm/dvm_node_simple.h"

void DVMNodeSimple::trace_target_dvm_t::declareFields()
{
    declareDefaults("DVM_Message", "DISPLAY DVM_msg (%{DVM_MESSAGE}).");
    if (getFieldCount() == 0)
        declareSignatureFields({"DVM_MESSAGE"}, {trace_source_details::enum_table("The DVM Message.")});
}

DVMNodeSimple::~DVMNodeSimple()
{
    traceSource.unmirrorActivationFlag(&traceActive);
}

DVM::error_response_t DVMNodeSimple::handleDVMMessageLocally(DVMNode*, uint32_t, DVM::Message*)
{
    return DVM::error_response_ok;
}

void DVMNodeSimple::fireTrace(const std::string& text)
{
    traceSource.fire(trace_fixed_length_string<1024>(text.c_str()));
}
