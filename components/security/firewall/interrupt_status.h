#pragma once
// The firewall's interrupt status: per bank (0 non-secure view, 1 secure or
// single view) and FC the FCn_INT_ST and FCn_INT_MSK words and the pending
// word, and the two outputs they drive (the firewall binds its interrupt
// and tamper lines; tests bind recorders). Every FC reports its errors here.

#include <cstdint>
#include <functional>

class FirewallComponentConfig;

namespace Firewall_ns {

class InterruptStatus {
public:
    // Set asserts an output, Clear deasserts it (ke::Signal's states).
    enum Level : uint32_t { Set = 0, Clear = 1 };
    typedef std::function<void(Level)> Output;

    // Status bits of FCn_INT_ST.
    static constexpr uint32_t regionError = 0x2;  // a refused check, a bad RWE_CTRL value
    static constexpr uint32_t recordFull = 0x4;   // a fault or monitor record overflowed
    static constexpr uint32_t accessError = 0x8;  // a refused register access

    InterruptStatus() = default;

    void bindOutputs(Output interrupt, Output tamper)
    {
        interrupt_ = std::move(interrupt);
        tamper_ = std::move(tamper);
    }

    // Stores FC `config.fcNumber`'s configuration.
    void registerConfig(const FirewallComponentConfig& config);

    // Sets `bit` of FC n's status when its extension is implemented and the
    // bank's mask lets it through; then pending and the interrupt output.
    void raise(uint32_t n, bool secure, uint32_t bit);
    // Bit 3, then the tamper output when the FC has a lockdown extension.
    void registerAccessError(uint32_t n, bool secure);

    uint32_t readStatus(uint32_t n, bool secure) const;
    uint32_t readMask(uint32_t n, bool secure) const;
    // The pending word of FC 0's bank.
    uint32_t readPending(bool secure) const;
    void writeMask(uint32_t n, uint32_t value, bool secure);
    // Write-one-to-clear of bits 0 to 4.
    void writeStatus(uint32_t n, uint32_t value, bool secure);

private:
    uint32_t bankOf(uint32_t n, bool secure) const;
    // Bits of FC n that exist at its PE_LVL and ME_LVL.
    uint32_t implementedBits(uint32_t n) const;

    Output interrupt_;
    Output tamper_;
    const FirewallComponentConfig* configs_[32] = {};
    uint32_t status_[2][32] = {};
    uint32_t pending_[2] = {};
    uint32_t masks_[2][32] = {};
};

} // namespace Firewall_ns
