// Object forms of the resource records.
#include "nerio/records/enum_element_info.h"
#include "nerio/records/parameter_info.h"
#include "nerio/records/record_object_form.h"
#include "nerio/records/register_info.h"
#include "nerio/records/resource_group_info.h"
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"
#include "nerio/records/resource_write_result.h"

namespace nerio {
namespace r0main {

using namespace record_form;

namespace {

// An instantiation parameter (no rscId, found by its hierarchical name) is
// written without "rscId"; every other resource carries it.
bool rscIdWritten(const ResourceInfo& r) { return !r.hasParameterInfo || r.rscId != 0xFFFFFFFFFFFFFFFFull; }

const ObjectForm<ResourceInfo>& resourceInfoForm()
{
    static const ObjectForm<ResourceInfo> form = {
        optionalWhen<&ResourceInfo::rscId, rscIdWritten>("rscId"),
        mandatory<&ResourceInfo::name>("name"),
        mandatory<&ResourceInfo::cname>("cname"),
        optional<&ResourceInfo::description>("description"),
        optional<&ResourceInfo::format>("format"),
        mandatory<&ResourceInfo::bitWidth>("bitWidth"),
        optional<&ResourceInfo::type>("type"),
        optional<&ResourceInfo::enums>("enums"),
        optional<&ResourceInfo::rwMode>("rwMode"),
        optional<&ResourceInfo::subRscId>("subRscId"),
        optional<&ResourceInfo::tags>("tags"),
        optional<&ResourceInfo::parentRscId>("parentRscId"),
        flagged<&ResourceInfo::parameterInfo, &ResourceInfo::hasParameterInfo>("parameterInfo"),
        flagged<&ResourceInfo::registerInfo, &ResourceInfo::hasRegisterInfo>("registerInfo"),
    };
    return form;
}

const ObjectForm<ParameterInfo>& parameterInfoForm()
{
    static const ObjectForm<ParameterInfo> form = {
        optional<&ParameterInfo::defaultData>("defaultData"),
        optional<&ParameterInfo::defaultString>("defaultString"),
        optional<&ParameterInfo::min>("min"),
        optional<&ParameterInfo::max>("max"),
        optional<&ParameterInfo::initOnly>("initOnly"),
        optional<&ParameterInfo::topology>("topology"),
    };
    return form;
}

const ObjectForm<RegisterInfo>& registerInfoForm()
{
    static const ObjectForm<RegisterInfo> form = {
        flagged<&RegisterInfo::canonicalRn, &RegisterInfo::hasCanonicalRn>("canonicalRn"),
        optional<&RegisterInfo::lsbOffset>("lsbOffset"),
        optional<&RegisterInfo::writeMask>("writeMask"),
        optional<&RegisterInfo::resetData>("resetData"),
        optional<&RegisterInfo::resetString>("resetString"),
        flagged<&RegisterInfo::addressOffset, &RegisterInfo::hasAddressOffset>("addressOffset"),
    };
    return form;
}

const ObjectForm<EnumElementInfo>& enumElementInfoForm()
{
    static const ObjectForm<EnumElementInfo> form = {
        mandatory<&EnumElementInfo::value>("value"),
        optional<&EnumElementInfo::symbol>("symbol"),
        optional<&EnumElementInfo::description>("description"),
    };
    return form;
}

const ObjectForm<ResourceGroupInfo>& resourceGroupInfoForm()
{
    static const ObjectForm<ResourceGroupInfo> form = {
        mandatory<&ResourceGroupInfo::name>("name"),
        mandatory<&ResourceGroupInfo::cname>("cname"),
        optional<&ResourceGroupInfo::description>("description"),
        mandatory<&ResourceGroupInfo::resourceList>("resourceList"),
    };
    return form;
}

const ObjectForm<ResourceReadResult>& resourceReadResultForm()
{
    static const ObjectForm<ResourceReadResult> form = {
        mandatory<&ResourceReadResult::data>("data"),
        optional<&ResourceReadResult::strings>("strings"),
        optional<&ResourceReadResult::undefinedBits>("undefinedBits"),
        optional<&ResourceReadResult::error>("error"),
    };
    return form;
}

const ObjectForm<ResourceWriteResult>& resourceWriteResultForm()
{
    static const ObjectForm<ResourceWriteResult> form = {
        optional<&ResourceWriteResult::error>("error"),
    };
    return form;
}

} // namespace

void NerioU64JsonReader::readResourceInfo(ResourceInfo& out) { resourceInfoForm().read(*this, out); }
void NerioU64JsonReader::readParameterInfo(ParameterInfo& out) { parameterInfoForm().read(*this, out); }
void NerioU64JsonReader::readRegisterInfo(RegisterInfo& out) { registerInfoForm().read(*this, out); }
void NerioU64JsonReader::readEnumElementInfo(EnumElementInfo& out) { enumElementInfoForm().read(*this, out); }
void NerioU64JsonReader::readResourceGroupInfo(ResourceGroupInfo& out) { resourceGroupInfoForm().read(*this, out); }
void NerioU64JsonReader::readResourceReadResult(ResourceReadResult& out) { resourceReadResultForm().read(*this, out); }
void NerioU64JsonReader::readResourceWriteResult(ResourceWriteResult& out)
{
    resourceWriteResultForm().read(*this, out);
}
void NerioU64JsonReader::readResourceInfoArray(std::vector<ResourceInfo>& out) { readArray(*this, out); }
void NerioU64JsonReader::readResourceGroupInfoArray(std::vector<ResourceGroupInfo>& out) { readArray(*this, out); }
void NerioU64JsonReader::readEnumElementInfoArray(std::vector<EnumElementInfo>& out) { readArray(*this, out); }

void NerioU64JsonWriter::writeResourceInfo(const ResourceInfo& record) { resourceInfoForm().write(*this, record); }
void NerioU64JsonWriter::writeParameterInfo(const ParameterInfo& record) { parameterInfoForm().write(*this, record); }
void NerioU64JsonWriter::writeRegisterInfo(const RegisterInfo& record) { registerInfoForm().write(*this, record); }
void NerioU64JsonWriter::writeEnumElementInfo(const EnumElementInfo& record)
{
    enumElementInfoForm().write(*this, record);
}
void NerioU64JsonWriter::writeResourceGroupInfo(const ResourceGroupInfo& record)
{
    resourceGroupInfoForm().write(*this, record);
}
void NerioU64JsonWriter::writeResourceReadResult(const ResourceReadResult& record)
{
    resourceReadResultForm().write(*this, record);
}
void NerioU64JsonWriter::writeResourceWriteResult(const ResourceWriteResult& record)
{
    resourceWriteResultForm().write(*this, record);
}
void NerioU64JsonWriter::writeResourceInfoArray(const std::vector<ResourceInfo>& list) { writeArray(*this, list); }
void NerioU64JsonWriter::writeResourceGroupInfoArray(const std::vector<ResourceGroupInfo>& list)
{
    writeArray(*this, list);
}
void NerioU64JsonWriter::writeEnumElementInfoArray(const std::vector<EnumElementInfo>& list)
{
    writeArray(*this, list);
}

} // namespace r0main
} // namespace nerio
