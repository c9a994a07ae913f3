// Numeric error codes of the Nerio interface. The values travel in the error
// word of response messages, so they are part of the wire format.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

// The fixed underlying type lets a variable of this enum hold any int32_t, including numbers
// without an enumerator here, so a switch or lookup over it needs a fallback. It is signed because
// the encoding and message-format codes at the end are negative.
enum NerioErrorCode : int32_t {
    E_ok = 0x0000,
    E_no_response_yet = 0x0001,

    // Start of a block without gaps, up to E_syntax_error. The name lookup indexes an array by
    // code minus 0xE100, so the codes must stay consecutive and the names in kFunctionErrorNames
    // in the same order.
    E_unknown_instance_id = 0xE100,
    E_unknown_resource_id = 0xE101,
    E_data_size_error = 0xE102,
    E_unknown_memory_space_id = 0xE103,
    E_unknown_event_source = 0xE104,
    E_unknown_event_field = 0xE105,
    E_unknown_event_stream_id = 0xE106,
    E_unknown_disassembly_mode = 0xE107,
    E_unknown_callback_instance_id = 0xE108,
    E_syncEc_mode_not_supported = 0xE109,
    E_counter_mode_not_supported = 0xE10A,
    E_unknown_file_descriptor = 0xE10B,
    E_invalid_context = 0xE10C,
    E_unknown_sync_level = 0xE10D,
    E_invalid_instName = 0xE10E,
    E_instance_already_registered = 0xE10F,
    E_function_not_supported_by_instance = 0xE110,
    E_unsupported_argument_name = 0xE111,
    E_unsupported_argument_value = 0xE112,
    E_address_out_of_range = 0xE113,
    E_unknown_resource_group = 0xE114,
    E_unknown_event_source_id = 0xE115,
    E_io_error = 0xE116,
    E_unknown_image_format = 0xE117,
    E_image_format_error = 0xE118,
    E_error_opening_file = 0xE119,
    E_missing_mandatory_argument = 0xE11A,
    E_not_supported_for_event_source = 0xE11B,
    E_not_a_counter = 0xE11C,
    E_unaligned_access = 0xE11D,
    E_unsupported_attribute_name = 0xE11E,
    E_unsupported_attribute_value = 0xE11F,
    E_unsupported_attribute_combination = 0xE120,
    E_unsupported_breakpoint_type = 0xE121,
    E_unsupported_argument_combination = 0xE122,
    E_invalid_rwMode = 0xE123,
    E_unknown_breakpoint_id = 0xE124,
    E_unsupported_translation = 0xE125,
    E_unit_not_supported = 0xE126,
    E_unknown_function_name = 0xE127,
    E_writing_init_time_parameter = 0xE128,
    E_not_connected = 0xE129,
    E_index_out_of_range = 0xE12A,
    E_unknown_table_id = 0xE12B,
    E_argument_type_mismatch = 0xE12C,
    E_not_supported_while_instance_is_blocked = 0xE12D,
    E_unsupported_mode = 0xE12E,
    E_unknown_instance_name = 0xE12F,
    E_connection_refused = 0xE130,
    E_timeout = 0xE131,
    E_unknown_hostname = 0xE132,
    E_socket_error = 0xE133,
    E_thread_error = 0xE134,
    E_not_compatible = 0xE135,
    E_already_connected = 0xE136,
    E_error_reading_write_only_resource = 0xE137,
    E_error_writing_read_only_resource = 0xE138,
    E_error_reading_resource = 0xE139,
    E_error_writing_resource = 0xE13A,
    E_not_implemented = 0xE13B,
    E_operation_interrupted = 0xE13C,
    E_error_setting_breakpoint = 0xE13D,
    E_error_deleting_breakpoint = 0xE13E,
    E_error_creating_event_stream = 0xE13F,
    E_error_enabling_event_stream = 0xE140,
    E_error_disabling_event_stream = 0xE141,
    E_error_memory_abort = 0xE142,
    E_approximation = 0xE143,
    E_value_not_available = 0xE144,
    E_current_thread_does_not_have_a_message_queue = 0xE145,
    E_server_already_running = 0xE146,
    E_server_not_running = 0xE147,
    E_error_loading_dso = 0xE148,
    E_invalid_plugin = 0xE149,
    E_plugin_already_loaded = 0xE14A,
    E_error_writing_read_only_cell = 0xE14B,
    E_invalid_breakpoint_condition = 0xE14C,
    E_full_reset_not_supported = 0xE14D,
    E_simulation_running = 0xE14E,
    E_function_already_registered = 0xE14F,
    E_event_source_already_registered = 0xE150,
    E_error_saving_checkpoint = 0xE151,
    E_error_restoring_checkpoint = 0xE152,
    E_unsupported_option_name = 0xE153,
    E_unsupported_option_value = 0xE154,
    E_unsupported_option_combination = 0xE155,
    E_stepping_blocked = 0xE156,
    E_unknown_resource_name = 0xE157,
    E_unknown_event_buffer_id = 0xE158,
    // Last code of the dense block. Appending 0xE15A means adding its name at the end of
    // kFunctionErrorNames and raising the count in the static_assert there from 0x5A to 0x5B.
    E_syntax_error = 0xE159,

    // Lies outside the dense block, as 0xE15A to 0xE15F are unassigned, so its name comes from the
    // kOtherNames table.
    E_help_message = 0xE160,

    // From here on a code gets its name only through its own row in kOtherNames. No compile-time
    // check covers that table: without a row, 0xEF00 would print as "(unknown error code 0xef00)".
    // This is the code NerioInternalError carries, distinct from the range bound E_internal.
    E_internal_error = 0xEF00,
    // Default code of NerioErrorTypeMismatch, whose constructor also accepts another one.
    E_type_mismatch = 0xEF10,
    E_unknown_member = 0xEF11,
    E_json_parse_error = 0xEF12,
    E_invalid_numeric_value = 0xEF13,

    // Bounds of a range reserved for internal codes.
    E_internal = 0x10000000,
    // Only the two bounds have names; a code between them, such as 0x10000001, prints as "(unknown
    // error code 0x10000001)".
    E_internal_max = 0x1FFFFFFF,

    // Negative codes match neither the dense block nor the internal range, so a test such as code
    // > 0 does not catch every error.
    E_u64json_encoding_error = -176,
    // Also raised by NerioErrorExceptionRequest::getCall when the header of its stored request
    // cannot be decoded.
    E_malformatted_request = -177,
    E_malformatted_response = -178,
};

// The enumerator name of a code, or "(unknown error code)". A static text.
const char* nerioErrorCodeName(NerioErrorCode code);

// The enumerator name, or "(unknown error code 0x....)" with the value
// (a negative value as "-0x" and its magnitude).
std::string nerioErrorCodeToString(NerioErrorCode code);

} // namespace r0main
} // namespace nerio
