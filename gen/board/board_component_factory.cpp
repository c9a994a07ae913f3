#include "gen/board/board_component_factory.h"

#include "host/build_version.h"

namespace IoT_Velmora_NMS {

eslapi::TUVOTargetInfo_t boardTargetInfo(const char* typeName, const char* description, const char* classification)
{
    return eslapi::TUVOTargetInfo_t(0, typeName, "", ke::buildVersionText, description, classification, 0, false, 0,
                                    nullptr, 0, nullptr, false);
}

eslapi::TUVOTargetInfo_t unreleasedTargetInfo(const char* typeName, const char* description,
                                              const char* classification)
{
    return eslapi::TUVOTargetInfo_t(0, typeName, "", "unreleased", description, classification, 0, false, 0,
                                    nullptr, 0, nullptr, false);
}

} // namespace IoT_Velmora_NMS
