#include "framework/debug/basic_target_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

#include "framework/debug/product_version.h"
#include "framework/text/string_functions.h"
#include "framework/tuvo_text.h"

namespace {

std::string formatIndexed(const char* pattern, uint32_t index)
{
    char text[1024];
    std::snprintf(text, sizeof text, pattern == nullptr ? "" : pattern, index);
    return text;
}

} // namespace

BasicTargetInfo::~BasicTargetInfo()
{
    std::free(parameterInfos_);
}

void BasicTargetInfo::init(const char* name, const char* description, const char* instanceName,
                           const char* classification, bool executesSoftware)
{
    name_ = name == nullptr ? "" : name;
    description_ = description == nullptr ? "" : description;
    instanceName_ = instanceName == nullptr ? "" : instanceName;
    classification_ = classification;
    executesSoftware_ = executesSoftware;
}

void BasicTargetInfo::initCluster(const char* name, const char* description, const char* instanceName)
{
    init(name, description, instanceName, "Cluster", false);
}

void BasicTargetInfo::initCore(const char* name, const char* description, const char* instanceName)
{
    init(name, description, instanceName, "Core", true);
}

void BasicTargetInfo::initPeripheral(const char* name, const char* description, const char* instanceName)
{
    init(name, description, instanceName, "Peripheral", false);
}

void BasicTargetInfo::addParameter(const char* name, uint32_t type, const char* description, bool runTime,
                                   int64_t minimum, int64_t maximum, int64_t defaultValue, const char* defaultText)
{
    parameters_.push_back(BasicTUVOParameter(name, type, description, runTime ? 1 : 0, minimum, maximum,
                                             defaultValue, defaultText, nullptr));
}

void BasicTargetInfo::addStringParameter(const char* name, const char* defaultText, bool runTime,
                                         const char* description)
{
    addParameter(name, eslapi::TUVO_PARAM_STRING, description, runTime, 0, 0, 0, defaultText);
}

void BasicTargetInfo::addIntParameter(const char* name, int64_t minimum, int64_t maximum, int64_t defaultValue,
                                      bool runTime, const char* description)
{
    addParameter(name, eslapi::TUVO_PARAM_INT, description, runTime, minimum, maximum, defaultValue, "");
}

void BasicTargetInfo::addBoolParameter(const char* name, bool defaultValue, bool runTime, const char* description)
{
    addParameter(name, eslapi::TUVO_PARAM_BOOL, description, runTime, 0, 1, defaultValue ? 1 : 0, "");
}

void BasicTargetInfo::addStringParameterArray(uint32_t count, const char* namePattern, const char* defaultText,
                                              bool runTime, const char* descriptionPattern)
{
    for (uint32_t i = 0; i < count; ++i)
        addStringParameter(formatIndexed(namePattern, i).c_str(), defaultText, runTime,
                           formatIndexed(descriptionPattern, i).c_str());
}

void BasicTargetInfo::addIntParameterArray(uint32_t count, const char* namePattern, int64_t minimum,
                                           int64_t maximum, int64_t defaultValue, bool runTime,
                                           const char* descriptionPattern)
{
    for (uint32_t i = 0; i < count; ++i)
        addIntParameter(formatIndexed(namePattern, i).c_str(), minimum, maximum, defaultValue, runTime,
                        formatIndexed(descriptionPattern, i).c_str());
}

void BasicTargetInfo::addBoolParameterArray(uint32_t count, const char* namePattern, bool defaultValue,
                                            bool runTime, const char* descriptionPattern)
{
    for (uint32_t i = 0; i < count; ++i)
        addBoolParameter(formatIndexed(namePattern, i).c_str(), defaultValue, runTime,
                         formatIndexed(descriptionPattern, i).c_str());
}

void BasicTargetInfo::setVersion(const char* version)
{
    version_ = version != nullptr ? version : "";
}

void BasicTargetInfo::ensureDescribed()
{
    if (initialised_)
        return;
    initialised_ = true;
    describe();
}

std::unique_ptr<eslapi::TUVOTargetInfo_t> BasicTargetInfo::buildTargetInfo(const std::string& instanceName) const
{
    const std::string version = version_.empty() ? std::string(ke::productVersionText()) : version_;
    return std::unique_ptr<eslapi::TUVOTargetInfo_t>(new eslapi::TUVOTargetInfo_t(
        0, name_.c_str(), instanceName.c_str(), version.c_str(), description_.c_str(), classification_.c_str(),
        static_cast<int32_t>(parameters_.size()), executesSoftware_ ? 1 : 0, 0, nullptr, 0, nullptr, 0));
}

eslapi::TUVOParameterInfo_t* BasicTargetInfo::buildParameterInfos() const
{
    auto* infos =
        static_cast<eslapi::TUVOParameterInfo_t*>(std::calloc(parameters_.size() + 1, sizeof(eslapi::TUVOParameterInfo_t)));
    if (infos == nullptr)
        throw std::bad_alloc();
    for (size_t i = 0; i < parameters_.size(); ++i) {
        infos[i] = parameters_[i].info;
        infos[i].id = static_cast<uint32_t>(i);
    }
    return infos;
}

const eslapi::TUVOTargetInfo_t* BasicTargetInfo::getTargetInfoBlock()
{
    ensureDescribed();
    if (targetInfo_ == nullptr)
        targetInfo_ = buildTargetInfo(instanceName_);
    return targetInfo_.get();
}

uint32_t BasicTargetInfo::getParameterCount()
{
    ensureDescribed();
    return static_cast<uint32_t>(parameters_.size());
}

const eslapi::TUVOParameterInfo_t* BasicTargetInfo::getParameterInfos()
{
    ensureDescribed();
    if (parameterInfos_ == nullptr)
        parameterInfos_ = buildParameterInfos();
    return parameterInfos_;
}

const ke::InstanceInfo* BasicTargetInfo::getTargetInfo()
{
    ensureDescribed();
    if (instanceInfoBuilt_)
        return &instanceInfo_;
    instanceInfo_.targetInfo = getTargetInfoBlock();
    instanceInfo_.parameterCount = getParameterCount();
    instanceInfo_.parameters = getParameterInfos();
    instanceInfo_.instancePath = instanceName_;
    // The flags word: nothing sets or reads instance flags.
    instanceInfo_.reserved = nullptr;
    instanceInfoBuilt_ = true;
    return &instanceInfo_;
}

eslapi::TUVOParameterInfo_t* BasicTargetInfo::getPrefixedParameterInfos(const char* prefix)
{
    ensureDescribed();
    eslapi::TUVOParameterInfo_t* infos = buildParameterInfos();
    const std::string before = prefix == nullptr ? "" : prefix;
    for (size_t i = 0; i < parameters_.size(); ++i)
        ke::copyTUVOText(infos[i].name, sizeof infos[i].name,
                         before + std::string(parameters_[i].info.name,
                                              strnlen(parameters_[i].info.name, sizeof parameters_[i].info.name)));
    return infos;
}

const ke::InstanceInfo* BasicTargetInfo::getCoreInstanceInfo(uint32_t index)
{
    ensureDescribed();
    const std::string instanceName = "cpu" + std::to_string(index);
    coreTargetInfos_.push_back(buildTargetInfo(instanceName));
    std::unique_ptr<ke::InstanceInfo> entry(new ke::InstanceInfo);
    entry->targetInfo = coreTargetInfos_.back().get();
    entry->parameterCount = getParameterCount();
    entry->parameters = getParameterInfos();
    entry->instancePath = instanceName;
    entry->reserved = nullptr;
    coreInstanceInfos_.push_back(std::move(entry));
    return coreInstanceInfos_.back().get();
}

std::string BasicTargetInfo::getParameterListing() const
{
    std::ostringstream out;
    for (const BasicTUVOParameter& p : parameters_) {
        const eslapi::TUVOParameterInfo_t& info = p.info;
        const std::string name(info.name, strnlen(info.name, sizeof info.name));
        const std::string description(info.description, strnlen(info.description, sizeof info.description));
        out << "PARAMETER {\n";
        out << "        name( " << ke::quoteCString(name, false) << " ),\n";
        out << "        description( " << ke::quoteCString(description, false) << " ),\n";
        switch (static_cast<int32_t>(info.dataType)) {
        case -1:
        case 0:
        case eslapi::TUVO_PARAM_STRING:
            out << "        type( string ),\n";
            out << "        default( "
                << ke::quoteCString(std::string(info.defaultText, strnlen(info.defaultText, sizeof info.defaultText)),
                                    false)
                << " )\n";
            break;
        case eslapi::TUVO_PARAM_BOOL:
            out << "        type( bool ),\n";
            out << "        default( " << (info.defaultValue != 0 ? "true" : "false") << " )\n";
            break;
        case eslapi::TUVO_PARAM_INT:
            out << "        type( uint64_t ),\n";
            out << "        default( ";
            ke::printHex64(out, static_cast<uint64_t>(info.defaultValue)) << " ),    min( ";
            ke::printHex64(out, static_cast<uint64_t>(info.minValue)) << "),    max( ";
            ke::printHex64(out, static_cast<uint64_t>(info.maxValue)) << ")\n";
            break;
        default:
            break;
        }
        out << "        } " << ke::makeIdentifier(name) << ";\n";
    }
    return out.str();
}

void basicTargetInfoFatal(const char* text)
{
    std::fprintf(stderr, "FATAL ERROR: ZOLVAR - BasicTargetInfo \"%s\"\n", text == nullptr ? "" : text);
    std::exit(1);
}
