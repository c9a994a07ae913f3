#include "nerio/addons/addon_function_descriptions.h"

#include "nerio/support/nerio_internal_error.h"

#include <cstring>
#include <string>

namespace nerio {
namespace r0main {

namespace {

#define NERIO_INST_ID "instId:{type:'NumberU64', description:'Target instance id.'}"
#define NERIO_SPACE_ID "spaceId:{type:'NumberU64', description:'Memory space id.'}"
#define NERIO_ATTRIB                                                                                                  \
    "attrib:{type:'Map[String]Value', description:'Transaction attributes overriding the defaults of the memory "     \
    "space (attrib and attribDefaults of MemorySpaceInfo). Empty or absent: the defaults.', optional:true}"
#define NERIO_ACCESS_ERRORS                                                                                           \
    "errors:['E_unknown_instance_id','E_unknown_memory_space_id','E_data_size_error','E_address_out_of_range',"      \
    "'E_unaligned_access','E_unsupported_attribute_name','E_unsupported_attribute_value',"                          \
    "'E_unsupported_attribute_combination'],"
#define NERIO_RAW_ARGS                                                                                                \
    "rawAddr:{type:'NumberU64', description:'Load the image as raw bytes at this address; needs rawSpaceId.', "      \
    "optional:true},"                                                                                                 \
    "rawSpaceId:{type:'NumberU64', description:'Memory space of a raw image; needs rawAddr.', optional:true}"
#define NERIO_HINT_PATH                                                                                               \
    "path:{type:'String', description:'Only a hint naming the client-side file; it is never opened.', "              \
    "optional:true}"
#define NERIO_LOAD_SENTENCES                                                                                          \
    "Loading an image might cause some state to be modified, for example the start address in the PC register, "     \
    "or the symbol table."
#define NERIO_MODE                                                                                                    \
    "mode:{type:'String', description:'A mode name from disassembler_getModes(), or Current for the mode that "      \
    "disassembler_getCurrentMode() names.'}"

#define NERIO_OPAQUE_INST_ID                                                                                          \
    "instId:{type:'NumberU64', description:'Opaque number uniquely identifying the target instance.'}"
#define NERIO_NULL_RETVAL "retval:{type:'Null', description:'Function has no return value.'}"
#define NERIO_STEP_UNIT                                                                                               \
    "unit:{type:'String', description:'Unit for steps. Must be one of:\\n - \\\"instruction\\\": A step is one "        \
    "executed instruction (default). Typically, all core models support this unit.\\n - \\\"cycle\\\": A step is one "  \
    "cycle. Not all core models support this unit.', optional:true}"
#define NERIO_STEP_UNIT_OF_RESULT                                                                                     \
    "unit:{type:'String', description:'Unit of the return value. See unit argument of step_setup().', "              \
    "optional:true}"
#define NERIO_TABLE_ID(what)                                                                                          \
    "tableId:{type:'NumberU64', description:'Opaque table id of the table to " what ".'}"

// Sorted by name.
const AddOnFunctionDescription kDescriptions[] = {
    {"breakpoint_delete",
     "{description:'Deletes the specified breakpoint.',"
     "args:{" NERIO_INST_ID ","
     "bptId:{type:'NumberU64', description:'Breakpoint id of the breakpoint to delete.'}},"
     "errors:['E_unknown_instance_id','E_unknown_breakpoint_id','E_error_deleting_breakpoint'],"
     "retval:{type:'Null', description:'Function has no return value.'}}"},
    {"breakpoint_getAdditionalConditions",
     "{description:'Discovers any component-specific breakpoint conditions that are supported by an instance.',"
     "args:{" NERIO_INST_ID ","
     "type:{type:'String', description:'Only the conditions that apply to this breakpoint type: code, data or "
     "register. Absent: all conditions.', optional:true}},"
     "errors:['E_unknown_instance_id','E_unsupported_breakpoint_type'],"
     "retval:{type:'BreakpointConditionInfo[]', description:'List of BreakpointConditionInfo objects indicating "
     "additional conditions that can be configured.'}}"},
    {"breakpoint_getList",
     "{description:'Gets information about one or all breakpoints that have been set.',"
     "args:{" NERIO_INST_ID ","
     "bptId:{type:'NumberU64', description:'Only this breakpoint. Absent: all breakpoints.', optional:true}},"
     "errors:['E_unknown_instance_id','E_unknown_breakpoint_id'],"
     "retval:{type:'BreakpointInfo[]', description:'List of BreakpointInfo Objects that contain information about "
     "one or all breakpoints.'}}"},
    {"breakpoint_set",
     "{description:'Sets and adds a breakpoint on a specific instance.',"
     "args:{" NERIO_INST_ID ","
     "type:{type:'String', description:'code: hit just before the instruction at address (or any instruction in "
     "the range) in space spaceId is executed. data: watchpoint, hit while or shortly after an access matching "
     "rwMode to the address or range; a data breakpoint implicitly requests sync level 2 (POST_INSN_IO). register: "
     "hit while or shortly after register rscId is accessed with a matching rwMode.'},"
     "address:{type:'NumberU64', description:'Address or start of the range; mandatory for code and data, ignored "
     "otherwise.', optional:true},"
     "spaceId:{type:'NumberU64', description:'Memory space id; mandatory for code and data, ignored otherwise.', "
     "optional:true},"
     "size:{type:'NumberU64', description:'Code and data only: 0 is the exact address, n > 0 the range address to "
     "address+n-1.', optional:true, defaultValue:0},"
     "rscId:{type:'NumberU64', description:'Resource id of the register; mandatory for register, ignored "
     "otherwise.', optional:true},"
     "rwMode:{type:'String', description:'Data and register only: r, w or rw.', optional:true, "
     "defaultValue:'rw'},"
     "dontStop:{type:'Boolean', description:'Do not stop the simulation on a hit, but still generate "
     "NERIO_BREAKPOINT_HIT with DONTSTOP true (trace trigger points).', optional:true},"
     "noCallback:{type:'Boolean', description:'Do not generate NERIO_BREAKPOINT_HIT; action and stop still "
     "happen.', optional:true},"
     "syncEc:{type:'Boolean', description:'Call the hit callback synchronously for this breakpoint.', "
     "optional:true, defaultValue:false},"
     "action:{type:'BreakpointAction', description:'Action to perform on every hit.', optional:true},"
     "conditions:{type:'Map[String]Value', description:'Component-specific conditions, see "
     "breakpoint_getAdditionalConditions().', optional:true},"
     "opcodeInfo:{type:'OpcodeInfo', description:'Opcode breakpoints: pattern, mask and instructionSet.', "
     "optional:true},"
     "interceptionParams:{type:'InterceptionParams', description:'In-process interception: interception, "
     "callback and userData.', optional:true}},"
     "errors:['E_unknown_instance_id','E_unsupported_argument_combination','E_invalid_rwMode',"
     "'E_invalid_breakpoint_condition','E_error_setting_breakpoint'],"
     "retval:{type:'NumberU64', description:\"Breakpoint id ('bptId'). This is specific to the instance.\"}}"},
    {"checkpoint_restore",
     "{description:'Restores a checkpoint on a specific instance.',"
     "args:{" NERIO_OPAQUE_INST_ID ","
     "checkpointDir:{type:'String', description:'Directory from which the checkpoint is restored.'}},"
     "errors:['E_error_restoring_checkpoint']," NERIO_NULL_RETVAL "}"},
    {"checkpoint_save",
     "{description:'Saves a checkpoint on a specific instance.',"
     "args:{" NERIO_OPAQUE_INST_ID ","
     "checkpointDir:{type:'String', description:'Directory to which the checkpoint is saved. This directory is "
     "always on the machine on which the target instance is running, which is not necessarily the machine on which "
     "the caller of this function is running.'}},"
     "errors:['E_error_saving_checkpoint']," NERIO_NULL_RETVAL "}"},
    {"debuggableState_getAcknowledge",
     "{description:'Queries the debuggable-state-acknowledge flag of an instance.',"
     "args:{" NERIO_OPAQUE_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'Boolean', description:'Returns true iff the instance is in a debuggable state, else false.'}}"},
    {"debuggableState_setRequest",
     "{description:'Sets or clears the debuggable-state-request flag in a specific instance. This flag is changed "
     "only by this function, and does not change spontaneously.',"
     "args:{" NERIO_OPAQUE_INST_ID ","
     "request:{type:'Boolean', description:'True or absent: set the flag (ask the instance to enter a debuggable "
     "state). False: clear it (normal execution resumes).', optional:true}},"
     "errors:['E_unknown_instance_id']," NERIO_NULL_RETVAL "}"},
    {"disassembler_disassembleOpcode",
     "{description:'Retrieves the disassembly for an individual opcode.',"
     "args:{" NERIO_INST_ID ","
     "address:{type:'NumberU64', description:'Address of the opcode, context for relative branches; 0 when "
     "unknown.'},"
     "opcode:{type:'NumberU64[]', description:'The opcode in 64-bit units, little-endian.'},"
     "context:{type:'Object', description:'Further context depending on the instance and the mode; absent: "
     "reasonable defaults.', optional:true}," NERIO_MODE "},"
     "errors:['E_unknown_instance_id','E_unknown_disassembly_mode'],"
     "retval:{type:'DisassemblyLine', description:'DisassemblyLine object containing the disassembly.'}}"},
    {"disassembler_getCurrentMode",
     "{description:'Gets a hint from the target about which disassembly mode is best suited to disassemble the "
     "memory around the current PC location of the target.',"
     "args:{" NERIO_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'String', description:'Name of the current disassembly mode; empty when the target does not "
     "support disassembly.'}}"},
    {"disassembler_getDisassembly",
     "{description:'Disassembles a chunk of memory.',"
     "args:{" NERIO_INST_ID "," NERIO_SPACE_ID ","
     "address:{type:'NumberU64', description:'First address, within minAddr and maxAddr of the space.'},"
     "maxAddr:{type:'NumberU64', description:'Stop at or shortly after this address; all ones when absent.', "
     "optional:true},"
     "attrib:{type:'Object', description:'Transaction attributes for the memory read access.', optional:true},"
     "count:{type:'NumberU64', description:'Maximum number of lines, greater than 0.'}," NERIO_MODE "},"
     "errors:['E_unknown_instance_id','E_unknown_memory_space_id','E_data_size_error',"
     "'E_unknown_disassembly_mode','E_address_out_of_range','E_unaligned_access','E_unsupported_attribute_name',"
     "'E_unsupported_attribute_value','E_unsupported_attribute_combination'],"
     "retval:{type:'DisassemblyLine[]', description:'At most count lines, then one element whose address is the "
     "next address to disassemble from.'}}"},
    {"disassembler_getModes",
     "{description:'Retrieves a list of supported disassembly modes. The mode name string is used to identify the "
     "disassembly mode.',"
     "args:{" NERIO_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'DisassemblyMode[]', description:'List of supported disassembly modes. Empty if the target does "
     "not support disassembly. If the target supports disassembly, this must contain at least one element.'}}"},
    {"image_clearMetaInfoList",
     "{description:'Clears the list of meta information for the loaded images in the target instance.',"
     "args:{" NERIO_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"image_getMetaInfoList",
     "{description:'Gets image filenames and other meta information as loaded by the client using "
     "image_loadData(), or by the target instance using image_loadFile(), since the list of meta information was "
     "last reset using image_clearMetaInfoList().',"
     "args:{" NERIO_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'ImageMetaInfo[]', description:'The loaded images in load order.'}}"},
    {"image_loadData",
     "{description:'Loads an image from a data buffer. " NERIO_LOAD_SENTENCES
     " This function is semantically equivalent to image_loadFile() except that this function does not open a "
     "file. Instead, it expects the image contents as an argument.',"
     "args:{" NERIO_INST_ID ",data:{type:'ByteArray', description:'The image contents.'}," NERIO_HINT_PATH
     "," NERIO_RAW_ARGS "},"
     "errors:['E_unknown_instance_id','E_unknown_image_format','E_image_format_error',"
     "'E_unsupported_argument_name'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"image_loadDataPull",
     "{description:'Loads an image from a data buffer. " NERIO_LOAD_SENTENCES
     " This function is semantically equivalent to image_loadData() except that the image data is not provided as "
     "an argument. Instead, the target instance pulls the image data from the client by calling the callback "
     "function image_loadDataRead().',"
     "args:{" NERIO_INST_ID ",tag:{type:'NumberU64', description:'Opaque value handed back in each "
     "image_loadDataRead() call.'}," NERIO_HINT_PATH "," NERIO_RAW_ARGS "},"
     "errors:['E_unknown_instance_id','E_unknown_image_format','E_image_format_error',"
     "'E_unsupported_argument_name','E_operation_interrupted'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"image_loadDataRead",
     "{description:'Reads and returns a chunk of data. This is the callback function of image_loadDataPull().',"
     "args:{" NERIO_INST_ID ",tag:{type:'NumberU64', description:'The tag passed to image_loadDataPull().'},"
     "position:{type:'NumberU64', description:'Absolute byte offset; at or beyond the end of the image is no "
     "error.'},"
     "size:{type:'NumberU64', description:'Number of bytes to read; may be 0.'},"
     "end:{type:'Boolean', description:'True marks the last callback for the tag.', optional:true, defval:false}},"
     "errors:['E_unknown_instance_id','E_io_error','E_operation_interrupted'],"
     "retval:{type:'ImageReadResult', description:'The bytes read, possibly none.'}}"},
    {"image_loadFile",
     "{description:\"Loads an image from a file. " NERIO_LOAD_SENTENCES
     " The file must be accessible under 'path' on the host that runs the target instance.\","
     "args:{" NERIO_INST_ID ",path:{type:'String', description:'Absolute, or relative to the working directory of "
     "the target process. The format is recognised from the file content; the instance property "
     "loadfileExtension only hints at file name extensions.'}," NERIO_RAW_ARGS "},"
     "errors:['E_unknown_instance_id','E_unknown_image_format','E_image_format_error','E_error_opening_file',"
     "'E_io_error','E_unknown_memory_space_id'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"memory_getMemorySpaces",
     "{description:'Gets a list of all memory spaces and their static information.',"
     "args:{" NERIO_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'MemorySpaceInfo[]', description:'List of MemorySpaceInfo Objects. Can be empty. If so, no "
     "memory can be read or written on this instance.'}}"},
    {"memory_getSidebandInfo",
     "{description:'Gets sideband information for a specific memory address of a specific memory space.',"
     "args:{" NERIO_INST_ID "," NERIO_SPACE_ID ",address:{type:'NumberU64', description:'The address.'},"
     "attrib:{type:'Map[String]Value', description:'Transaction attributes; they may or may not matter for the "
     "answer.', optional:true},"
     "request:{type:'String[]', description:'Names of the sideband fields wanted; the instance may fill in more, "
     "unknown names are ignored. Absent: all supported fields.', optional:true}},"
     NERIO_ACCESS_ERRORS
     "retval:{type:'Map[String]Value', description:'Object that contains the sideband information for the "
     "specified address.'}}"},
    {"memory_getUsefulAddressTranslations",
     "{description:'Returns a list of useful address translations that are supported by "
     "memory_translateAddress().',"
     "args:{" NERIO_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'MemorySupportedAddressTranslationResult[]', description:'List of useful and supported address "
     "translations.'}}"},
    {"memory_read",
     "{description:\"Reads data from the target's memory view of a given memory space. The semantics are 'peek' "
     "rather than 'bus read'.\","
     "args:{" NERIO_INST_ID "," NERIO_SPACE_ID ","
     "address:{type:'NumberU64', description:'First address, within [minAddr...maxAddr], naturally aligned to "
     "byteWidth.'},"
     "byteWidth:{type:'NumberU64', description:'Access width in bytes, a power of two.'},"
     "count:{type:'NumberU64', description:'Number of elements of byteWidth bytes at ascending addresses, greater "
     "than 0.'}," NERIO_ATTRIB "}," NERIO_ACCESS_ERRORS
     "retval:{type:'MemoryReadResult', description:'Object that contains the data and optional error indication "
     "for each element that was read. Elements are packed into 64-bit words, the lowest address in the lowest "
     "bits.'}}"},
    {"memory_translateAddress",
     "{description:'Translates an address of one memory space into an address of another memory space.',"
     "args:{" NERIO_INST_ID ",spaceId:{type:'NumberU64', description:'Memory space of the input address.'},"
     "address:{type:'NumberU64', description:'The input address.'},"
     "outSpaceId:{type:'NumberU64', description:'Desired output memory space.'}},"
     "errors:['E_unknown_instance_id','E_unknown_memory_space_id','E_address_out_of_range',"
     "'E_unsupported_translation'],"
     "retval:{type:'MemoryAddressTranslationResult', description:'Object that contains the result of the address "
     "translation. This is either the output address or an error.'}}"},
    {"memory_write",
     "{description:\"Writes data into the target's memory view of a given memory space. The semantics are poke "
     "rather than bus write.\","
     "args:{" NERIO_INST_ID "," NERIO_SPACE_ID ","
     "address:{type:'NumberU64', description:'First address, within [minAddr...maxAddr], naturally aligned to "
     "byteWidth.'},"
     "byteWidth:{type:'NumberU64', description:'Access width in bytes: 1, 2, 4 or 8.'},"
     "count:{type:'NumberU64', description:'Number of elements of byteWidth bytes at ascending addresses, greater "
     "than 0.'}," NERIO_ATTRIB ","
     "data:{type:'NumberU64[]', description:'The elements packed into 64-bit words, the lowest address in the "
     "lowest bits: floor((byteWidth x count + 7) / 8) words.'}}," NERIO_ACCESS_ERRORS
     "retval:{type:'MemoryWriteResult', description:'Object that contains error information. See "
     "MemoryWriteResult for details.'}}"},
    {"perInstanceExecution_getState",
     "{description:'Gets the current per-instance execution state of a specific instance.',"
     "args:{" NERIO_OPAQUE_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'Object', description:\"Object containing one member, 'enable' (Boolean), which is True iff "
     "execution is enabled in this instance.\"}}"},
    {"perInstanceExecution_setState",
     "{description:'Sets the current per-instance execution state of a specific instance.',"
     "args:{enable:{type:'Boolean', description:'Iff True, enable execution of instructions or processing of work "
     "items.'}," NERIO_OPAQUE_INST_ID "},"
     "errors:['E_unknown_instance_id']," NERIO_NULL_RETVAL "}"},
    {"resource_getList",
     "{description:\"Retrieves the static aspects of a resource. Debuggers usually call this function only once, "
     "after connecting to the target. If neither 'group' nor 'rscId' arguments are specified, all resources are "
     "returned.\","
     "args:{" NERIO_INST_ID ",group:{type:'String', description:'Only the resources of this group.', optional:true},"
     "rscId:{type:'NumberU64', description:'Only this resource.', optional:true}},"
     "errors:['E_unknown_instance_id','E_unknown_resource_id','E_unknown_resource_group'],"
     "retval:{type:'ResourceInfo[]', description:'The resources.'}}"},
    {"resource_getListOfResourceGroups",
     "{description:'Gets the meta information of all resource groups. Each resource group has a name, a "
     "description, and a list of ids of the resources in the group.',"
     "args:{" NERIO_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'ResourceGroupInfo[]', description:'The groups in creation order.'}}"},
    {"resource_getResourceInfo",
     "{description:'Get the ResourceInfo object from a specific resource that belongs to a specific group.',"
     "args:{" NERIO_INST_ID ",name:{type:'String', description:'Name of the resource.'},"
     "group:{type:'String', description:'Name of the group.'}},"
     "errors:['E_unknown_resource_group','E_unknown_resource_name'],"
     "retval:{type:'ResourceInfo', description:'The resource.'}}"},
    {"resource_read",
     "{description:\"Reads the values of a set of resources. The semantics are 'peek' rather than architectural "
     "read.\","
     "args:{" NERIO_INST_ID ",rscIds:{type:'NumberU64[]', description:'The resources to read; may be empty, an id "
     "may occur several times.'}},"
     "errors:['E_unknown_instance_id','E_unknown_resource_id'],"
     "retval:{type:'ResourceReadResult', description:'The values in the order of rscIds.'}}"},
    {"resource_write",
     "{description:\"Writes values to a set of resources. The semantics are 'poke' rather than architectural "
     "write.\","
     "args:{" NERIO_INST_ID ",data:{type:'NumberU64[]', description:'The numeric values in the order of rscIds, "
     "laid out as in ResourceReadResult.'},"
     "rscIds:{type:'NumberU64[]', description:'The resources to write; an id may occur several times.'},"
     "strings:{type:'String[]', description:'The values of the string resources; missing when none is written.', "
     "optional:true}},"
     "errors:['E_unknown_instance_id','E_unknown_resource_id','E_data_size_error'],"
     "retval:{type:'ResourceWriteResult', description:'The failed writes.'}}"},
    {"semihosting_notImplemented",
     "{description:'If a client has registered the NERIO_SEMIHOSTING_CALL_EXTENSION event source but only wants to "
     "override a subset of the semihosting functions, it can call semihosting_notImplemented() from within the "
     "ec_FOO() callback function for NERIO_SEMIHOSTING_CALL_EXTENSION. This indicates that the function was not yet "
     "executed and that it should be handled by another client or by the original built-in function. This function "
     "is called in the same context as, and instead of, semihosting_return().',"
     "args:{instId:{description:'Opaque number uniquely identifying the target instance. This must be the instId "
     "argument of the current ec_FOO() callback.', type:'NumberU64'}},"
     "errors:['E_unknown_instance_id','E_invalid_context'],"
     "retval:{description:'Function has no return value.', type:'Null'}}"},
    {"semihosting_provideInputData",
     "{description:'Feeds user input as a sequence of bytes into the model for a semihosted read.',"
     "args:{data:{description:\"Bytes to be provided to the file descriptor 'fDes' as input data. This must not be "
     "empty.\", type:'ByteArray'},"
     "fDes:{description:'File descriptor number used for input. This is usually 0, meaning stdin. This value should "
     "be passed to the semihosting_provideInputData() function when passing data.', type:'NumberU64'},"
     "instId:{description:'Opaque number uniquely identifying the target instance to which the input data should be "
     "sent.', type:'NumberU64'},"
     "size:{description:'Only the first size bytes of data are used.', type:'NumberU64', optional:true}},"
     "errors:['E_unknown_instance_id','E_unknown_file_descriptor','E_data_size_error'],"
     "retval:{description:'Function has no return value.', type:'Null'}}"},
    {"semihosting_return",
     "{description:'Returns a value from a semihosting override function. This function must be called from within "
     "the event callback of the NERIO_SEMIHOSTING_CALL_EXTENSION event, before returning from the callback. It must "
     "not be called from any other event callback. If called from outside of an NERIO_SEMIHOSTING_CALL_EXTENSION "
     "event, E_invalid_context is returned.',"
     "args:{instId:{description:'Opaque number uniquely identifying the target instance to which the return value "
     "should be sent. This must be the instId argument of the current ec_FOO() callback.', type:'NumberU64'},"
     "retval:{description:'Return value of the function being called. The semantics depend on the function being "
     "called.', type:'NumberU64'}},"
     "errors:['E_unknown_instance_id','E_invalid_context'],"
     "retval:{description:'Function has no return value.', type:'Null'}}"},
    {"step_getRemainingSteps",
     "{description:\"Queries the current 'remaining steps' counter value of an instance. A value of zero means that "
     "the instance is not stepping, but is running freely.\","
     "args:{" NERIO_OPAQUE_INST_ID "," NERIO_STEP_UNIT_OF_RESULT "},"
     "errors:['E_unknown_instance_id','E_unit_not_supported'],"
     "retval:{type:'NumberU64', description:'Number of remaining steps to execute before stopping the simulation "
     "time. If zero, this instance is currently not stepping in this unit.'}}"},
    {"step_getStepCounterValue",
     "{description:\"Queries the current 'step counter' value of an instance in the specified units. This can be "
     "used to query and monitor the current instruction count or cycle count of an instance. The step counter is a "
     "64-bit unsigned value that is always increasing and silently wrapping around, so it must always be assumed to "
     "have an unknown offset. It can still be used to measure relative step counts.\","
     "args:{" NERIO_OPAQUE_INST_ID "," NERIO_STEP_UNIT_OF_RESULT "},"
     "errors:['E_unknown_instance_id','E_unit_not_supported'],"
     "retval:{type:'NumberU64', description:'Number of total elapsed steps in this instance so far. This wraps "
     "around and so always has an unknown offset. It is still useful to get relative readings.'}}"},
    {"step_setup",
     "{description:\"Tell an instance to stop after 'steps' steps next time simulationTime_run() is called. Sets the "
     "'remaining steps' counter to N steps for a specified instance. Steps are measured in the specified 'units'.\","
     "args:{" NERIO_OPAQUE_INST_ID ","
     "steps:{type:'NumberU64', description:\"Number of steps to perform before stopping the simulation time (default "
     "is one step). This overwrites the previous 'remaining steps' counter of the instance. A value of zero cancels "
     "a currently running stepping operation. Note: To run the simulation time (to perform the actual stepping), "
     "simulationTime_run() must be called after calling this function.\", optional:true}," NERIO_STEP_UNIT "},"
     "errors:['E_unknown_instance_id','E_unit_not_supported']," NERIO_NULL_RETVAL "}"},
    {"step_syncStep",
     "{description:'Execute a synchronous step (or multiple steps) on the target instance. This function blocks "
     "until the step is complete. The simulation time must be stopped when this function is called. If the "
     "simulation is running E_stepping_blocked is returned. This function must not be called from the simulation "
     "thread because all functions called from the simulation thread must return before simulation time can make "
     "progress, and this function waits for simulation time to make progress before it returns and so a deadlock "
     "would occur.',"
     "args:{" NERIO_OPAQUE_INST_ID ","
     "steps:{type:'NumberU64', description:'Number of steps to perform. Default is 1.', optional:true},"
     NERIO_STEP_UNIT "},"
     "errors:['E_unknown_instance_id','E_unit_not_supported','E_stepping_blocked'],"
     "retval:{type:'SyncStepResult', description:'The returned SyncStepResult object contains all events that were "
     "recorded in the event buffer during the step.'}}"},
    {"step_syncStepSetup",
     "{description:'Set up synchronous stepping on an instance. Call this function once to set parameters used "
     "during the step execution, before issuing step_syncStep() calls on an instance. In particular the event "
     "buffer which is returned after every step is returned. This function may be called at any point in time "
     "between step_syncStep() calls to change the parameters. Not calling this function before the the first "
     "step_syncStep() call is allowed and the default values of all arguments take effect (no events are recorded "
     "and returned).',"
     "args:{" NERIO_OPAQUE_INST_ID ","
     "evBufId:{type:'NumberU64', description:'Event buffer id of the event buffer that is returned by every "
     "step_syncStep() call.', optional:true}},"
     "errors:['E_unknown_instance_id','E_unknown_event_buffer'],"
     "retval:{type:'SyncStepSetupResult', description:'SyncStepSetupResult object.'}}"},
    {"table_getList",
     "{description:'Gets the static meta information of all tables exposed by an instance. This information can "
     "be used to retrieve the actual volatile data and render this data in a client in a suitable form.',"
     "args:{" NERIO_OPAQUE_INST_ID "},"
     "errors:['E_unknown_instance_id'],"
     "retval:{type:'TableInfo[]', description:'List of tables that are exposed by this instance. The client should "
     "honor the order of this list when displaying a list of tables.'}}"},
    {"table_read",
     "{description:\"Reads data from a table in order to display it to the user. The semantics are 'peek' rather "
     "than 'bus read'. This must be as free of side effects as possible.\","
     "args:{count:{type:'NumberU64', description:\"Number of records to read, starting at 'index'. Default is 1. "
     "The index 'index'+'count'-1 must be in the range minIndex to maxIndex, else E_index_out_of_range is "
     "returned.\", optional:true},"
     "index:{type:'NumberU64', description:'The row number from which to start reading. This must be in the range "
     "minIndex to maxIndex, else E_index_out_of_range is returned.'}," NERIO_OPAQUE_INST_ID ","
     NERIO_TABLE_ID("read from") "},"
     "errors:['E_unknown_instance_id','E_unknown_table_id','E_index_out_of_range'],"
     "retval:{type:'TableReadResult', description:\"List of table records that were read from the table. This is "
     "an array even if only one record was read. The size of the array is always the same as 'count'.\"}}"},
    {"table_write",
     "{description:\"Writes individual fields in individual table records. The semantics are 'poke' rather than "
     "'bus write'. This should be as free of side effects as possible while keeping all simulation state "
     "consistent.\","
     "args:{" NERIO_OPAQUE_INST_ID ","
     "records:{type:'TableRecord[]', description:'List of table records to be written. This is an array even if "
     "only one record is written. The size of the array determines how many records are written. It is valid to "
     "specify a subset of the values of a record to write a subset of table cells, potentially only one.'},"
     NERIO_TABLE_ID("write to") "},"
     "errors:['E_unknown_instance_id','E_unknown_table_id','E_index_out_of_range'],"
     "retval:{type:'TableWriteResult', description:'An object that contains errors, if any occurred when writing "
     "cells.'}}"},
};

} // namespace

const char* addOnFunctionDescription(const char* name)
{
    for (const AddOnFunctionDescription& d : kDescriptions) {
        if (std::strcmp(d.name, name) == 0)
            return d.info;
    }
    throw NerioInternalError(std::string("No description of the add-on function ") + name);
}

} // namespace r0main
} // namespace nerio
