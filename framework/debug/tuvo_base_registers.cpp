// Register registration, groups and the register queries of TUVOBase.
#include "framework/debug/tuvo_base.h"

#include "framework/tuvo_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace ke {

namespace {

// ---- the default byte accessors of a register variable, by width ----

template <class T>
uint32_t readVariable(void*, void* valuePointer, uint8_t* bytes, bool)
{
    T value;
    std::memcpy(&value, valuePointer, sizeof value);
    for (std::size_t i = 0; i < sizeof value; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return 0;
}

template <class T>
uint32_t writeVariable(void*, void* valuePointer, const uint8_t* bytes, bool)
{
    uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    const T narrowed = static_cast<T>(value);
    std::memcpy(valuePointer, &narrowed, sizeof narrowed);
    return 0;
}

uint32_t readBit(void*, void* valuePointer, uint8_t* bytes, bool)
{
    bytes[0] = *static_cast<const uint8_t*>(valuePointer) != 0 ? 1 : 0;
    return 0;
}

uint32_t writeBit(void*, void* valuePointer, const uint8_t* bytes, bool)
{
    *static_cast<uint8_t*>(valuePointer) = bytes[0] != 0 ? 1 : 0;
    return 0;
}

struct WidthAccessors {
    uint32_t bitWidth;
    TUVORegisterReadBytesHook::Function read;
    TUVORegisterWriteBytesHook::Function write;
};

const WidthAccessors widthAccessors[] = {
    {1, &readBit, &writeBit},
    {8, &readVariable<uint8_t>, &writeVariable<uint8_t>},
    {16, &readVariable<uint16_t>, &writeVariable<uint16_t>},
    {32, &readVariable<uint32_t>, &writeVariable<uint32_t>},
    {64, &readVariable<uint64_t>, &writeVariable<uint64_t>},
};

const WidthAccessors* accessorsFor(uint32_t bitWidth)
{
    for (const WidthAccessors& a : widthAccessors)
        if (a.bitWidth == bitWidth)
            return &a;
    return nullptr;
}

// ---- the default by-id accessors: the debug object's register operations ----

uint32_t callRegisterRead(void* object, uint32_t registerId, uint64_t* words, bool doSideEffects)
{
    return static_cast<TUVOBase*>(object)->RegisterRead(registerId, words, doSideEffects);
}

uint32_t callRegisterReadString(void* object, uint32_t registerId, std::string* text, bool doSideEffects)
{
    return static_cast<TUVOBase*>(object)->RegisterReadString(registerId, *text, doSideEffects);
}

uint32_t callRegisterWrite(void* object, uint32_t registerId, const uint64_t* words, bool doSideEffects)
{
    return static_cast<TUVOBase*>(object)->RegisterWrite(registerId, words, doSideEffects);
}

uint32_t callRegisterWriteString(void* object, uint32_t registerId, const std::string* text, bool doSideEffects)
{
    return static_cast<TUVOBase*>(object)->RegisterWriteString(registerId, *text, doSideEffects);
}

template <class Hook>
void bindHook(Hook& hook, void* object, typename Hook::Function function)
{
    hook.object = object;
    hook.function = function;
}

const char* nameForMessages(const std::string& instanceName)
{
    return instanceName.empty() ? "<Unknown>" : instanceName.c_str();
}

} // namespace

// ---- registration ----

bool TUVOBase::AddRegister(const TUVORegisterDescription& description, const TUVORegisterHooks& hooks)
{
    const uint32_t n = static_cast<uint32_t>(registerDescriptions.size());
    TUVORegisterDescription d = description;
    d.valuePointer = hooks.valuePointer;
    d.readBytes = hooks.readBytes;
    d.writeBytes = hooks.writeBytes;
    d.readValue = hooks.readValue;
    d.readString = hooks.readString;
    d.writeValue = hooks.writeValue;
    d.writeString = hooks.writeString;

    if (d.compoundRegisterId == -1) {
        registersById[d.registerId].push_back(n);
    } else {
        auto parent = registersById.find(static_cast<uint32_t>(d.compoundRegisterId));
        if (parent == registersById.end()) {
            std::printf("TUVOBase::construct, component '%s':  Component register '%s' references no existing "
                        "compound register with registerId %d. The register is not added.\n",
                        instanceName.c_str(), d.name != nullptr ? d.name : "", static_cast<int>(d.compoundRegisterId));
            return false;
        }
        const uint32_t p = parent->second.front();
        registerInfos[p].isCompound = 1;
        ++registerInfos[p].childCount;
        parent->second.push_back(n);
        d.groups = registerDescriptions[p].groups;
        d.inheritedFlag = registerDescriptions[p].inheritedFlag;
    }

    eslapi::TUVORegisterInfo_t info;
    std::memset(&info, 0, sizeof info);
    copyTUVOText(info.name, sizeof info.name, d.name);
    copyTUVOText(info.description, sizeof info.description, d.description);
    info.regNumber = n;
    info.bitWidth = d.bitWidth;
    info.infoFlag = d.infoFlag ? 1 : 0;
    info.type = d.type;
    if (d.type == TUVORegisterDescription::TYPE_TABLE_REPORTED) {
        info.typeTableCount = d.typeTableCount;
        info.typeTable = d.typeTable;
    }
    if (d.type == TUVORegisterDescription::TYPE_TEXT_REPORTED)
        copyTUVOText(info.typeText, sizeof info.typeText, d.typeText);
    info.lsbOffset = d.lsbOffset;
    info.dwarfIndex = d.dwarfIndex;
    info.inheritedFlag = d.inheritedFlag ? 1 : 0;
    info.access = d.access;

    if (!d.readBytes.isBound())
        bindDefaultReadHook(d, n);
    if (!d.writeBytes.isBound())
        bindDefaultWriteHook(d, n);

    // The caller's group text need not outlive the call; fields take it over.
    if (d.groups != nullptr) {
        groupTexts.emplace_back(d.groups);
        d.groups = groupTexts.back().c_str();
    }
    d.description = nullptr; // it lives on in the information record
    registerInfos.push_back(info);
    registerDescriptions.push_back(d);
    stringValues.emplace_back();
    registerLinks.emplace_back();
    addToGroups(d, n);
    return true;
}

void TUVOBase::bindDefaultReadHook(TUVORegisterDescription& d, uint32_t n)
{
    const bool text = d.type == TUVORegisterDescription::TYPE_TEXT_REGISTER;
    if (d.valuePointer == nullptr) {
        if (text && !d.readString.isBound())
            bindHook(d.readString, this, &callRegisterReadString);
        else if (!d.readValue.isBound())
            bindHook(d.readValue, this, &callRegisterRead);
        return;
    }
    if (text)
        return; // read from the text variable itself
    if (d.lsbOffset != 0) {
        std::fprintf(stderr,
                     "TUVOBase::AddRegister: Cannot assign default register access read function for register "
                     "table entry %d, LSB offset %d\n",
                     static_cast<int>(n), static_cast<int>(d.lsbOffset));
        return;
    }
    if (const WidthAccessors* a = accessorsFor(d.bitWidth)) {
        bindHook(d.readBytes, nullptr, a->read);
        return;
    }
    std::fprintf(stderr,
                 "TUVOBase::AddRegister: Cannot assign default register access read function for register table "
                 "entry %d, bitwidth %d\n",
                 static_cast<int>(n), static_cast<int>(d.bitWidth));
}

void TUVOBase::bindDefaultWriteHook(TUVORegisterDescription& d, uint32_t n)
{
    const bool text = d.type == TUVORegisterDescription::TYPE_TEXT_REGISTER;
    if (d.valuePointer == nullptr) {
        if (text && !d.writeString.isBound())
            bindHook(d.writeString, this, &callRegisterWriteString);
        else if (!d.writeValue.isBound())
            bindHook(d.writeValue, this, &callRegisterWrite);
        return;
    }
    if (text)
        return; // written to the text variable itself
    if (d.lsbOffset != 0) {
        std::fprintf(stderr,
                     "TUVOBase::AddRegister: Cannot assign default register access write function for register "
                     "table entry %d, LSB offset %d\n",
                     static_cast<int>(n), static_cast<int>(d.lsbOffset));
        return;
    }
    if (const WidthAccessors* a = accessorsFor(d.bitWidth)) {
        bindHook(d.writeBytes, nullptr, a->write);
        return;
    }
    std::fprintf(stderr,
                 "TUVOBase::AddRegister: Cannot assign default register access write function for register table "
                 "entry %d, bitwidth %d\n",
                 static_cast<int>(n), static_cast<int>(d.bitWidth));
}

void TUVOBase::addToGroups(const TUVORegisterDescription& d, uint32_t n)
{
    if (d.groups == nullptr)
        return;
    const char* p = d.groups;
    while (true) {
        const char* end = std::strchr(p, ',');
        if (end == nullptr)
            end = p + std::strlen(p);
        const char* first = p;
        const char* last = end;
        while (first < last && std::isspace(static_cast<unsigned char>(*first)))
            ++first;
        while (last > first && std::isspace(static_cast<unsigned char>(last[-1])))
            --last;
        if (first < last) {
            const std::string name(first, last);
            auto group = registerGroups.find(name);
            if (group == registerGroups.end()) {
                eslapi::TUVORegisterGroup_t record;
                std::memset(&record, 0, sizeof record);
                record.groupId = static_cast<uint32_t>(registerGroups.size());
                copyTUVOText(record.name, sizeof record.name, name);
                copyTUVOText(record.description, sizeof record.description, name);
                record.registerCount = 1;
                record.flag = d.groupFlag ? 1 : 0;
                group = registerGroups.emplace(name, record).first;
                ++targetFeatures.registerGroupCount;
                groupLinks.emplace_back();
                groupFirstRegister.push_back(0);
            } else {
                ++group->second.registerCount;
            }
            const uint32_t id = group->second.groupId;
            if (groupRegisters.size() <= id)
                groupRegisters.resize(id + 1);
            groupRegisters[id].push_back(n);
        }
        if (*end == '\0')
            break;
        p = end + 1;
    }
}

bool TUVOBase::AddRegister(const char* name, const char* groups, uint32_t registerId, uint32_t bitWidth,
                           uint32_t type, const char* description, uint32_t access,
                           TUVORegisterReadBytesHook readBytes, TUVORegisterWriteBytesHook writeBytes,
                           void* valuePointer, bool infoFlag, bool inheritedFlag, const char* typeText,
                           uint32_t typeTableCount, const char* const* typeTable, bool groupFlag, bool hasHookEntry,
                           TUVORegisterReadValueHook readValue, TUVORegisterReadStringHook readString,
                           TUVORegisterWriteValueHook writeValue, TUVORegisterWriteStringHook writeString,
                           int32_t dwarfIndex, uint32_t reserved0, uint32_t reserved1, uint8_t reserved2,
                           bool bptTrigger1Flag, bool bptTrigger2Flag)
{
    TUVORegisterDescription d;
    d.name = name;
    d.groups = groups;
    d.registerId = registerId;
    d.bitWidth = bitWidth;
    d.type = type;
    d.description = description;
    d.access = access;
    d.infoFlag = infoFlag;
    d.inheritedFlag = inheritedFlag;
    d.typeText = typeText;
    d.typeTableCount = typeTableCount;
    d.typeTable = typeTable;
    d.groupFlag = groupFlag;
    d.hasHookEntry = hasHookEntry;
    d.dwarfIndex = dwarfIndex;
    d.reserved0 = reserved0;
    d.reserved1 = reserved1;
    d.reserved2 = reserved2;
    d.bptTrigger1Flag = bptTrigger1Flag;
    d.bptTrigger2Flag = bptTrigger2Flag;
    TUVORegisterHooks hooks;
    hooks.valuePointer = valuePointer;
    hooks.readBytes = readBytes;
    hooks.writeBytes = writeBytes;
    hooks.readValue = readValue;
    hooks.readString = readString;
    hooks.writeValue = writeValue;
    hooks.writeString = writeString;
    return AddRegister(d, hooks);
}

bool TUVOBase::AddRegister(const char* name, uint32_t parentRegisterId, uint32_t bitWidth, uint32_t type,
                           const char* description, uint32_t lsbOffset, bool infoFlag, const char* typeText,
                           uint32_t typeTableCount, const char* const* typeTable)
{
    TUVORegisterDescription d;
    d.name = name;
    d.groups = "";
    d.registerId = parentRegisterId;
    d.compoundRegisterId = static_cast<int32_t>(parentRegisterId);
    d.bitWidth = bitWidth;
    d.type = type;
    d.description = description;
    d.lsbOffset = lsbOffset;
    d.infoFlag = infoFlag;
    d.typeText = typeText;
    d.typeTableCount = typeTableCount;
    d.typeTable = typeTable;
    return AddRegister(d, TUVORegisterHooks());
}

void TUVOBase::registerTables(const TUVORegisterDescription* registers, uint32_t registerCount,
                              const TUVORegisterHooks* hooks, uint32_t, const TUVOParameterHooks* parameterHooks_,
                              uint32_t parameterHookCount, const eslapi::TUVOParameterInfo_t* parameterDescriptions,
                              uint32_t parameterDescriptionCount)
{
    pcRegisterIndex = 0xFFFFFFFF;
    if (tablesRegistered)
        return;
    tablesRegistered = true;
    uint32_t nextHooks = 0;
    for (uint32_t i = 0; registers != nullptr && i < registerCount; ++i) {
        const TUVORegisterDescription& d = registers[i];
        TUVORegisterHooks entryHooks;
        if (d.hasHookEntry && hooks != nullptr)
            entryHooks = hooks[nextHooks++];
        AddRegister(d, entryHooks);
        if (d.name != nullptr && std::strcmp(d.name, "PC_MEMSPACE") == 0)
            pcRegisterIndex = i;
    }
    registerParameters(parameterHooks_, parameterHookCount, parameterDescriptions, parameterDescriptionCount);
}

// ---- queries ----

eslapi::TUVOReturn_t TUVOBase::TUVORegGetGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                eslapi::TUVORegisterGroup_t* groups)
{
    if (actualCount == nullptr || groups == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    prepareQuery();
    if (startIndex >= targetFeatures.registerGroupCount)
        return eslapi::TUVO_STATUS_OK;
    uint32_t copied = 0;
    for (; copied < desiredCount && uint64_t(startIndex) + copied < registerGroups.size(); ++copied) {
        const uint32_t id = startIndex + copied;
        for (const auto& group : registerGroups) {
            if (group.second.groupId == id) {
                groups[copied] = group.second;
                break;
            }
        }
    }
    *actualCount = mergedGroups(startIndex, desiredCount, copied, groups);
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVORegGetMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount,
                                             uint32_t* actualCount, eslapi::TUVORegisterInfo_t* registers)
{
    if (actualCount == nullptr || registers == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    prepareQuery();
    if (groupId == 0xFFFFFFFF) {
        // Every group's registers, group after group; a register of several
        // groups is listed once per group.
        const uint32_t groupCount = targetFeatures.registerGroupCount;
        std::vector<eslapi::TUVORegisterGroup_t> all(groupCount);
        uint32_t got = 0;
        if (groupCount > 0) {
            const eslapi::TUVOReturn_t r = TUVORegGetGroups(0, groupCount, &got, all.data());
            if (r != eslapi::TUVO_STATUS_OK)
                return r;
        }
        const uint64_t end = uint64_t(startIndex) + desiredCount;
        uint64_t groupStart = 0;
        uint32_t copied = 0;
        std::vector<eslapi::TUVORegisterInfo_t> members;
        for (uint32_t g = 0; g < got && groupStart < end; ++g) {
            const uint32_t count = all[g].registerCount;
            const uint64_t groupEnd = groupStart + count;
            if (groupEnd > startIndex && count > 0) {
                members.resize(count);
                uint32_t memberCount = 0;
                const eslapi::TUVOReturn_t r = TUVORegGetMap(all[g].groupId, 0, count, &memberCount, members.data());
                if (r != eslapi::TUVO_STATUS_OK)
                    return r;
                for (uint32_t k = 0; k < memberCount; ++k) {
                    const uint64_t position = groupStart + k;
                    if (position >= startIndex && position < end)
                        registers[copied++] = members[k];
                }
            }
            groupStart = groupEnd;
        }
        *actualCount = copied;
        return eslapi::TUVO_STATUS_OK;
    }
    if (groupId >= groupRegisters.size() && isMergedGroup(groupId))
        return mergedMap(groupId, startIndex, desiredCount, actualCount, registers);
    if (groupId < groupRegisters.size()) {
        const std::vector<uint32_t>& list = groupRegisters[groupId];
        uint32_t copied = 0;
        for (; copied < desiredCount && uint64_t(startIndex) + copied < list.size(); ++copied)
            registers[copied] = registerInfos[list[startIndex + copied]];
        *actualCount = copied;
    }
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVORegGetCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                                  uint32_t* actualCount, uint32_t* regNumbers)
{
    if (actualCount == nullptr || regNumbers == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    prepareQuery();
    if (isMergedRegister(regNumber))
        return mergedCompound(regNumber, startIndex, desiredCount, actualCount, regNumbers);
    if (!ownRegister(regNumber))
        return eslapi::TUVO_STATUS_OK;
    auto list = registersById.find(registerDescriptions[regNumber].registerId);
    if (list == registersById.end())
        return eslapi::TUVO_STATUS_OK;
    // The first element is the register that made the list.
    uint32_t copied = 0;
    for (; copied < desiredCount && uint64_t(startIndex) + 1 + copied < list->second.size(); ++copied)
        regNumbers[copied] = list->second[startIndex + 1 + copied];
    *actualCount = copied;
    return eslapi::TUVO_STATUS_OK;
}

// ---- the register operations that components override ----

eslapi::TUVOReturn_t TUVOBase::RegisterRead(uint32_t, uint64_t*, bool)
{
    std::printf("TUVOBase::RegisterRead not implemented for component '%s'\n", nameForMessages(instanceName));
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::RegisterReadString(uint32_t, std::string&, bool)
{
    std::printf("TUVOBase::RegisterReadString not implemented for component '%s'\n", nameForMessages(instanceName));
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::RegisterWrite(uint32_t, const uint64_t*, bool)
{
    std::printf("TUVOBase::RegisterWrite not implemented for component '%s'\n", nameForMessages(instanceName));
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::RegisterWriteString(uint32_t, const std::string&, bool)
{
    std::printf("TUVOBase::RegisterWriteString not implemented for component '%s'\n",
                nameForMessages(instanceName));
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

} // namespace ke
