/*
 * Declares trace sources whose template argument is a callback signature, which fixes the types
 * and order of the values a fire call passes. Each class adds just a declareFields override, where
 * those parameters get their names and texts. The enums are the typed first parameter of three of
 * the sources.
 */
#pragma once
// The six state traces of a Qelt v1 unit: transition progress, the OFF
// lock, P-Channel and wake-request traffic, failed wake requests and a
// snapshot of the key registers.

#include <cstdint>

#include "framework/trace/trace_fixed_length_string.h"
#include "framework/trace/trace_source_t.h"

namespace Qeltv1NS {

// A value added here also needs an add call in declareFields to have a printed text.
enum qelt_transition_status_enum_t : uint32_t {
    TRANS_START = 0,
    TRANS_PEND = 1,
    TRANS_RESUME = 2,
    TRANS_ACCEPT = 3,
    TRANS_DENY = 4,
    TRANS_UNSUPPORTED = 5,
    TRANS_IGNORED = 6,
};

enum qelt_offlock_status_enum_t : uint32_t {
    LOCK_ENABLE = 0,
    LOCK_DISABLE = 1,
    LOCK_DISABLE_ONETIME = 2,
    LOCK_ACTIVE = 3,
};

enum qelt_pactive_port_status_enum_t : uint32_t {
    RECEIVE_SIG = 0,
    SEND_SIG = 1,
    RECEIVE_WAKEUP_SIG = 2,
};

class trace_qelt_transition_status_t : public trace_source_t<void (*)(qelt_transition_status_enum_t)> {
public:
    void declareFields() override;
};

class trace_qelt_offlock_status_t : public trace_source_t<void (*)(qelt_offlock_status_enum_t)> {
public:
    void declareFields() override;
};

class trace_qelt_pactive_port_status_t
    : public trace_source_t<void (*)(qelt_pactive_port_status_enum_t, uint32_t)> {
public:
    void declareFields() override;
};

class trace_qelt_wake_request_fail_t : public trace_source_t<void (*)(uint32_t, uint32_t)> {
public:
    void declareFields() override;
};

class trace_qelt_wakerequest_t : public trace_source_t<void (*)(trace_fixed_length_string<60>)> {
public:
    void declareFields() override;
};

// Five parameters of one type follow the string, so the compiler cannot catch two register values
// passed in the wrong order.
class trace_qelt_key_registers_when_pwr_state_change_t
    : public trace_source_t<void (*)(trace_fixed_length_string<30>, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)> {
public:
    void declareFields() override;
};

} // namespace Qeltv1NS
