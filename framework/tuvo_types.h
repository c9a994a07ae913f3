#pragma once
// Plain records of the debug interface shared by factories, parameter
// filters, checkpoints and the debug objects themselves. Text fields hold at
// most 1023 characters and are zero-filled behind the text, also when the
// source text is null (the whole field then reads as zero, so no stale
// bytes reach a debugger).

#include <cstddef>
#include <cstdint>

namespace eslapi {

// Result code of every debug-interface operation (0..11 is the whole range).
typedef uint32_t TUVOReturn_t;

enum : TUVOReturn_t {
    TUVO_STATUS_OK = 0,
    TUVO_STATUS_GENERAL_ERROR = 1,
    TUVO_STATUS_UNKNOWN_COMMAND = 2,
    TUVO_STATUS_ILLEGAL_ARGUMENT = 3,
    TUVO_STATUS_CMD_NOT_SUPPORTED = 4,
    TUVO_STATUS_ARG_NOT_SUPPORTED = 5,
    TUVO_STATUS_OUT_OF_MEMORY = 6,
    // 7 and 10 have no meaning of their own: access functions pass them on.
    TUVO_STATUS_PASSED_THROUGH_7 = 7,
    TUVO_STATUS_BUSY = 8,
    TUVO_STATUS_BUFFER_TOO_SMALL = 9,
    TUVO_STATUS_PASSED_THROUGH_10 = 10,
    TUVO_STATUS_ACCESS_REFUSED = 11,
    TUVO_STATUS_LAST = TUVO_STATUS_ACCESS_REFUSED,
};

// Parameter data types of TUVOParameterInfo_t::dataType.
enum : uint32_t {
    TUVO_PARAM_STRING = 1,
    TUVO_PARAM_BOOL = 2,
    TUVO_PARAM_INT = 3,
};

// The records below cross the debug interface, so their layout is fixed to
// the byte (asserted after each). Some fields are known under a second name
// where factories and parameter descriptors use them:
//   TUVOParameterInfo_t:       dataType = type, runTimeFlag = runTime
//                              = isRunTime, minValue = minimum, maxValue =
//                              maximum, defaultValue = defaultInt,
//                              defaultText = defaultString
//   TUVOTargetInfo_t:          name = typeName, reservedCount1 =
//                              spareCount1, reservedText1 = spareText2,
//                              reservedCount2 = spareCount2, reservedText2 =
//                              spareText3, reservedCount3 = spareFlag (an
//                              8-bit flag elsewhere: its low byte)
//   TUVOParameterValue_t:      id = parameterId, integerValue = integer,
//                              stringValue = text
//   TUVOFactoryErrorMessage_t: errorCode = code

// Description of one parameter (3112 bytes). In parameter-filter tables bits
// 31 and 30 of `id` are flags that hide the parameter; bits 29..0 are the id.
// Booleans described by the generated descriptions carry the whole signed
// 64-bit range; the typed declarations (BasicTargetInfo) carry 0 to 1.
struct TUVOParameterInfo_t {
    // Every number 0, every text field all zero.
    TUVOParameterInfo_t();
    // Numbers as given; each text (may be null) copied with truncation.
    TUVOParameterInfo_t(uint32_t id, const char* name, uint32_t dataType, const char* description,
                        uint32_t runTimeFlag, int64_t minValue, int64_t maxValue, int64_t defaultValue,
                        const char* defaultText);

    uint32_t id;
    char name[1024];
    uint32_t dataType;
    char description[1024];
    uint32_t runTimeFlag;
    int64_t minValue;
    int64_t maxValue;
    int64_t defaultValue;
    char defaultText[1024];
};

static_assert(sizeof(TUVOParameterInfo_t) == 3112, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, id) == 0, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, name) == 4, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, dataType) == 1028, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, description) == 1032, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, runTimeFlag) == 2056, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, minValue) == 2064, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, maxValue) == 2072, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, defaultValue) == 2080, "parameter description layout");
static_assert(offsetof(TUVOParameterInfo_t, defaultText) == 2088, "parameter description layout");

// One parameter value as a debugger reads or writes it (1040 bytes).
struct TUVOParameterValue_t {
    uint32_t id;
    uint32_t dataType;
    int64_t integerValue;
    char stringValue[1024];
};

static_assert(sizeof(TUVOParameterValue_t) == 1040, "parameter value layout");
static_assert(offsetof(TUVOParameterValue_t, id) == 0, "parameter value layout");
static_assert(offsetof(TUVOParameterValue_t, dataType) == 4, "parameter value layout");
static_assert(offsetof(TUVOParameterValue_t, integerValue) == 8, "parameter value layout");
static_assert(offsetof(TUVOParameterValue_t, stringValue) == 16, "parameter value layout");

// Error record of setting parameters (16396 bytes): the code, the id of the
// parameter it concerns, the message and whether it was reported.
struct TUVOFactoryErrorMessage_t {
    uint32_t errorCode;
    uint32_t parameterId;
    char message[16384];
    uint32_t reported;
};

static_assert(sizeof(TUVOFactoryErrorMessage_t) == 16396, "parameter error layout");
static_assert(offsetof(TUVOFactoryErrorMessage_t, errorCode) == 0, "parameter error layout");
static_assert(offsetof(TUVOFactoryErrorMessage_t, parameterId) == 4, "parameter error layout");
static_assert(offsetof(TUVOFactoryErrorMessage_t, message) == 8, "parameter error layout");
static_assert(offsetof(TUVOFactoryErrorMessage_t, reported) == 16392, "parameter error layout");

// Description of a component type (7192 bytes). The reserved fields are
// always 0 and empty in the records the system builds. executesSoftware is 1
// for a processor core.
struct TUVOTargetInfo_t {
    // Every number 0, every text field all zero.
    TUVOTargetInfo_t();
    // Numbers as given; each text (may be null) copied with truncation.
    TUVOTargetInfo_t(uint32_t id, const char* name, const char* instanceName, const char* version,
                     const char* description, const char* classification, int32_t parameterCount,
                     uint32_t executesSoftware, uint32_t reservedCount1, const char* reservedText1,
                     uint32_t reservedCount2, const char* reservedText2, uint32_t reservedCount3);

    uint32_t id;
    char name[1024];
    char instanceName[1024];
    char version[1024];
    char description[1024];
    char classification[1024];
    int32_t parameterCount;
    uint32_t executesSoftware;
    uint32_t reservedCount1;
    char reservedText1[1024];
    uint32_t reservedCount2;
    char reservedText2[1024];
    uint32_t reservedCount3;
};

static_assert(sizeof(TUVOTargetInfo_t) == 7192, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, name) == 4, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, instanceName) == 1028, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, version) == 2052, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, description) == 3076, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, classification) == 4100, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, parameterCount) == 5124, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, executesSoftware) == 5128, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, reservedCount1) == 5132, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, reservedText1) == 5136, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, reservedCount2) == 6160, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, reservedText2) == 6164, "target information layout");
static_assert(offsetof(TUVOTargetInfo_t, reservedCount3) == 7188, "target information layout");

} // namespace eslapi
