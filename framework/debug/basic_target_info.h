#pragma once
// The description of a component type written once in code: a subclass's
// describe calls one init operation and the parameter adders; the records a
// factory hands out are built from that on first use, cached and owned here.
// describe runs at most once, at the first record operation.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/debug/basic_tuvo_parameter.h"
#include "framework/instance_info.h"
#include "framework/tuvo_types.h"

class BasicTargetInfo {
public:
    BasicTargetInfo() = default;
    virtual ~BasicTargetInfo();
    BasicTargetInfo(const BasicTargetInfo&) = delete;
    BasicTargetInfo& operator=(const BasicTargetInfo&) = delete;

    virtual void describe() = 0;

    // ---- description, from describe; a null instance name is empty ----
    void initCluster(const char* name, const char* description, const char* instanceName);
    void initCore(const char* name, const char* description, const char* instanceName);
    void initPeripheral(const char* name, const char* description, const char* instanceName);
    // The version text of the description; the product version unless set.
    void setVersion(const char* version);
    void addStringParameter(const char* name, const char* defaultText, bool runTime, const char* description);
    void addIntParameter(const char* name, int64_t minimum, int64_t maximum, int64_t defaultValue, bool runTime,
                         const char* description);
    void addBoolParameter(const char* name, bool defaultValue, bool runTime, const char* description);
    // `count` parameters; the patterns are printf formats of the index 0..count-1.
    void addStringParameterArray(uint32_t count, const char* namePattern, const char* defaultText, bool runTime,
                                 const char* descriptionPattern);
    void addIntParameterArray(uint32_t count, const char* namePattern, int64_t minimum, int64_t maximum,
                              int64_t defaultValue, bool runTime, const char* descriptionPattern);
    void addBoolParameterArray(uint32_t count, const char* namePattern, bool defaultValue, bool runTime,
                               const char* descriptionPattern);

    // ---- records; the same addresses on every call ----
    const ke::InstanceInfo* getTargetInfo();
    const eslapi::TUVOTargetInfo_t* getTargetInfoBlock();
    uint32_t getParameterCount();
    // One record per parameter with ids 0, 1, ..., then one empty record.
    const eslapi::TUVOParameterInfo_t* getParameterInfos();
    // A new array as getParameterInfos, each name behind `prefix`; the caller
    // frees it with free().
    eslapi::TUVOParameterInfo_t* getPrefixedParameterInfos(const char* prefix);
    // A new entry for core `index` ("cpu<index>"), owned here.
    const ke::InstanceInfo* getCoreInstanceInfo(uint32_t index);

    // The parameters as they stand (describe is not run), in the
    // component-language syntax.
    std::string getParameterListing() const;

private:
    void init(const char* name, const char* description, const char* instanceName, const char* classification,
              bool executesSoftware);
    void addParameter(const char* name, uint32_t type, const char* description, bool runTime, int64_t minimum,
                      int64_t maximum, int64_t defaultValue, const char* defaultText);
    void ensureDescribed();
    std::unique_ptr<eslapi::TUVOTargetInfo_t> buildTargetInfo(const std::string& instanceName) const;
    eslapi::TUVOParameterInfo_t* buildParameterInfos() const;

    std::string name_;
    std::string instanceName_;
    std::string description_;
    std::string classification_;
    std::string version_;
    bool executesSoftware_ = false;
    std::vector<BasicTUVOParameter> parameters_;
    bool initialised_ = false;
    std::unique_ptr<eslapi::TUVOTargetInfo_t> targetInfo_;
    eslapi::TUVOParameterInfo_t* parameterInfos_ = nullptr;
    ke::InstanceInfo instanceInfo_;
    bool instanceInfoBuilt_ = false;
    std::vector<std::unique_ptr<eslapi::TUVOTargetInfo_t>> coreTargetInfos_;
    std::vector<std::unique_ptr<ke::InstanceInfo>> coreInstanceInfos_;
};

// Prints "FATAL ERROR: ZOLVAR - BasicTargetInfo "<text>"" on standard error
// and ends the process with exit code 1.
[[noreturn]] void basicTargetInfoFatal(const char* text);
