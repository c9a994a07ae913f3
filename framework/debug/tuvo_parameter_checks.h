#pragma once
// Checks of parameter values against their descriptions, conversions of
// value records to and from text, and the read of a debug object's last
// error text. The checks fill the error record only when they refuse.

#include <cstdint>
#include <string>

#include "framework/tuvo_types.h"

namespace eslapi {
class TUVO;
}

bool validateParameterText(const eslapi::TUVOParameterInfo_t& description, const char* text,
                           eslapi::TUVOFactoryErrorMessage_t* error);
bool validateParameterValue(const eslapi::TUVOParameterInfo_t& description,
                            const eslapi::TUVOParameterValue_t& value, eslapi::TUVOFactoryErrorMessage_t* error);

// Bounds of 0x7FFF... (no upper bound), 0x8000... (no lower bound) and the
// pair 0 / 0xFFFF... always pass; a maximum below the minimum as signed
// numbers makes the test unsigned.
bool isInParameterRange(uint64_t value, int64_t minimum, int64_t maximum);
// From then on every range test passes, for the rest of the process.
void disableParameterRangeChecks();

// By the record's own type; 0 on success, 3 (the record left unchanged or
// the text untouched) on failure.
eslapi::TUVOReturn_t parameterValueFromText(eslapi::TUVOParameterValue_t& value, const std::string& text);
eslapi::TUVOReturn_t parameterValueToText(const eslapi::TUVOParameterValue_t& value, std::string& text);

// One read of up to 16383 characters (the object clears its text when it
// hands it out, so a second read would come back empty; a longer text is
// kept, cut). 0, the object's own nonzero answer, or 6 without memory.
eslapi::TUVOReturn_t getLastErrorText(eslapi::TUVO* object, std::string& text);
