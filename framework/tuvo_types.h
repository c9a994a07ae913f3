#pragma once
// Plain records of the debug interface shared by factories, parameter
// filters, checkpoints and the debug objects themselves. Text fields hold at
// most 1023 characters and are zero-filled behind the text unless the code
// that copies them says otherwise.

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
    TUVO_STATUS_BUSY = 8,
    TUVO_STATUS_BUFFER_TOO_SMALL = 9,
    TUVO_STATUS_ACCESS_REFUSED = 11,
};

// Parameter data types of TUVOParameterInfo_t::dataType.
enum : uint32_t {
    TUVO_PARAM_STRING = 1,
    TUVO_PARAM_BOOL = 2,
    TUVO_PARAM_INT = 3,
};

// Description of one parameter. In parameter-filter tables bits 31 and 30
// of `id` are flags that hide the parameter; bits 29..0 are the id.
struct TUVOParameterInfo_t {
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

// One parameter value as a debugger reads or writes it.
struct TUVOParameterValue_t {
    uint32_t id;
    uint32_t dataType;
    int64_t integerValue;
    char stringValue[1024];
};

// Error record of setting parameters.
struct TUVOFactoryErrorMessage_t {
    uint32_t errorCode;
    uint32_t reserved0;
    char message[16384];
    uint32_t reserved1;
};

// Description of a component type (7192 bytes).
struct TUVOTargetInfo_t {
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

} // namespace eslapi
