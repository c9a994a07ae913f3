// The debug table of a generated component turned into its debug object's
// records: one register record per row, then "ETFR" and the closing record;
// one hook record per register with its closing record; one parameter hook
// record per parameter row with the closing record (id 0).
#include "framework/kelvor/kelvor_component.h"

#include "framework/debug/debug_delegates.h"
#include "framework/debug/tuvo_register_description.h"
#include "framework/debug_table.h"
#include "framework/kelvor/debug_table_records.h"
#include "framework/node.h"
#include "framework/register_map.h"

#include <cstdio>
#include <vector>

namespace {

const char ownGroup[] = "Default";
const char etfrGroup[] = "ExtendedTargetFeatureRegisterGroup";

uint64_t loadHeldValue(const ke::HeldValue& held, ke::ComponentBase& component)
{
    const void* p = held.address(component);
    switch (held.size) {
    case 1:
        return *static_cast<const uint8_t*>(p);
    case 2:
        return *static_cast<const uint16_t*>(p);
    case 4:
        return *static_cast<const uint32_t*>(p);
    default:
        return *static_cast<const uint64_t*>(p);
    }
}

} // namespace

uint32_t KelvorComponent::extendedTargetFeaturesRegisterId() const
{
    const ke::RegisterMap* map = debugTable_ != nullptr ? debugTable_->registerMap : nullptr;
    if (map != nullptr && map->size() != 0)
        return map->begin()->offset + 1;
    const ke::DebugRegisterRow* rows = debugTable_ != nullptr ? debugTable_->registers : nullptr;
    return rows != nullptr && rows->name != nullptr ? rows->id + 1 : 0;
}

const ke::DebugRegisterRow* KelvorComponent::findRegisterRow(uint32_t id) const
{
    for (const ke::DebugRegisterRow* row = debugTable_ != nullptr ? debugTable_->registers : nullptr;
         row != nullptr && row->name != nullptr; ++row)
        if (row->id == id)
            return row;
    return nullptr;
}

void KelvorComponent::declareDebugTables()
{
    ke::DebugTableRecords records;
    makeDebugTableRecords(records);
    // The register count leaves the closing record out; the hook counts
    // include theirs.
    setupDebugInterface(records.registers.data(), static_cast<uint32_t>(records.registers.size() - 1),
                        records.registerHooks.data(), static_cast<uint32_t>(records.registerHooks.size()),
                        records.parameterHooks.data(), static_cast<uint32_t>(records.parameterHooks.size()));
}

void KelvorComponent::makeDebugTableRecords(ke::DebugTableRecords& records)
{
    std::vector<ke::TUVORegisterDescription>& registers = records.registers;
    std::vector<ke::TUVORegisterHooks>& hooks = records.registerHooks;
    const ke::DebugRegisterRow* rows = debugTable_ != nullptr ? debugTable_->registers : nullptr;
    for (const ke::DebugRegisterRow* row = rows; row != nullptr && row->name != nullptr; ++row) {
        ke::TUVORegisterDescription d;
        d.name = row->name;
        d.groups = ownGroup;
        d.registerId = row->id;
        d.bitWidth = row->bitWidth;
        d.description = row->description;
        d.hasHookEntry = true;
        registers.push_back(d);

        ke::TUVORegisterHooks h;
        h.valuePointer = row->value != nullptr ? row->value(*this) : nullptr;
        if (row->access != ke::RegisterAccess::None)
            h.readValue = ke::RegisterReadDelegate::bind<&KelvorComponent::registerDebugRead>(this);
        if (row->access == ke::RegisterAccess::ReadWrite)
            h.writeValue = ke::RegisterWriteDelegate::bind<&KelvorComponent::registerDebugWrite>(this);
        else if (row->access == ke::RegisterAccess::ReadOnly)
            h.writeValue = ke::RegisterWriteDelegate::bind<&KelvorComponent::reportReadOnlyRegisterWrite>(this);
        hooks.push_back(h);
    }
    // A register map's rows: read through registerRead, written through
    // registerWrite unless the debugger may not write the register.
    const ke::RegisterMap* map = debugTable_ != nullptr ? debugTable_->registerMap : nullptr;
    for (const ke::RegisterRow* row = map != nullptr ? map->begin() : nullptr; map != nullptr && row != map->end();
         ++row) {
        ke::TUVORegisterDescription d;
        d.name = row->name;
        d.groups = ownGroup;
        d.registerId = row->offset;
        d.bitWidth = row->bitWidth;
        d.description = row->description != nullptr ? row->description : "";
        d.hasHookEntry = true;
        d.dwarfIndex = row->elementLink;
        registers.push_back(d);

        // The hook record carries the register's storage where it has one.
        ke::TUVORegisterHooks h;
        h.valuePointer = ke::RegisterMap::storage(*this, *row);
        h.readValue = ke::RegisterReadDelegate::bind<&KelvorComponent::registerDebugRead>(this);
        if (row->debuggerWritable)
            h.writeValue = ke::RegisterWriteDelegate::bind<&KelvorComponent::registerDebugWrite>(this);
        else
            h.writeValue = ke::RegisterWriteDelegate::bind<&KelvorComponent::reportReadOnlyRegisterWrite>(this);
        hooks.push_back(h);
    }

    ke::TUVORegisterDescription etfr;
    etfr.name = "ETFR";
    etfr.groups = etfrGroup;
    etfr.registerId = extendedTargetFeaturesRegisterId();
    etfr.bitWidth = 0;
    etfr.type = ke::TUVORegisterDescription::TYPE_TEXT_REGISTER;
    etfr.description = "Extended Target Features";
    etfr.access = 1;
    etfr.infoFlag = true;
    etfr.groupFlag = true;
    etfr.hasHookEntry = true;
    registers.push_back(etfr);
    ke::TUVORegisterHooks etfrHooks;
    etfrHooks.readString = ke::RegisterReadStringDelegate::bind<&KelvorComponent::readExtendedTargetFeatures>(this);
    hooks.push_back(etfrHooks);

    ke::TUVORegisterDescription closing;
    closing.groups = "";
    closing.compoundRegisterId = 0;
    closing.dwarfIndex = 0;
    registers.push_back(closing);
    hooks.push_back(ke::TUVORegisterHooks());

    std::vector<ke::TUVOParameterHooks>& parameters = records.parameterHooks;
    const ke::DebugParameterRow* prow = debugTable_ != nullptr ? debugTable_->parameters : nullptr;
    for (; prow != nullptr && prow->name != nullptr; ++prow) {
        ke::TUVOParameterHooks p;
        p.id = prow->id;
        if (prow->member.kind == ke::ParameterKind::String) {
            p.getString = ke::ParameterReadStringDelegate::bind<&KelvorComponent::parameter_read_string_func>(this);
            p.setString = ke::ParameterWriteStringDelegate::bind<&KelvorComponent::parameter_write_string_func>(this);
        } else {
            p.getValue = ke::ParameterReadDelegate::bind<&KelvorComponent::parameter_read_func>(this);
            p.setValue = ke::ParameterWriteDelegate::bind<&KelvorComponent::parameter_write_func>(this);
        }
        parameters.push_back(p);
    }
    parameters.push_back(ke::TUVOParameterHooks());
}

// ---- the register hooks ----

uint32_t KelvorComponent::registerRead(uint32_t) { return 0; }
void KelvorComponent::registerWrite(uint32_t, uint32_t) {}

uint32_t KelvorComponent::registerDebugRead(uint32_t id, uint64_t* words, bool)
{
    if (words == nullptr)
        return 0;
    const ke::DebugRegisterRow* row = findRegisterRow(id);
    const ke::RegisterMap* map = debugTable_ != nullptr ? debugTable_->registerMap : nullptr;
    const ke::RegisterRow* mapRow = map != nullptr ? map->find(id) : nullptr;
    if (row != nullptr && row->heldCopy.address != nullptr)
        words[0] = loadHeldValue(row->heldCopy, *this);
    else if (mapRow != nullptr && mapRow->heldCopy.address != nullptr)
        words[0] = loadHeldValue(mapRow->heldCopy, *this);
    else
        words[0] = registerRead(id);
    return 0;
}

uint32_t KelvorComponent::registerDebugWrite(uint32_t id, const uint64_t* words, bool)
{
    if (words != nullptr)
        registerWrite(id, static_cast<uint32_t>(words[0]));
    return 0;
}

uint32_t KelvorComponent::reportReadOnlyRegisterWrite(uint32_t id, const uint64_t*, bool)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", id);
    const char* separator = debugTable_ != nullptr ? debugTable_->readOnlySeparator : nullptr;
    message(ke::getRelativeHierarchicalName(*this) + (separator != nullptr ? separator : "") +
                "Write access error: Read only register - 0x" + hex + "\n",
            Warning);
    return 0;
}

uint32_t KelvorComponent::readExtendedTargetFeatures(uint32_t, std::string* text, bool)
{
    if (text != nullptr && text != &extendedTargetFeatures_)
        *text = extendedTargetFeatures_;
    return 0;
}
