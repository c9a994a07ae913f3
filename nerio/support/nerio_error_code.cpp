/*
 * Turns numeric error codes into readable text. A code in the dense block from 0xE100 to 0xE159 is
 * found by subtracting the first code and indexing an array; the other named codes are searched
 * one by one in a small table. Both public functions share that lookup and differ only on a miss:
 * one answers a fixed text, the other formats the value into the text. The tables are constant, so
 * a call changes no shared state.
 */
#include "nerio/support/nerio_error_code.h"

#include <cinttypes>
#include <cstdio>

namespace nerio {
namespace r0main {

namespace {

// Names of the dense range starting at E_unknown_instance_id, in code order.
const char* const kFunctionErrorNames[] = {
    "E_unknown_instance_id",
    "E_unknown_resource_id",
    "E_data_size_error",
    "E_unknown_memory_space_id",
    "E_unknown_event_source",
    "E_unknown_event_field",
    "E_unknown_event_stream_id",
    "E_unknown_disassembly_mode",
    "E_unknown_callback_instance_id",
    "E_syncEc_mode_not_supported",
    "E_counter_mode_not_supported",
    "E_unknown_file_descriptor",
    "E_invalid_context",
    "E_unknown_sync_level",
    "E_invalid_instName",
    "E_instance_already_registered",
    "E_function_not_supported_by_instance",
    "E_unsupported_argument_name",
    "E_unsupported_argument_value",
    "E_address_out_of_range",
    "E_unknown_resource_group",
    "E_unknown_event_source_id",
    "E_io_error",
    "E_unknown_image_format",
    "E_image_format_error",
    "E_error_opening_file",
    "E_missing_mandatory_argument",
    "E_not_supported_for_event_source",
    "E_not_a_counter",
    "E_unaligned_access",
    "E_unsupported_attribute_name",
    "E_unsupported_attribute_value",
    "E_unsupported_attribute_combination",
    "E_unsupported_breakpoint_type",
    "E_unsupported_argument_combination",
    "E_invalid_rwMode",
    "E_unknown_breakpoint_id",
    "E_unsupported_translation",
    "E_unit_not_supported",
    "E_unknown_function_name",
    "E_writing_init_time_parameter",
    "E_not_connected",
    "E_index_out_of_range",
    "E_unknown_table_id",
    "E_argument_type_mismatch",
    "E_not_supported_while_instance_is_blocked",
    "E_unsupported_mode",
    "E_unknown_instance_name",
    "E_connection_refused",
    "E_timeout",
    "E_unknown_hostname",
    "E_socket_error",
    "E_thread_error",
    "E_not_compatible",
    "E_already_connected",
    "E_error_reading_write_only_resource",
    "E_error_writing_read_only_resource",
    "E_error_reading_resource",
    "E_error_writing_resource",
    "E_not_implemented",
    "E_operation_interrupted",
    "E_error_setting_breakpoint",
    "E_error_deleting_breakpoint",
    "E_error_creating_event_stream",
    "E_error_enabling_event_stream",
    "E_error_disabling_event_stream",
    "E_error_memory_abort",
    "E_approximation",
    "E_value_not_available",
    "E_current_thread_does_not_have_a_message_queue",
    "E_server_already_running",
    "E_server_not_running",
    "E_error_loading_dso",
    "E_invalid_plugin",
    "E_plugin_already_loaded",
    "E_error_writing_read_only_cell",
    "E_invalid_breakpoint_condition",
    "E_full_reset_not_supported",
    "E_simulation_running",
    "E_function_already_registered",
    "E_event_source_already_registered",
    "E_error_saving_checkpoint",
    "E_error_restoring_checkpoint",
    "E_unsupported_option_name",
    "E_unsupported_option_value",
    "E_unsupported_option_combination",
    "E_stepping_blocked",
    "E_unknown_resource_name",
    "E_unknown_event_buffer_id",
    "E_syntax_error",
};

// Has to equal E_unknown_instance_id, since the array position of a name is its code minus this
// value.
constexpr int32_t kFunctionErrorFirst = 0xE100;
constexpr int32_t kFunctionErrorCount =
    static_cast<int32_t>(sizeof(kFunctionErrorNames) / sizeof(kFunctionErrorNames[0]));
// Checks the number of names only: 0xE159 - 0xE100 + 1 = 0x5A, or 90 entries. Their order must be
// kept in step with the enum by hand, as two swapped names would still compile.
static_assert(kFunctionErrorCount == 0x5A, "one name per code from 0xE100 to 0xE159");

// A row for a code outside the dense block. The name points to a string literal, so it stays valid
// for the whole run.
struct NamedCode {
    int32_t code;
    const char* name;
};

// Every other named code.
const NamedCode kOtherNames[] = {
    {E_ok, "E_ok"},
    {E_no_response_yet, "E_no_response_yet"},
    {E_help_message, "E_help_message"},
    {E_internal_error, "E_internal_error"},
    {E_type_mismatch, "E_type_mismatch"},
    {E_unknown_member, "E_unknown_member"},
    {E_json_parse_error, "E_json_parse_error"},
    {E_invalid_numeric_value, "E_invalid_numeric_value"},
    {E_internal, "E_internal"},
    {E_internal_max, "E_internal_max"},
    {E_u64json_encoding_error, "E_u64json_encoding_error"},
    {E_malformatted_request, "E_malformatted_request"},
    {E_malformatted_response, "E_malformatted_response"},
};

// Answers null for a code without a name, which lets each caller choose its own fallback.
const char* findName(int32_t code)
{
    // The range test bounds the index: 0xE116 gives position 0x16 = 22, "E_io_error", while 0xE15A
    // is one past the end and goes on to the table below.
    if (code >= kFunctionErrorFirst && code < kFunctionErrorFirst + kFunctionErrorCount)
        return kFunctionErrorNames[code - kFunctionErrorFirst];
    for (const NamedCode& entry : kOtherNames) {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

} // namespace

// The result is never null, and the caller must not free it.
const char* nerioErrorCodeName(NerioErrorCode code)
{
    const char* name = findName(code);
    return name ? name : "(unknown error code)";
}

std::string nerioErrorCodeToString(NerioErrorCode code)
{
    // A named code returns here, so the formatting below handles only values without an enumerator
    // name.
    if (const char* name = findName(code))
        return name;
    char buffer[128];
    // Widened to 64 bits because the magnitude of the smallest int32_t does not fit in 32 signed
    // bits, so negating it there would overflow.
    const int64_t value = code;
    // Both forms pad to at least four lower-case digits: 5 gives 0x0005, 0xE15A gives 0xe15a and
    // -5 gives -0x0005.
    if (value >= 0)
        std::snprintf(buffer, sizeof(buffer), "(unknown error code 0x%04" PRIx64 ")", static_cast<uint64_t>(value));
    else
        std::snprintf(buffer, sizeof(buffer), "(unknown error code -0x%04" PRIx64 ")", static_cast<uint64_t>(-value));
    return buffer;
}

} // namespace r0main
} // namespace nerio
