#pragma once
// The debug object of a component: the implementation of eslapi::TUVO that
// every debuggable component owns. A debugger holds it as an
// eslapi::CAInterface and asks it by name for what it wants ("eslapi.TUVO2",
// "eslapi.STUVO2", "ComponentTraceInterface1", ...). It answers from the
// tables its component registers at set-up (registers, memory spaces,
// parameters) and talks to the simulation ("tuvoExec", "simExec" of the port
// host) and to its component (tuvoProtocol, userImplementation) through four
// protocol ports. Debuggers call it on their own threads; memory accesses
// and application loading move to the simulation thread when the
// simulation allows it (getProxyingOK).

#include "framework/ca_interface_registry.h"
#include "framework/debug/breakpoint.h"
#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_base_callback_obj.h"
#include "framework/debug/tuvo_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_memory_space.h"
#include "framework/debug/tuvo_parameter_hooks.h"
#include "framework/debug/tuvo_protocol.h"
#include "framework/debug/tuvo_register_description.h"
#include "framework/debug/user_tuvo_implementation_protocol.h"
#include "framework/trace/component_trace.h"
#include "framework/tuvo.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ke {

class ComponentBase;
class STUVO;
class TUVOAuxiliaryParameterTable;

class TUVOBase : public eslapi::TUVO {
public:
    typedef TUVOBaseCallbackObj CallbackObj;

    // A group, register or memory space of a merged sub-interface; own ones
    // have an empty entry.
    struct Link {
        std::string prefix;
        eslapi::TUVO* childInterface = nullptr;
        uint32_t childIndex = 0;
        uint32_t runLength = 0; // items from this one to the end of its run
    };

    // `portHost` publishes "tuvoExec" and "simExec"; with null neither
    // execution port is connected.
    TUVOBase(const std::string& name, ComponentBase* portHost);
    ~TUVOBase() override;

    TUVOBase(const TUVOBase&) = delete;
    TUVOBase& operator=(const TUVOBase&) = delete;

    const std::string& getInstanceName() const { return instanceName; }
    // Whether "getExecMode" is bound and answers 1.
    bool isSimulationRunning();
    CallbackObj& getCallbackObj() { return callbackObj; }
    ComponentTrace& getComponentTrace() { return componentTrace; }
    // The interfaces the adaptor answers besides its own (a component's
    // checkpoint object, for one).
    eslapi::CAInterfaceRegistry& getInterfaceRegistry() { return interfaceRegistry; }

    // ---- eslapi::TUVO ----
    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features) override;
    eslapi::TUVOReturn_t TUVOXfaceGetError(uint32_t bufferSize, uint32_t* actualLength, char* buffer) override;
    eslapi::TUVOReturn_t TUVOXfaceAddCallback(eslapi::TUVOCallbackObj* callback, const bool* enableFlags) override;
    eslapi::TUVOReturn_t TUVOXfaceRemoveCallback(eslapi::TUVOCallbackObj* callback) override;
    eslapi::TUVOReturn_t TUVOXfaceBypass(uint32_t commandLength, const char* command, uint32_t responseLength,
                                         char* response) override;
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t* info) override;
    eslapi::TUVOReturn_t TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                           eslapi::TUVOParameterInfo_t* params) override;
    eslapi::TUVOReturn_t TUVOGetParameterInfo(const char* name, eslapi::TUVOParameterInfo_t* param) override;
    eslapi::TUVOReturn_t TUVOGetParameterValues(uint32_t count, uint32_t* actualCount,
                                                eslapi::TUVOParameterValue_t* values) override;
    eslapi::TUVOReturn_t TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                           eslapi::TUVOFactoryErrorMessage_t* error) override;
    eslapi::TUVOReturn_t TUVOExecGetModes(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          eslapi::TUVOExecMode_t* modes) override;
    eslapi::TUVOReturn_t TUVOExecGetResetLevels(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                eslapi::TUVOResetLevel_t* levels) override;
    eslapi::TUVOReturn_t TUVOExecSetMode(uint32_t mode) override;
    eslapi::TUVOReturn_t TUVOExecGetMode(uint32_t* mode) override;
    eslapi::TUVOReturn_t TUVOExecSingleStep(uint32_t count, bool stepCycles, bool stepOver) override;
    eslapi::TUVOReturn_t TUVOExecReset(uint32_t level) override;
    eslapi::TUVOReturn_t TUVOExecContinue() override;
    eslapi::TUVOReturn_t TUVOExecStop() override;
    eslapi::TUVOReturn_t TUVOReserved1() override;
    eslapi::TUVOReturn_t TUVOReserved2() override;
    eslapi::TUVOReturn_t TUVOReserved3() override;
    eslapi::TUVOReturn_t TUVOReserved4() override;
    eslapi::TUVOReturn_t TUVOExecLoadApplication(const char* fileName, bool loadData, bool verbose,
                                                 const char* parameters) override;
    eslapi::TUVOReturn_t TUVOReserved5() override;
    eslapi::TUVOReturn_t TUVOExecGetApplications(uint32_t startIndex, uint32_t endIndex, uint32_t* actualCount,
                                                 char* names, uint32_t namesLength, char* parameters,
                                                 uint32_t parametersLength) override;
    eslapi::TUVOReturn_t TUVOGetInstructionCount(uint64_t* count) override;
    eslapi::TUVOReturn_t TUVOGetCycleCount(uint64_t* count, bool systemCycles) override;
    eslapi::TUVOReturn_t TUVORegGetGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          eslapi::TUVORegisterGroup_t* groups) override;
    eslapi::TUVOReturn_t TUVORegGetMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount,
                                       uint32_t* actualCount, eslapi::TUVORegisterInfo_t* registers) override;
    eslapi::TUVOReturn_t TUVORegGetCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                            uint32_t* actualCount, uint32_t* regNumbers) override;
    eslapi::TUVOReturn_t TUVORegWrite(uint32_t count, eslapi::TUVORegisterValue_t* values, uint32_t* actualCount,
                                      uint8_t doSideEffects) override;
    eslapi::TUVOReturn_t TUVORegRead(uint32_t count, eslapi::TUVORegisterValue_t* values, uint32_t* actualCount,
                                     uint8_t doSideEffects) override;
    uint64_t TUVOGetPCValid(bool* valid) override;
    uint64_t TUVOGetPC() override;
    eslapi::TUVOReturn_t TUVOReserved6() override;
    eslapi::TUVOReturn_t TUVOMemGetSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          eslapi::TUVOMemorySpaceInfo_t* spaces) override;
    eslapi::TUVOReturn_t TUVOMemGetBlocks(uint32_t memorySpace, uint32_t startIndex, uint32_t desiredCount,
                                          uint32_t* actualCount, eslapi::TUVOMemoryBlockInfo_t* blocks) override;
    eslapi::TUVOReturn_t TUVOMemWrite(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                      uint32_t unitSizeInBytes, const uint8_t* data, uint32_t* actualCount,
                                      uint8_t doSideEffects) override;
    eslapi::TUVOReturn_t TUVOMemRead(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                     uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount,
                                     uint8_t doSideEffects) override;
    eslapi::TUVOReturn_t TUVOReserved7() override;
    eslapi::TUVOReturn_t TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                        eslapi::TUVOBptDescription_t* breakpoints) override;
    eslapi::TUVOReturn_t TUVOBptRead(uint32_t breakpointId, eslapi::TUVOBptRequest_t* request) override;
    eslapi::TUVOReturn_t TUVOBptSet(eslapi::TUVOBptRequest_t* request, uint32_t* breakpointId) override;
    eslapi::TUVOReturn_t TUVOBptClear(uint32_t breakpointId) override;
    eslapi::TUVOReturn_t TUVOBptConfigure(uint32_t breakpointId, eslapi::TUVOBptConfigure_t configuration) override;
    eslapi::TUVOReturn_t TUVOReserved8() override;
    eslapi::TUVOReturn_t TUVOReserved9() override;
    eslapi::TUVOReturn_t TUVOReserved10() override;
    eslapi::TUVODisassembler* TUVOGetDisassembler() override;
    eslapi::TUVOCompleteAddress_t TUVOTranslateAddress(const eslapi::TUVOCompleteAddress_t& address) override;
    eslapi::TUVOCompleteAddress_t TUVOReservedAddress(const eslapi::TUVOCompleteAddress_t& address) override;

    // ---- operations of the debug object, after those of eslapi::TUVO ----
    // Notifications from the simulation and the component.
    virtual void callbackModeChangeRun();
    virtual void callbackModeChangeStop();
    virtual void callbackKillInterface();
    virtual void callbackMessage(const std::string& text);
    virtual void callbackReset(uint32_t level);
    virtual void notifyModeChange(uint32_t mode, uint32_t breakpointId);
    virtual void simShutdown();
    virtual void tuvoRefresh(uint32_t reason);
    virtual void breakpointHit(uint32_t breakpointId);
    virtual void stopSimulation();
    // A value the debuggers watch: when it differs from the last one, every
    // listener's notifyAllRequest gets kind 2, a pointer to `argument` and
    // the value. The second argument is not used.
    void notifyValueChange(uint32_t value, uint32_t unused, uint64_t argument);
    // The work of the operations that may run on the simulation thread.
    virtual eslapi::TUVOReturn_t XfaceBypassImpl(uint32_t commandLength, const char* command,
                                                 uint32_t responseLength, char* response);
    virtual eslapi::TUVOReturn_t MemWriteImpl(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                              uint32_t unitSizeInBytes, const uint8_t* data, uint32_t* actualCount,
                                              uint8_t doSideEffects);
    virtual eslapi::TUVOReturn_t MemReadImpl(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                             uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount,
                                             uint8_t doSideEffects);
    virtual eslapi::TUVOReturn_t ExecLoadApplicationImpl(const char* fileName, bool loadData, bool verbose,
                                                         const char* parameters);
    virtual eslapi::TUVOReturn_t ApplyParameterValues(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                                      eslapi::TUVOFactoryErrorMessage_t* error);
    virtual eslapi::TUVOReturn_t ReservedOperation(void* unused);
    // Register access by register id, the default hooks of registers
    // without their own; these forms print that they are missing and
    // answer 4.
    virtual eslapi::TUVOReturn_t RegisterRead(uint32_t registerId, uint64_t* words, bool doSideEffects);
    virtual eslapi::TUVOReturn_t RegisterReadString(uint32_t registerId, std::string& text, bool doSideEffects);
    virtual eslapi::TUVOReturn_t RegisterWrite(uint32_t registerId, const uint64_t* words, bool doSideEffects);
    virtual eslapi::TUVOReturn_t RegisterWriteString(uint32_t registerId, const std::string& text,
                                                     bool doSideEffects);

    // The keyword test of the bypass commands: the command length must exceed
    // the keyword's; with `rest` the command begins with the keyword and
    // `rest` receives what follows, without it the command is the keyword.
    static bool matchBypassCommand(uint32_t commandLength, const char* command, const char* keyword,
                                   const char** rest);
    // The "getSystemProperty:" name answered length-prefixed.
    static const char* const lengthPrefixedSystemProperty;

    // ---- set-up, by the owning component before any debugger query ----
    // Registers one register; the hooks (and value pointer) replace those
    // of the description. False when refused.
    bool AddRegister(const TUVORegisterDescription& description, const TUVORegisterHooks& hooks);
    // The register of a hand-written component.
    bool AddRegister(const char* name, const char* groups, uint32_t registerId, uint32_t bitWidth, uint32_t type,
                     const char* description, uint32_t access, TUVORegisterReadBytesHook readBytes,
                     TUVORegisterWriteBytesHook writeBytes, void* valuePointer, bool infoFlag, bool inheritedFlag,
                     const char* typeText, uint32_t typeTableCount, const char* const* typeTable, bool groupFlag,
                     bool hasHookEntry, TUVORegisterReadValueHook readValue, TUVORegisterReadStringHook readString,
                     TUVORegisterWriteValueHook writeValue, TUVORegisterWriteStringHook writeString,
                     int32_t dwarfIndex, uint32_t reserved0, uint32_t reserved1, uint8_t reserved2,
                     bool bptTrigger1Flag, bool bptTrigger2Flag);
    // A field of the register `parentRegisterId`, read and written through
    // the parent's value.
    bool AddRegister(const char* name, uint32_t parentRegisterId, uint32_t bitWidth, uint32_t type,
                     const char* description, uint32_t lsbOffset, bool infoFlag, const char* typeText,
                     uint32_t typeTableCount, const char* const* typeTable);
    // A generated component's tables: `registerCount` descriptions, one hook
    // entry per description with hasHookEntry, then the parameter tables.
    // Once only; later calls do nothing.
    void registerTables(const TUVORegisterDescription* registers, uint32_t registerCount,
                        const TUVORegisterHooks* hooks, uint32_t unused, const TUVOParameterHooks* parameterHooks,
                        uint32_t parameterHookCount, const eslapi::TUVOParameterInfo_t* parameterDescriptions,
                        uint32_t parameterDescriptionCount);
    // Either table may be null.
    void registerParameters(const TUVOParameterHooks* hooks, uint32_t hookCount,
                            const eslapi::TUVOParameterInfo_t* descriptions, uint32_t descriptionCount);
    // Keeps, for its lifetime, the table of construction values whose hooks
    // serve the parameters (see zv::TUVOInterface::attachParameterTable).
    void adoptParameterTable(std::unique_ptr<TUVOAuxiliaryParameterTable> table);
    bool hasParameterTable() const { return parameterTable != nullptr; }
    // The next query merges the sub-interfaces.
    void markRegisterMapStale() { registerMapStale = true; }
    // Adds (or replaces) the sub-interface under instance name + "." +
    // `name`; a null interface changes nothing.
    void addSubInterface(eslapi::TUVO* subInterface, const std::string& name);

    // A duplicate id prints a message and adds nothing.
    void AddMemorySpace(const char* name, const char* description, uint32_t id, uint32_t bitsPerUnit,
                        uint64_t maxAddress, int8_t spaceByte, uint8_t spaceFlagA, uint8_t spaceFlagB,
                        uint32_t spaceWordA, uint32_t spaceWordB);
    // The new block of the space `spaceId` (hooks unbound, for the caller to
    // bind), valid until the next block of that space; null for an unknown
    // space.
    TUVOMemoryBlock* AddMemoryBlock(uint32_t spaceId, const char* name, const char* description, uint16_t blockTag,
                                    uint64_t startAddress, uint64_t size, uint32_t blockWord, uint32_t access,
                                    const uint32_t (&supportedCounts)[32], uint64_t userValue, uint8_t blockFlagA,
                                    uint8_t blockFlagB);
    // Position of the first block of the space (a position) holding the
    // address, or 0xFFFFFFFF.
    uint32_t findMemoryBlock(uint32_t memorySpace, uint64_t address) const;

    // The next error text, "Error in TUVO: " + the formatted message, cut to
    // 1023 characters. Not printed.
    void reportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "Warning: " + the message, to the debuggers' message listeners.
    void reportWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // 0..11 as they are; anything else prints a message and answers 1.
    static eslapi::TUVOReturn_t AccessFuncResultToTuvoStatus(int32_t result);

    // ---- the breakpoint store ----
    // The next free id: never 0 or 0xFFFFFFFF, never one in use.
    uint32_t allocateBreakpointId();
    // Reads the current value of every memory and register breakpoint again.
    void refreshBreakpointValues();
    // The first record with the id (program, register, memory), or null.
    Breakpoint* findBreakpoint(uint32_t id);
    std::size_t breakpointCount() const
    {
        return programBreakpoints.size() + registerBreakpoints.size() + memoryBreakpoints.size();
    }
    // Ends a single step: its step breakpoint goes, the object is idle.
    void endSingleStep();

protected:
    // The query preparation of every register and memory query.
    void prepareQuery();
    // Merges the registers, groups and spaces of sub-interfaces.
    virtual void mergeSubInterfaces();
    // Whether work is to be handed to the simulation thread.
    bool proxyingOK();

    eslapi::TUVOTargetFeatures_t targetFeatures;
    std::vector<TUVOMemorySpace> memorySpaces;
    std::string instanceName;
    std::map<std::string, eslapi::TUVO*> subInterfaces;
    std::vector<TUVORegisterDescription> registerDescriptions;
    std::vector<std::string> stringValues;
    std::vector<eslapi::TUVORegisterInfo_t> registerInfos;
    std::map<std::string, eslapi::TUVORegisterGroup_t> registerGroups;
    std::vector<std::vector<uint32_t>> groupRegisters;
    std::vector<std::string> resetLevelNames;
    std::vector<std::string> execModeNames;
    std::vector<TUVOParameterHooks> parameterHooks;
    std::vector<eslapi::TUVOParameterInfo_t> parameterInfos;
    std::vector<Link> groupLinks;
    std::vector<uint32_t> groupFirstRegister;
    std::vector<Link> registerLinks;
    std::map<uint32_t, Link> memorySpaceLinks;
    uint32_t pcRegisterIndex = 0xFFFFFFFF;
    uint32_t stepBreakpointId = 0xFFFFFFFF;
    uint64_t stepStartInstructionCount = 0;
    std::vector<Breakpoint> programBreakpoints;
    std::vector<Breakpoint> registerBreakpoints;
    std::vector<Breakpoint> memoryBreakpoints;
    uint32_t lastBreakpointId = 0;
    bool memorySpaceCountSet = false;
    // Tables are registered once; kept apart from memorySpaceCountSet so
    // that a debugger looking early does not cost the component its
    // registers.
    bool tablesRegistered = false;

public:
    TUVOExecutionControlProtocolKelvor execControl;
    SimExecutionControlProtocolKelvor simExecControl;
    TUVOProtocol tuvoProtocol;
    UserTUVOImplementationProtocol userImplementation;

protected:
    CallbackObj callbackObj;
    bool registerMapStale = false;
    bool registerMapBuilt = false;
    std::map<uint32_t, std::vector<uint32_t>> registersById;
    std::map<uint32_t, uint32_t> memorySpaceIds;
    std::map<uint32_t, uint32_t> parameterIndex;
    std::string lastError;
    int32_t refreshGuard = 0;
    uint32_t lastNotifiedValue = 0;
    std::unique_ptr<STUVO> stuvo;
    std::unique_ptr<TUVOAuxiliaryParameterTable> parameterTable;
    ComponentTrace componentTrace;
    eslapi::CAInterfaceRegistry interfaceRegistry;

private:
    void setUp(ComponentBase* portHost);
    void connectExecutionPorts(ComponentBase* portHost);
    void bindDefaultReadHook(TUVORegisterDescription& d, uint32_t number);
    void bindDefaultWriteHook(TUVORegisterDescription& d, uint32_t number);
    void addToGroups(const TUVORegisterDescription& d, uint32_t number);
    bool ownRegister(uint32_t regNumber) const { return regNumber < registerDescriptions.size(); }
    eslapi::TUVOReturn_t readTextChunk(uint32_t regNumber, eslapi::TUVORegisterValue_t& entry, bool doSideEffects);
    eslapi::TUVOReturn_t writeTextChunk(uint32_t regNumber, const eslapi::TUVORegisterValue_t& entry,
                                        bool doSideEffects);
    void readValueWords(const TUVORegisterDescription& d, uint64_t* words, std::size_t wordCount,
                        bool doSideEffects);
    eslapi::TUVOReturn_t readRegisterValue(uint32_t regNumber, eslapi::TUVORegisterValue_t& entry,
                                           bool doSideEffects);
    eslapi::TUVOReturn_t writeRegisterValue(uint32_t regNumber, const eslapi::TUVORegisterValue_t& entry,
                                            bool doSideEffects);
    // The words a value transfer of register n needs (the parent's value
    // for a field).
    std::size_t valueWordCount(uint32_t regNumber, uint32_t offset128) const;
    uint64_t readProgramCounter(bool& read);
    eslapi::TUVOReturn_t storeBreakpoint(Breakpoint& record);
    // The forwarding paths of merged items; each only once merged.
    uint32_t mergedGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t copied,
                          eslapi::TUVORegisterGroup_t* groups);
    bool isMergedGroup(uint32_t groupId) const;
    eslapi::TUVOReturn_t mergedMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount,
                                   uint32_t* actualCount, eslapi::TUVORegisterInfo_t* registers);
    bool isMergedRegister(uint32_t regNumber) const;
    eslapi::TUVOReturn_t mergedCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                        uint32_t* actualCount, uint32_t* regNumbers);
    // One run of entries of a merged group, starting with values[0]; `done`
    // receives the entries the sub-interface reports.
    eslapi::TUVOReturn_t mergedRegisterRun(bool write, uint32_t left, eslapi::TUVORegisterValue_t* values,
                                           uint32_t& done, uint8_t doSideEffects);
    const Link* mergedSpace(uint32_t memorySpace) const;
    uint32_t mergedSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t copied,
                          eslapi::TUVOMemorySpaceInfo_t* spaces);
    eslapi::TUVOReturn_t startStepByBreakpoint();

    // Group texts of the registers, kept for the fields that take them over.
    std::list<std::string> groupTexts;
};

} // namespace ke
