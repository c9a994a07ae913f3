/*
 * Gives each trace source its default name and message, and its fields their names and value
 * texts. Each declareFields sets the defaults first and then the signature, whose fields stand in
 * the order of the callback parameters declared in the header. The two lists must be kept in step:
 * a parameter added there needs a field here.
 */
#include "components/power/qeltv1_trace_sources.h"

namespace Qeltv1NS {

namespace {
// Each add pairs one enum value with its printed text; a field built without add, such as
// SIG_VALUE, has no value texts.
typedef trace_source_details::enum_table Field;
} // namespace

void trace_qelt_transition_status_t::declareFields()
{
    // The placeholder must spell the field name given to declareSignatureFields, here STATUS.
    declareDefaults("transition_status", "The current QELT transition status is %{STATUS}.");
    declareSignatureFields({"STATUS"}, {Field("The status of QELT transition")
                                            .add(TRANS_START, "TRANS_START")
                                            .add(TRANS_PEND, "TRANS_PEND")
                                            .add(TRANS_RESUME, "TRANS_RESUME")
                                            .add(TRANS_ACCEPT, "TRANS_ACCEPT")
                                            .add(TRANS_DENY, "TRANS_DENY")
                                            .add(TRANS_UNSUPPORTED, "TRANS_UNSUPPORTED")
                                            .add(TRANS_IGNORED, "TRANS_IGNORED")});
}

void trace_qelt_offlock_status_t::declareFields()
{
    declareDefaults("lock_status", "The current QELT OFF lock status is %{STATUS}.");
    declareSignatureFields({"STATUS"}, {Field("The status of QELT OFF lock")
                                            .add(LOCK_ENABLE, "LOCK_ENABLE")
                                            .add(LOCK_DISABLE, "LOCK_DISABLE")
                                            .add(LOCK_DISABLE_ONETIME, "LOCK_DISABLE_ONETIME")
                                            .add(LOCK_ACTIVE, "LOCK_ACTIVE")});
}

void trace_qelt_pactive_port_status_t::declareFields()
{
    declareDefaults("pactive_port_status", "Detected PACTIVE port signal change %{PORT_STATUS} with value %{SIG_VALUE:x}.");
    // The three add calls all belong to the first field; the second one describes the plain
    // uint32_t that follows the enum in the callback.
    declareSignatureFields({"PORT_STATUS", "SIG_VALUE"}, {Field("The status of QELT PACTIVE port")
                                                              .add(RECEIVE_SIG, "RECEIVE_SIG")
                                                              .add(SEND_SIG, "SEND_SIG")
                                                              .add(RECEIVE_WAKEUP_SIG, "RECEIVE_WAKEUP_SIG"),
                                                          Field("The value of PACTIVE signal")});
}

void trace_qelt_wake_request_fail_t::declareFields()
{
    declareDefaults("wakerequest_failed", "The wakerequest failed and QELT_ISR is %{QELT_ISR}, QELT_IESR is %{QELT_IESR}.");
    declareSignatureFields({"QELT_ISR", "QELT_IESR"}, {Field("The value of QELT_ISR when wakerequest is failed"),
                                                       Field("The value of QELT_IESR when wakerequest is failed")});
}

void trace_qelt_wakerequest_t::declareFields()
{
    declareDefaults("receive_wakerequest", "trace the wakerequest event");
    // The default message has no placeholder, so the text passed with the event is carried by this
    // field alone.
    declareSignatureFields({"Wakerequest"}, {Field("QELT is receiving Wakerequest")});
}

void trace_qelt_key_registers_when_pwr_state_change_t::declareFields()
{
    declareDefaults("key_registers_value_when_power_state_change",
                    "trace the key register value when power state may change");
    // PWSR stands before PWPR here, the reverse of their register order, and a fire call must pass
    // the values in this same order.
    declareSignatureFields({"Source", "QELT_PWSR", "QELT_PWPR", "QELT_IESR", "QELT_ISR", "QELT_DISR"},
                           {Field(), Field(), Field(), Field(), Field(), Field()});
}

} // namespace Qeltv1NS
