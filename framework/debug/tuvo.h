#pragma once
// The debug interface of a component, obtained as "eslapi.TUVO2"
// (revision 0) through eslapi::CAInterface. Its operations return
// TUVOReturn_t codes (0 success). The register, memory, breakpoint,
// parameter and execution operations join this class with the debug object
// that implements them.

#include "framework/ca_interface.h"
#include "framework/tuvo_types.h"

namespace eslapi {

struct TUVOTargetFeatures_t;

class TUVO : public CAInterface {
public:
    static const char* IFNAME() { return "eslapi.TUVO2"; }
    static uint32_t IFREVISION() { return 0; }

    // Copies the target's features into the record; a null record answers 3.
    virtual TUVOReturn_t TUVOXfaceGetFeatures(TUVOTargetFeatures_t* features) = 0;
    // Fills the description of the component type.
    virtual TUVOReturn_t TUVOGetTargetInfo(TUVOTargetInfo_t* info) = 0;
};

} // namespace eslapi
