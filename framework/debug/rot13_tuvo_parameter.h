#pragma once
// A descriptor whose name and description arrive ROT13-scrambled and are
// unscrambled in place; the default text is taken as given.

#include "framework/debug/basic_tuvo_parameter.h"

class ROT13TUVOParameter : public BasicTUVOParameter {
public:
    ROT13TUVOParameter(const char* name, uint32_t type, const char* description, uint32_t runTime, int64_t minimum,
                       int64_t maximum, int64_t defaultInt, const char* defaultText);
};
