#pragma once
// The hooks through which a debug object reaches a generated component's
// register and parameter accessors, under the names the generated tables
// use. Each is a two-word TUVOHook over the hook's signature:
//   RegisterHookDelegate1/2      (storage, bytes, side effects)
//   Register{Read,Write}Delegate (register id, 64-bit words, side effects)
//   Register{Read,Write}StringDelegate (register id, text, side effects)
//   Parameter{Read,Write}Delegate       (id, 64-bit value, the hook record)
//   Parameter{Read,Write}StringDelegate (id, text, the hook record)
//   Memory{Read,Write}Delegate  (space id, block index, offset, units,
//                                64-bit words, side effects, access record)
// Members bound to a parameter delegate take (id, value) only: the bound
// form drops the record.

#include "framework/debug/tuvo_memory_block.h"
#include "framework/debug/tuvo_parameter_hooks.h"
#include "framework/debug/tuvo_register_hooks.h"

#include <cstdint>

namespace ke {

// The result of every hook: 0 ok, 1 general error, 3 invalid argument;
// 0 to 11 reach the debugger unchanged.
typedef int32_t AccessFuncResult;

typedef TUVORegisterReadBytesHook RegisterHookDelegate1;
typedef TUVORegisterWriteBytesHook RegisterHookDelegate2;
typedef TUVORegisterReadValueHook RegisterReadDelegate;
typedef TUVORegisterReadStringHook RegisterReadStringDelegate;
typedef TUVORegisterWriteValueHook RegisterWriteDelegate;
typedef TUVORegisterWriteStringHook RegisterWriteStringDelegate;
typedef TUVOParameterGetValueHook ParameterReadDelegate;
typedef TUVOParameterGetStringHook ParameterReadStringDelegate;
typedef TUVOParameterSetValueHook ParameterWriteDelegate;
typedef TUVOParameterSetStringHook ParameterWriteStringDelegate;
typedef TUVOMemoryReadUnitsHook MemoryReadDelegate;
typedef TUVOMemoryWriteUnitsHook MemoryWriteDelegate;

} // namespace ke
