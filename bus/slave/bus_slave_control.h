#pragma once
// The bus slave's control port, its fifteen behaviours in connector order.

#include "bus/slave/access_mode.h"
#include "bus/slave/pv_bus_slave_region_info.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <cstdint>

namespace pv {

struct slave_config_t;

class BusSlaveControl : public ke::Port {
public:
    BusSlaveControl()
    {
        addBehaviour("setFillPattern", setFillPattern);
        addBehaviour("setAccess", setAccess);
        addBehaviour("getReadStorage", getReadStorage);
        addBehaviour("getWriteStorage", getWriteStorage);
        addBehaviour("getRegionIterHandle", getRegionIterHandle);
        addBehaviour("getNextRegionInfo", getNextRegionInfo);
        addBehaviour("closeRegionIterHandle", closeRegionIterHandle);
        addBehaviour("provideReadStorage", provideReadStorage);
        addBehaviour("provideReadStorageEx", provideReadStorageEx);
        addBehaviour("provideWriteStorage", provideWriteStorage);
        addBehaviour("provideWriteStorageEx", provideWriteStorageEx);
        addBehaviour("provideReadWriteStorage", provideReadWriteStorage);
        addBehaviour("provideReadWriteStorageEx", provideReadWriteStorageEx);
        addBehaviour("configure", configure);
        addBehaviour("reset", reset);
    }
    ~BusSlaveControl() override;

    ke::SlaveConnector<void (*)(uint32_t, uint32_t)> setFillPattern;
    ke::SlaveConnector<void (*)(uint64_t, uint64_t, accessType, accessMode)> setAccess;
    ke::SlaveConnector<const uint8_t* (*)(uint64_t, uint64_t*)> getReadStorage;
    ke::SlaveConnector<uint8_t* (*)(uint64_t, uint64_t*)> getWriteStorage;
    ke::SlaveConnector<uint32_t (*)()> getRegionIterHandle;
    ke::SlaveConnector<bool (*)(uint32_t, PVBusSlaveRegionInfo*)> getNextRegionInfo;
    ke::SlaveConnector<void (*)(uint32_t)> closeRegionIterHandle;
    ke::SlaveConnector<void (*)(uint64_t, uint64_t, const uint8_t*)> provideReadStorage;
    ke::SlaveConnector<void (*)(uint64_t, uint64_t, const uint8_t*, double)> provideReadStorageEx;
    ke::SlaveConnector<void (*)(uint64_t, uint64_t, uint8_t*)> provideWriteStorage;
    ke::SlaveConnector<void (*)(uint64_t, uint64_t, uint8_t*, double)> provideWriteStorageEx;
    ke::SlaveConnector<void (*)(uint64_t, uint64_t, uint8_t*)> provideReadWriteStorage;
    ke::SlaveConnector<void (*)(uint64_t, uint64_t, uint8_t*, double, double)> provideReadWriteStorageEx;
    ke::SlaveConnector<void (*)(slave_config_t*)> configure;
    ke::SlaveConnector<void (*)()> reset;
};

} // namespace pv
