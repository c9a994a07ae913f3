#pragma once
// What a debug target supports, as TUVOXfaceGetFeatures copies it out whole.
// The words and flags named A..E have no meaning to the debug object: it
// only initialises them and passes them on.

#include <cstdint>

namespace eslapi {

struct TUVOTargetFeatures_t {
    // Texts are cut to 1023 characters and zero-filled; a null text gives an
    // empty field. featureWordEPresent is derived from featureWordE.
    TUVOTargetFeatures_t(const char* targetName = nullptr, const char* targetVersion = nullptr,
                         uint32_t featureWordA = 0, uint8_t featureFlagA = 0, uint8_t featureFlagB = 0,
                         uint32_t resetLevelCount = 0, uint32_t execModeCount = 0, uint32_t featureWordB = 0,
                         uint32_t memorySpaceCount = 0, uint32_t registerGroupCount = 0, uint32_t featureWordC = 0,
                         uint32_t pcRegisterNumber = 0xFFFFFFFF, uint16_t supportedBreakpointTypes = 0,
                         uint32_t featureWordD = 0, uint32_t featureWordE = 0xFFFFFFFF,
                         const char* featureTextA = nullptr, const char* featureTextB = nullptr,
                         uint8_t featureFlagC = 0);

    // Copies `text` into a 1024-character field of this record.
    static void setText(char (&field)[1024], const char* text);

    char targetName[1024];
    char targetVersion[1024];
    uint32_t featureWordA;
    uint8_t featureFlagA;
    uint8_t featureFlagB;
    uint32_t resetLevelCount;
    uint32_t execModeCount;
    uint32_t featureWordB;
    uint32_t memorySpaceCount; // filled once, at the first query
    uint32_t registerGroupCount;
    uint32_t featureWordC;
    uint32_t pcRegisterNumber; // register id of the program counter, 0xFFFFFFFF for none
    uint16_t supportedBreakpointTypes; // bit n: breakpoint type n is accepted
    uint32_t featureWordD;
    uint8_t featureWordEPresent;
    uint32_t featureWordE;
    char featureTextA[1024];
    char featureTextB[1024];
    uint8_t featureFlagC;
};

} // namespace eslapi
