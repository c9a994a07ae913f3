#include "gen/onchip/component_dummy_peripheral.h"

#include "bus/slave/bus_slave_factory.h"
#include "framework/debug/product_version.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/node.h"
#include "framework/text/hex_number.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"
#include "host/text_utils.h"

#include <cstdio>
#include <new>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__DummyPeripheral D;
constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

const char notImplemented[] = " not implemented in model.";
const char warnOnceText[] = " The 'warn_once' parameter is set, so subsequent warnings will be suppressed.";
const char defaultFailText[] = "instance not present in this model configuration, aborting";

const ke::DebugParameterRow parameterRows[] = {
    {0x1000009E, "fail", ke::parameterMember<&D::fail>(), "Abort all accesses", 0, "false", 0, 0, false, false},
    {0x1000009F, "failmsg", ke::parameterMember<&D::failmsg>(),
     "String to print when 'fail'=true and access occurred", 0, "", 0, 0, false, false},
    {0x100000A0, "periphid_24", ke::parameterMember<&D::periphid_24>(),
     "24 hex digits for the 12 bytes of peripheral ID", 0, "", 0, 0, false, false},
    {0x100000A1, "periph_framesize", ke::parameterMember<&D::periph_framesize>(),
     "Size of frame (4/64, indicating if ID is at xFD0 or xFFD0)", -1, "-1", fullMin, fullMax, false, false, true},
    {0x100000A2, "periphid_generic", ke::parameterMember<&D::periphid_generic>(),
     "Set of space-separated offset:value pairs for dwords of ID", 0, "", 0, 0, false, false},
    {0x100000A3, "ram_generic", ke::parameterMember<&D::ram_generic>(),
     "Set of space-seperated offset:default pairs for writable dwords", 0, "", 0, 0, false, false},
    {0x100000A4, "warn_once", ke::parameterMember<&D::warn_once>(), "Warn once for the invalid read and write access.",
     1, "true", 0, 0, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"DummyPeripheral", "Peripheral", "DummyPeripheral", "", ke::productVersionText(),
                             nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "DummyPeripheral", "", ke::productVersionText(), "DummyPeripheral",
                                               "Peripheral", 7, 0, 0, nullptr, 0, nullptr, 0);
    return info;
}

std::string hex(const char* format, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The low 4×n bits of an offset written with n characters.
uint32_t maskOfDigits(std::size_t n) { return n >= 8 ? 0xFFFFFFFFu : (uint32_t(1) << (4 * n)) - 1; }

} // namespace

const ke::DebugTable Component__DummyPeripheral::debugTable = {"DummyPeripheral", nullptr, parameterRows, nullptr};

const ke::ChildEntry Component__DummyPeripheral::children[] = {
    {"pvbusslave", &pv::BusSlaveFactory::create},
    {},
};

const KelvorComponent::Connection Component__DummyPeripheral::wiring[] = {
    {"pvbus_s", "pvbusslave.pvbus_s", 1},
    {"pvbusslave.device", "device", 1},
    {nullptr, nullptr, 0},
};

Component__DummyPeripheral::Component__DummyPeripheral(const char* name, ke::SimulationContext* context,
                                                       const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__DummyPeripheral_TUVO);
    takeParameterDescriptions(&DummyPeripheral_GetFactory);
    createChildren(children);
    ports_.device.read.bind<&D::read>(this);
    ports_.device.write.bind<&D::write>(this);
    ports_.device.debugRead.bind<&D::read>(this);
    ports_.device.debugWrite.bind<&D::write>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__DummyPeripheral::~Component__DummyPeripheral() = default;

void Component__DummyPeripheral::fatal(const std::string& text)
{
    message(ke::getRelativeHierarchicalName(*this) + text, FatalError);
}

void Component__DummyPeripheral::onInit()
{
    initChildren();
    id24Active_ = genericIdActive_ = genericWritableActive_ = false;
    readWarned_ = writeWarned_ = false;
    identification_.clear();
    writable_.clear();
    if (!periphid_24.empty())
        parseIdentification24();
    if (!periphid_generic.empty())
        genericIdActive_ = parseGenericAddresses(periphid_generic, identification_);
    if (!ram_generic.empty())
        genericWritableActive_ = parseGenericAddresses(ram_generic, writable_);
    if (genericIdActive_ && genericWritableActive_)
        checkOverlap();
    if (id24Active_ && genericIdActive_) {
        fatal(": can't use both periphid_24 and periphid_generic\n");
        // Should the run go on, the pairs answer.
        id24Active_ = false;
    }
}

void Component__DummyPeripheral::parseIdentification24()
{
    if (periphid_24.size() != 2 * identificationBytes) {
        fatal(": periph_id string " + zv::echoText(periphid_24) + " is not 24 characters long\n");
        return;
    }
    if (periph_framesize != 4 && periph_framesize != 64) {
        fatal(": periph_framesize value " + std::to_string(periph_framesize) + " should be 4 or 64\n");
        return;
    }
    idMask_ = periph_framesize == 4 ? 0xFFFu : 0xFFFFu;
    idBase_ = periph_framesize == 4 ? 0xFD0u : 0xFFD0u;
    for (std::size_t k = 0; k < identificationBytes; ++k) {
        uint32_t value = 0;
        if (!ke::parseHex32(periphid_24.substr(2 * k, 2), value)) {
            fatal(": periph_id string " + zv::echoText(periphid_24) + " is not hexadecimal\n");
            return;
        }
        idBytes_[k] = static_cast<uint8_t>(value);
    }
    id24Active_ = true;
}

bool Component__DummyPeripheral::parseGenericAddresses(const std::string& definition,
                                                       std::vector<GenericAddressEntry>& table)
{
    table.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = definition.find(' ', start);
        const std::string field = definition.substr(start, space == std::string::npos ? space : space - start);
        const std::size_t colon = field.find(':');
        if (colon == std::string::npos) {
            fatal(": field '" + zv::echoText(field) + "' in a generic-addresses definition has no colon\n");
            table.clear();
            return false;
        }
        const std::string offsetText = field.substr(0, colon);
        GenericAddressEntry entry{maskOfDigits(offsetText.size()), 0, 0};
        if (!ke::parseHex32(offsetText, entry.offset) || !ke::parseHex32(field.substr(colon + 1), entry.value)) {
            fatal(": field '" + zv::echoText(field) + "' in a generic-addresses definition is not hexadecimal\n");
            table.clear();
            return false;
        }
        table.push_back(entry);
        if (space == std::string::npos)
            return true;
        start = space + 1;
    }
}

void Component__DummyPeripheral::checkOverlap()
{
    for (const GenericAddressEntry& p : identification_)
        for (const GenericAddressEntry& q : writable_)
            if ((q.offset & p.mask) == p.offset || (p.offset & q.mask) == q.offset)
                message("Overlap between " + hex("%x", p.offset) + "/" + hex("%x", p.mask) + " and " +
                            hex("%x", q.offset) + "/" + hex("%x", q.mask) + "\n",
                        FatalError);
}

uint32_t Component__DummyPeripheral::lookupRead(uint32_t address)
{
    if (id24Active_ && (address & idMask_) >= idBase_) {
        const uint32_t k = ((address & idMask_) - idBase_) / 4;
        if (k < identificationBytes)
            return idBytes_[k];
        fatal(": address " + hex("%010x", address) + " has terribly confused the periph_id mechanism\n");
        return 0;
    }
    if (genericIdActive_)
        for (const GenericAddressEntry& e : identification_)
            if (e.matches(address))
                return e.value;
    if (genericWritableActive_)
        for (const GenericAddressEntry& e : writable_)
            if (e.matches(address))
                return e.value;
    if (!readWarned_) {
        std::string text = getName() + ": read access to defined peripheral-bus interface at 0x" +
                           hex("%010x", address) + notImplemented;
        if (warn_once) {
            text += warnOnceText;
            readWarned_ = true;
        }
        message(text + "\n", Warning);
    }
    return 0;
}

void Component__DummyPeripheral::storeWrite(uint32_t address, uint32_t value)
{
    bool matched = false;
    if (genericWritableActive_)
        for (GenericAddressEntry& e : writable_)
            if (e.matches(address)) {
                e.value = value;
                matched = true;
            }
    if (matched || writeWarned_)
        return;
    std::string text = getName() + ": write of 0x" + hex("%08x", value) + " to defined peripheral-bus interface at 0x" +
                       hex("%010x", address) + notImplemented;
    if (warn_once) {
        text += warnOnceText;
        writeWarned_ = true;
    }
    message(text + "\n", Warning);
}

std::string Component__DummyPeripheral::failText() const
{
    return " " + (failmsg.empty() ? std::string(defaultFailText) : failmsg) + "\n";
}

pv::Tx_Result Component__DummyPeripheral::read(pv::ReadTransaction tx)
{
    const uint32_t bytes = accessBytes(tx);
    if (bytes == 0 || bytes > 4 || tx.address % bytes != 0)
        return pv::Tx_Result(2);
    const uint32_t address = static_cast<uint32_t>(tx.address);
    if (fail) {
        message(getName() + ": read access to defined peripheral-bus interface at 0x" + hex("%010x", address) +
                    failText(),
                Warning);
        return pv::Tx_Result(2);
    }
    return tx.setReturnData32(lookupRead(address & ~3u));
}

pv::Tx_Result Component__DummyPeripheral::write(pv::WriteTransaction tx)
{
    if (accessBytes(tx) != 4 || tx.address % 4 != 0)
        return pv::Tx_Result(2);
    const uint32_t address = static_cast<uint32_t>(tx.address);
    const uint32_t value = writtenWord(tx);
    if (fail) {
        message(getName() + ": write of 0x" + hex("%08x", value) + " to defined peripheral-bus interface at 0x" +
                    hex("%010x", address) + failText(),
                Warning);
        return pv::Tx_Result(2);
    }
    storeWrite(address, value);
    return pv::Tx_Result(1);
}

ke::ComponentFactory* DummyPeripheral_GetFactory()
{
    return new (std::nothrow) ke::GeneratedComponentFactory<Component__DummyPeripheral>(
        targetInfo(), Component__DummyPeripheral::debugTable, Component__DummyPeripheral::children);
}

} // namespace IoT_Velmora_NMS
