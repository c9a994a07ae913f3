#include "framework/debug/tuvo_interface.h"

#include "framework/debug/tuvo_auxiliary_parameter_table.h"
#include "framework/instance_info.h"
#include "framework/simulation_context.h"

#include <cstring>

namespace zv {

namespace {

ke::ComponentBase* engineOf(ke::SimulationContext* context)
{
    return context == nullptr ? nullptr : context->getSimulationEngine();
}

int callReadRegister(void* object, uint32_t tag, void* value, bool doSideEffects)
{
    return static_cast<TUVOInterface*>(object)->readRegister(tag, value, doSideEffects);
}

int callWriteRegister(void* object, uint32_t tag, const void* value, bool doSideEffects)
{
    return static_cast<TUVOInterface*>(object)->writeRegister(tag, value, doSideEffects);
}

// A string read delegate writes at most 255 characters and a zero.
const std::size_t textBufferSize = 256;

} // namespace

TUVOInterface::TUVOInterface(const std::string& name, ke::SimulationContext* context)
    : ke::TUVOBase(name, engineOf(context)),
      defaultReadDelegate(this, &callReadRegister),
      defaultWriteDelegate(this, &callWriteRegister)
{
}

TUVOInterface::~TUVOInterface() = default;

// ---- register access ----

eslapi::TUVOReturn_t TUVOInterface::RegisterRead(uint32_t registerId, uint64_t* words, bool doSideEffects)
{
    if (RegisterEntry* e = entry(registerId))
        e->readDelegate.call(e->tag, words, doSideEffects);
    return 0;
}

eslapi::TUVOReturn_t TUVOInterface::RegisterWrite(uint32_t registerId, const uint64_t* words, bool doSideEffects)
{
    if (RegisterEntry* e = entry(registerId))
        e->writeDelegate.call(e->tag, words, doSideEffects);
    return 0;
}

eslapi::TUVOReturn_t TUVOInterface::RegisterReadString(uint32_t registerId, std::string& text, bool doSideEffects)
{
    RegisterEntry* e = entry(registerId);
    if (e == nullptr)
        return eslapi::TUVO_STATUS_GENERAL_ERROR;
    char buffer[textBufferSize] = {};
    const int result = e->readDelegate.call(e->tag, buffer, doSideEffects);
    buffer[textBufferSize - 1] = '\0';
    text.assign(buffer);
    return static_cast<eslapi::TUVOReturn_t>(result);
}

eslapi::TUVOReturn_t TUVOInterface::RegisterWriteString(uint32_t registerId, const std::string& text,
                                                        bool doSideEffects)
{
    RegisterEntry* e = entry(registerId);
    if (e == nullptr)
        return eslapi::TUVO_STATUS_GENERAL_ERROR;
    return static_cast<eslapi::TUVOReturn_t>(e->writeDelegate.call(e->tag, text.c_str(), doSideEffects));
}

int TUVOInterface::readRegister(uint32_t, void*, bool)
{
    return 0;
}

int TUVOInterface::writeRegister(uint32_t, const void*, bool)
{
    return 0;
}

uint32_t TUVOInterface::readAccessor(void*, void* e, uint8_t* bytes, bool doSideEffects)
{
    const RegisterEntry* r = static_cast<const RegisterEntry*>(e);
    return static_cast<uint32_t>(r->readDelegate.call(r->tag, bytes, doSideEffects));
}

uint32_t TUVOInterface::writeAccessor(void*, void* e, const uint8_t* bytes, bool doSideEffects)
{
    const RegisterEntry* r = static_cast<const RegisterEntry*>(e);
    return static_cast<uint32_t>(r->writeDelegate.call(r->tag, bytes, doSideEffects));
}

// ---- declarations ----

std::vector<std::string> TUVOInterface::splitNames(const char* names)
{
    std::vector<std::string> result;
    if (names == nullptr || *names == '\0')
        return result;
    const char* p = names;
    while (true) {
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr) {
            result.emplace_back(p);
            return result;
        }
        result.emplace_back(p, comma);
        p = comma + 1;
    }
}

void TUVOInterface::beginRegisterGroup(const char* name, ReadDelegate read, WriteDelegate write, uint8_t flag)
{
    groupName = name != nullptr ? name : "";
    if (!read.isEmpty())
        defaultReadDelegate = read;
    if (!write.isEmpty())
        defaultWriteDelegate = write;
    groupFlag = flag;
}

void TUVOInterface::beginRegisterGroup(const std::string& name, ReadDelegate read, WriteDelegate write,
                                       uint8_t flag)
{
    beginRegisterGroup(name.c_str(), read, write, flag);
}

TUVOInterface::RegisterEntry& TUVOInterface::createEntry(const char* name, const char* description)
{
    std::unique_ptr<RegisterEntry> e(new RegisterEntry());
    e->group = groupName;
    e->name = name != nullptr ? name : "";
    e->description = description != nullptr ? description : "";
    e->id = static_cast<uint32_t>(registers.size());
    registers.push_back(std::move(e));
    return *registers.back();
}

namespace {

void setNames(TUVOInterface::RegisterEntry& e, const char* names)
{
    e.enumNames = TUVOInterface::splitNames(names);
    e.enumCount = static_cast<uint32_t>(e.enumNames.size());
    e.enumTable.clear();
    for (const std::string& n : e.enumNames)
        e.enumTable.push_back(n.c_str());
}

} // namespace

uint32_t TUVOInterface::declare(const char* name, uint32_t tag, uint32_t bitWidth, const char* description,
                                uint32_t access, uint32_t attribute, uint32_t type, const char* format,
                                const char* names, int32_t lastAttribute)
{
    RegisterEntry& e = createEntry(name, description);
    e.readDelegate = defaultReadDelegate;
    e.writeDelegate = defaultWriteDelegate;
    e.tag = tag;
    lastRegister = &e;
    if (names != nullptr)
        setNames(e, names);

    const bool text = type == ke::TUVORegisterDescription::TYPE_TEXT_REGISTER;
    ke::TUVORegisterReadBytesHook read;
    ke::TUVORegisterWriteBytesHook write;
    void* user = nullptr;
    if (!text) {
        read.object = this;
        read.function = &TUVOInterface::readAccessor;
        write.object = this;
        write.function = &TUVOInterface::writeAccessor;
        user = &e;
    }
    AddRegister(e.name.c_str(), e.group.c_str(), e.id, bitWidth, type, e.description.c_str(), access, read, write,
                user, attribute != 0, false, format, e.enumCount, e.enumCount != 0 ? e.enumTable.data() : nullptr,
                groupFlag != 0, false, ke::TUVORegisterReadValueHook(), ke::TUVORegisterReadStringHook(),
                ke::TUVORegisterWriteValueHook(), ke::TUVORegisterWriteStringHook(), lastAttribute, 0, 0, 0, false,
                false);
    return e.id;
}

uint32_t TUVOInterface::addRegister(const char* name, uint32_t tag, uint32_t bitWidth, const char* description,
                                    uint32_t access, uint32_t attribute, uint32_t type, int32_t lastAttribute)
{
    return declare(name, tag, bitWidth, description, access, attribute, type, nullptr, nullptr, lastAttribute);
}

uint32_t TUVOInterface::addRegister(const std::string& name, uint32_t tag, uint32_t bitWidth,
                                    const std::string& description, uint32_t access, uint32_t attribute,
                                    uint32_t type, int32_t lastAttribute)
{
    return addRegister(name.c_str(), tag, bitWidth, description.c_str(), access, attribute, type, lastAttribute);
}

uint32_t TUVOInterface::addStringRegister(const char* name, uint32_t tag, uint32_t bitWidth,
                                          const char* description, uint32_t access, uint32_t attribute)
{
    return declare(name, tag, bitWidth, description, access, attribute,
                   ke::TUVORegisterDescription::TYPE_TEXT_REGISTER, nullptr, nullptr, -1);
}

uint32_t TUVOInterface::addFloatRegister(const char* name, uint32_t tag, uint32_t bitWidth,
                                         const char* description, uint32_t access, uint32_t attribute)
{
    return declare(name, tag, bitWidth, description, access, attribute,
                   ke::TUVORegisterDescription::TYPE_TEXT_REPORTED, "%g", nullptr, -1);
}

uint32_t TUVOInterface::addEnumRegister(const char* name, uint32_t tag, uint32_t bitWidth, const char* description,
                                        const char* names, uint32_t access, uint32_t attribute,
                                        int32_t lastAttribute)
{
    return declare(name, tag, bitWidth, description, access, attribute,
                   ke::TUVORegisterDescription::TYPE_TABLE_REPORTED, nullptr, names != nullptr ? names : "",
                   lastAttribute);
}

bool TUVOInterface::declareField(const char* name, uint32_t lsbOffset, uint32_t bitWidth, const char* description,
                                 uint32_t attribute, uint32_t type, const char* names)
{
    RegisterEntry& e = createEntry(name, description);
    if (lastRegister != nullptr) {
        e.readDelegate = lastRegister->readDelegate;
        e.writeDelegate = lastRegister->writeDelegate;
        e.tag = lastRegister->tag;
    }
    if (names != nullptr)
        setNames(e, names);
    // Without a register before it the parent id names none, and the debug
    // base refuses the field with its message.
    const uint32_t parent = lastRegister != nullptr ? lastRegister->id : 0x7FFFFFFFu;
    return AddRegister(e.name.c_str(), parent, bitWidth, type, e.description.c_str(), lsbOffset, attribute != 0,
                       nullptr, e.enumCount, e.enumCount != 0 ? e.enumTable.data() : nullptr);
}

void TUVOInterface::addRegisterField(const char* name, uint32_t lsbOffset, uint32_t bitWidth,
                                     const char* description, uint32_t attribute, uint32_t type)
{
    declareField(name, lsbOffset, bitWidth, description, attribute, type, nullptr);
}

bool TUVOInterface::addRegisterField(const std::string& name, uint32_t lsbOffset, uint32_t bitWidth,
                                     const std::string& description, uint32_t attribute, uint32_t type)
{
    return declareField(name.c_str(), lsbOffset, bitWidth, description.c_str(), attribute, type, nullptr);
}

void TUVOInterface::addEnumRegisterField(const char* name, uint32_t lsbOffset, uint32_t bitWidth,
                                         const char* description, const char* names, uint32_t attribute)
{
    declareField(name, lsbOffset, bitWidth, description, attribute, ke::TUVORegisterDescription::TYPE_TABLE_REPORTED,
                 names != nullptr ? names : "");
}

std::string TUVOInterface::getRegisterName(uint32_t index) const
{
    const RegisterEntry* e = entry(index);
    return e != nullptr ? e->name : std::string();
}

// ---- parameters ----

void TUVOInterface::attachParameterTable(ke::TUVOBase* debug, const ke::InstanceInfo& info,
                                         const ke::Params& params)
{
    if (debug == nullptr || debug->hasParameterTable())
        return;
    debug->adoptParameterTable(std::unique_ptr<ke::TUVOAuxiliaryParameterTable>(
        new ke::TUVOAuxiliaryParameterTable(*debug, params, info.parameters, info.parameterCount)));
}

void TUVOInterface::attachParameterTable(const ke::InstanceInfo& info, const ke::Params& params)
{
    attachParameterTable(this, info, params);
}

} // namespace zv
