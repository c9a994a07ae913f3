#pragma once
// The accessors of one parameter's value. Each takes (object, parameter id,
// value, this record) and answers an access result (0 success).

#include "framework/debug/tuvo_hook.h"

#include <cstdint>
#include <string>

namespace ke {

struct TUVOParameterHooks;

typedef TUVOHook<int32_t (*)(void* object, uint32_t id, int64_t* value, const TUVOParameterHooks* hooks)>
    TUVOParameterGetValueHook;
typedef TUVOHook<int32_t (*)(void* object, uint32_t id, std::string* value, const TUVOParameterHooks* hooks)>
    TUVOParameterGetStringHook;
typedef TUVOHook<int32_t (*)(void* object, uint32_t id, const int64_t* value, const TUVOParameterHooks* hooks)>
    TUVOParameterSetValueHook;
typedef TUVOHook<int32_t (*)(void* object, uint32_t id, const std::string* value, const TUVOParameterHooks* hooks)>
    TUVOParameterSetStringHook;

struct TUVOParameterHooks {
    uint32_t id = 0;
    TUVOParameterGetValueHook getValue;
    TUVOParameterGetStringHook getString;
    TUVOParameterSetValueHook setValue;
    TUVOParameterSetStringHook setString;
};

} // namespace ke
