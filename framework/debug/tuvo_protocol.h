#pragma once
// The debug services a component supplies to its own debug object
// (parameters, instruction and cycle counts, application loading,
// properties, the list of loaded applications), and the component's
// notifications back to it. The debug object plays the master role: it
// binds the two master behaviours and calls the slave ones; the component
// binds the slave behaviours it provides. No protocol name is set.

#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"
#include "framework/tuvo_types.h"

#include <cstdint>
#include <map>
#include <string>

namespace ke {

class TUVOProtocol : public Port {
public:
    typedef std::map<std::string, std::string> ApplicationMap;

    // The eleven behaviours in table order.
    TUVOProtocol();
    ~TUVOProtocol() override;

    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t first, uint32_t wanted, uint32_t* delivered,
                                            eslapi::TUVOParameterInfo_t* infos)>
        GetParameters;
    SlaveConnector<eslapi::TUVOReturn_t (*)(const std::string& name, eslapi::TUVOParameterInfo_t* info)>
        GetParameterInfo;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t count, uint32_t* delivered,
                                            eslapi::TUVOParameterValue_t* values)>
        GetParameterValues;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                            eslapi::TUVOFactoryErrorMessage_t* error)>
        SetParameters;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint64_t& count)> GetInstructionCount;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint64_t& count, bool systemCycles)> GetCycleCount;
    SlaveConnector<void (*)(const std::string& file)> LoadApplicationFile;
    SlaveConnector<eslapi::TUVOReturn_t (*)(const std::string& name, std::string& value)> GetProperty;
    SlaveConnector<void (*)(ApplicationMap& applications)> GetApplicationsAndCommandLineParams;
    MasterConnector<void (*)()> simShutdown;
    MasterConnector<void (*)(uint32_t reason)> tuvoRefresh;
};

} // namespace ke
