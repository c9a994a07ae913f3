/*
 * Builds a bank and a chosen number of FCs in memory, so that registers can be read and written by
 * FC number and offset without buses or ports. The params must be filled in before build(), which
 * makes one configuration per FC from them and hands every FC the same bank. Messages from the
 * configurations and the region file collect in one list, and the bank's two outputs append their
 * levels to two others. The status helpers go straight to the bank, which exists only once build()
 * has run with a count above 0.
 */
#pragma once
// A firewall's parts without the component: the parameters, the region
// file reader, the bank with its interrupt status and lockdown, and FCs
// 0 .. n-1; recorders for the messages and both outputs.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "components/security/firewall/firewall_component.h"
#include "components/security/firewall/firewall_register_bank.h"
#include "components/security/firewall/region_parser_base.h"
#include "framework/component.h"
#include "framework/params.h"
#include "tests/host/scratch_path.h"

namespace fwtest {

using Firewall_ns::InterruptStatus;

struct Message {
    std::string text;
    int severity;
};

// A file that is removed with the object.
struct TempFile {
    explicit TempFile(const std::string& content, const std::string& name = "")
    {
        // The counter keeps unnamed files apart within one process; a given name is used as it
        // stands.
        path = name.empty() ? hosttest::scratchPath("velmora_fw_" + std::to_string(counter()++) + ".json") : name;
        // The stream is a temporary, so the file is written and closed before the constructor
        // returns.
        std::ofstream(path) << content;
    }
    ~TempFile() { std::remove(path.c_str()); }
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    std::string path;
};

struct FirewallRig {
    ke::Params params;
    std::vector<Message> messages;
    std::vector<InterruptStatus::Level> irq, tamper;
    RegionParser_ns::RegionParserBase regionFile;
    // Declared before the FCs, which are built on it, so that it is destroyed after them.
    std::unique_ptr<Firewall_ns::FirewallRegisterBank> bank;
    std::vector<std::unique_ptr<FirewallComponent_ns::FirewallComponent>> fcs;

    Firewall_ns::MessageSink sink()
    {
        // The function holds this, so the rig must stay where it is once build() has handed it
        // out.
        return [this](const std::string& text, int severity) { messages.push_back({text, severity}); };
    }

    FirewallComponentConfig config(uint8_t fc) { return FirewallComponentConfig(params, fc, &regionFile, sink()); }

    // Meant for one call: a second would replace the bank under the FCs already built. The count
    // is limited to 256 by the 8-bit FC number.
    FirewallRig& build(uint32_t count)
    {
        regionFile.setErrorSink(sink());
        for (uint32_t n = 0; n < count; ++n) {
            const FirewallComponentConfig c = config(static_cast<uint8_t>(n));
            if (n == 0) {
                bank.reset(new Firewall_ns::FirewallRegisterBank("bank", c));
                bank->interruptStatus().bindOutputs([this](InterruptStatus::Level l) { irq.push_back(l); },
                                                    [this](InterruptStatus::Level l) { tamper.push_back(l); });
            }
            fcs.emplace_back(new FirewallComponent_ns::FirewallComponent(c, *bank));
        }
        return *this;
    }

    FirewallComponent_ns::FirewallComponent& fc(uint32_t n) { return *fcs.at(n); }
    uint32_t read(uint32_t n, uint32_t offset, bool secure = true) { return fc(n).readRegister(offset, secure); }
    bool write(uint32_t n, uint32_t offset, uint32_t value, bool secure = true)
    {
        return fc(n).writeRegister(offset, value, secure);
    }
    uint32_t status(uint32_t n, bool secure = true) { return bank->interruptStatus().readStatus(n, secure); }
    // Status bits raised since the last call, then cleared.
    uint32_t takeStatus(uint32_t n, bool secure = true)
    {
        // Read before clearing, and with the same security for both, so the bits returned come
        // from the view that is then cleared.
        const uint32_t s = status(n, secure);
        bank->interruptStatus().writeStatus(n, 0x1F, secure);
        return s;
    }
};

} // namespace fwtest
