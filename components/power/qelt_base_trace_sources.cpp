#include "components/power/qelt_base_trace_sources.h"

namespace QeltBaseNS {

namespace {
typedef trace_source_details::enum_table Field;
const char* const addressText = "Address of the accessed register.";
} // namespace

void TraceRegRead::declareFields()
{
    declareDefaults("QELT_RegRead", "DISPLAY QELT Register Offset: %{REG_OFFSET} Value: %{VALUE} RegName: %{REG_NAME}.");
    declareSignatureFields({"REG_OFFSET", "VALUE", "REG_NAME"},
                           {Field("The address of the register read."), Field("Read Value from the register."),
                            Field("The name of the register read.")});
}

void TraceRegWrite::declareFields()
{
    declareDefaults("QELT_RegWrite", "DISPLAY QELT Register Offset: %{REG_OFFSET} Updated: From value %{VALUE} To "
                                     "value %{UPDATED_VALUE} RegName: %{REG_NAME}.");
    declareSignatureFields({"REG_OFFSET", "VALUE", "UPDATED_VALUE", "REG_NAME"},
                           {Field("The address of the register updated."), Field("Old Value in the register."),
                            Field("New Value in the register."), Field("The name of the register updated.")});
}

void TraceWriteToReadOnlyRegister::declareFields()
{
    declareDefaults("QELT_WriteToReadOnlyRegister",
                    "DISPLAY QELT Register Write to address: %{ADDR} FAILED as the register is read-only.");
    declareSignatureFields({"ADDR"}, {Field(addressText)});
}

void TraceReadToWriteOnlyRegister::declareFields()
{
    declareDefaults("QELT_ReadToWriteOnlyRegister",
                    "DISPLAY QELT Register Read to address: %{ADDR} FAILED as the register is write-only.");
    declareSignatureFields({"ADDR"}, {Field(addressText)});
}

void TraceAccessToUnimplementedRegister::declareFields()
{
    declareDefaults("QELT_AccessToUnimplementedRegister",
                    "DISPLAY QELT Register %{READ:(WRITE|READ)} to address: %{ADDR} FAILED as the register is "
                    "unimplemented.");
    declareSignatureFields({"READ", "ADDR"}, {Field("Transaction type is read or write."), Field(addressText)});
}

} // namespace QeltBaseNS
