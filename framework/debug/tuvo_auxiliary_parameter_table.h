#pragma once
// The read-only parameter values of a component that keeps its parameters
// only as construction parameters: each description's value as given at
// construction (or its default), served to the debug object through hooks.
// Setting a value answers 3. Must live as long as the debug object it is
// registered with.

#include "framework/debug/tuvo_parameter_hooks.h"
#include "framework/tuvo_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ke {

class Params;
class TUVOBase;

class TUVOAuxiliaryParameterTable {
public:
    // Registers the descriptions and their hooks with `debug`.
    TUVOAuxiliaryParameterTable(TUVOBase& debug, const Params& construction,
                                const eslapi::TUVOParameterInfo_t* descriptions, uint32_t descriptionCount);

    TUVOAuxiliaryParameterTable(const TUVOAuxiliaryParameterTable&) = delete;
    TUVOAuxiliaryParameterTable& operator=(const TUVOAuxiliaryParameterTable&) = delete;

private:
    static int32_t getValue(void* object, uint32_t id, int64_t* value, const TUVOParameterHooks*);
    static int32_t getString(void* object, uint32_t id, std::string* value, const TUVOParameterHooks*);
    static int32_t setValue(void*, uint32_t, const int64_t*, const TUVOParameterHooks*);
    static int32_t setString(void*, uint32_t, const std::string*, const TUVOParameterHooks*);

    std::map<uint32_t, int64_t> integerValues;
    std::map<uint32_t, std::string> textValues;
    std::vector<TUVOParameterHooks> hooks;
};

} // namespace ke
