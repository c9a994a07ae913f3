#pragma once
// The features record of a debug target, copied out whole to debuggers by
// TUVOXfaceGetFeatures. Texts hold at most 1023 characters and are
// zero-filled behind the text.

#include <cstdint>

namespace eslapi {

struct TUVOTargetFeatures_t {
    // Both texts empty, every number 0 except pcRegisterNumber and
    // featureWordE (0xFFFFFFFF, none), every flag 0.
    TUVOTargetFeatures_t();
    // Texts are copied with truncation; a null text gives an empty field.
    // featureWordEPresent is derived from featureWordE.
    TUVOTargetFeatures_t(const char* targetName, const char* targetVersion, uint32_t featureWordA,
                         uint8_t featureFlagA, uint8_t featureFlagB, uint32_t resetLevelCount, uint32_t execModeCount,
                         uint32_t featureWordB, uint32_t memorySpaceCount, uint32_t registerGroupCount,
                         uint32_t featureWordC, uint32_t pcRegisterNumber, uint16_t supportedBreakpointTypes,
                         uint32_t featureWordD, uint32_t featureWordE, const char* featureTextA,
                         const char* featureTextB, uint8_t featureFlagC);

    // Copies a text into one of the 1024-character fields.
    static void copyText(char (&field)[1024], const char* text);

    char targetName[1024];
    char targetVersion[1024];
    uint32_t featureWordA;
    uint8_t featureFlagA;
    uint8_t featureFlagB;
    uint32_t resetLevelCount;
    uint32_t execModeCount;
    uint32_t featureWordB;
    uint32_t memorySpaceCount;
    uint32_t registerGroupCount;
    uint32_t featureWordC;
    // Register id of the program counter; 0xFFFFFFFF for none.
    uint32_t pcRegisterNumber;
    // Bit n set: breakpoint type n is accepted.
    uint16_t supportedBreakpointTypes;
    uint32_t featureWordD;
    uint8_t featureWordEPresent;
    uint32_t featureWordE;
    char featureTextA[1024];
    char featureTextB[1024];
    uint8_t featureFlagC;
};

} // namespace eslapi
