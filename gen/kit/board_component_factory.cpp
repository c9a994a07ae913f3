#include "gen/kit/board_component_factory.h"

#include "bus/bus_decoder_factory.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/slave/bus_slave_factory.h"
#include "framework/basic_component_factory.h"
#include "framework/debug/product_version.h"
#include "framework/debug_table.h"
#include "framework/static_description.h"
#include "host/build_version.h"

namespace IoT_Velmora_NMS {

eslapi::TUVOTargetInfo_t boardTargetInfo(const char* typeName, const char* description, const char* classification)
{
    return eslapi::TUVOTargetInfo_t(0, typeName, "", ke::productVersionText(), description, classification, 0, false, 0,
                                    nullptr, 0, nullptr, false);
}

eslapi::TUVOTargetInfo_t unreleasedTargetInfo(const char* typeName, const char* description,
                                              const char* classification)
{
    return eslapi::TUVOTargetInfo_t(0, typeName, "", "unreleased", description, classification, 0, false, 0,
                                    nullptr, 0, nullptr, false);
}

namespace {

// The bus components describe nothing of their own.
const ke::StaticDescription busDecoderDescription({"PVBusDecoder", ke::productVersionText(), "", ""});
const ke::StaticDescription busMapperDescription({"PVBusMapper", ke::productVersionText(), "", ""});
const eslapi::TUVOParameterInfo_t busSlaveParameters[] = {
    {0x1000000E, "size", eslapi::TUVO_PARAM_INT, "Addressable range of device (0 means 2^64)", 0,
     ke::fullRangeMinimum, ke::fullRangeMaximum, 0, "0"},
};
const ke::StaticDescription busSlaveDescription({"PVBusSlave", ke::productVersionText(), "", ""},
                                                busSlaveParameters);

ke::ComponentFactory* described(ke::ComponentFactory* factory, const ke::StaticDescription& description)
{
    if (factory != nullptr && factory->getInstanceInfoCount() == 0)
        description.publish(static_cast<ke::BasicComponentFactory&>(*factory));
    return factory;
}

} // namespace

ke::ComponentFactory* describedBusDecoderFactory()
{
    return described(pv::BusDecoderFactory::create(), busDecoderDescription);
}

ke::ComponentFactory* describedBusMapperFactory()
{
    return described(pv::PVBusMapperFactory::create(), busMapperDescription);
}

ke::ComponentFactory* describedBusSlaveFactory()
{
    return described(pv::BusSlaveFactory::create(), busSlaveDescription);
}

} // namespace IoT_Velmora_NMS
