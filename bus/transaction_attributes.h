#pragma once
// The attribute record that keys channels: five fields, 24 bytes. The
// access kind is bits 3:0 of the kind word (bits 32-35 of the record's
// second 64-bit word); it is read through kind() only.
//
// Attribute word bits: [12] instruction fetch, [11] non-secure, [10]
// privileged, [9:8] shareability, [7:4] outer and [3:0] inner memory
// attributes; the generators use [17], [18] (per-access flag: debug
// accesses), [19], [20], [22] (cleared by metadata-only writes) and [26]
// (upper bit of the two-bit security value, the lower being [11]).

#include <cstdint>

namespace pv {

class AccessBuffer;

class TransactionAttributes {
public:
    static constexpr uint32_t kindMask = 0xF;
    // Attribute word bits used by the operations below.
    static constexpr uint32_t bitExclusive = 1u << 17;
    static constexpr uint32_t bitPerAccess = 1u << 18;
    static constexpr uint32_t bit19 = 1u << 19;
    static constexpr uint32_t bit20 = 1u << 20;
    static constexpr uint32_t bitNotRoutedByAddress = 1u << 22;
    static constexpr uint32_t bitSecurityHigh = 1u << 26;
    static constexpr uint32_t bitPrivileged = 1u << 10;
    static constexpr uint32_t bitNonSecure = 1u << 11;
    static constexpr uint32_t bitInstruction = 1u << 12;

    uint32_t attributeWord = 0;
    int32_t identifier = -1;
    uint32_t userWord = 0;
    uint32_t kindWord = 0;
    uint64_t extension = 0;

    uint32_t kind() const { return kindWord & kindMask; }
    void setKind(uint32_t kind) { kindWord = (kindWord & ~kindMask) | (kind & kindMask); }
    // The kind together with bit 22 set to the negation of the flag.
    void setKindAndRouting(uint32_t kind, bool routedByAddress)
    {
        setKind(kind);
        setBit22Negated(routedByAddress);
    }

    void setBit(uint32_t bit, bool value) { attributeWord = value ? (attributeWord | bit) : (attributeWord & ~bit); }
    bool bit(uint32_t bit) const { return (attributeWord & bit) != 0; }
    void setBit20() { attributeWord |= bit20; }
    void setBit22() { attributeWord |= bitNotRoutedByAddress; }
    void setBit22Negated(bool flag) { setBit(bitNotRoutedByAddress, !flag); }
    void setBit26() { attributeWord |= bitSecurityHigh; }
    // Bit 11 from bit 0 of the value, bit 26 from bit 1.
    void setSecurityState(uint32_t value)
    {
        setBit(bitNonSecure, (value & 1) != 0);
        setBit(bitSecurityHigh, (value & 2) != 0);
    }

    bool exclusive() const { return bit(bitExclusive); }
    void setExclusive(bool value) { setBit(bitExclusive, value); }
    void setBit19(bool value) { setBit(bit19, value); }
    bool routedByAddress() const { return !bit(bitNotRoutedByAddress); }
    bool kindSet() const { return kind() != 0; }

    uint32_t getUserWord() const { return userWord; }
    void setUserWord(uint32_t value) { userWord = value; }
    void setIdentifier(int32_t value) { identifier = value; }

    // A copy with bits 17 to 20 and 27 to 31 of the attribute word cleared.
    TransactionAttributes maskedCopy() const
    {
        TransactionAttributes copy = *this;
        copy.attributeWord &= ~(0x001E0000u | 0xF8000000u);
        return copy;
    }

    // The shareability domain, bits 9:8: 0 non-shareable, 1 inner, 2 outer,
    // 3 system.
    uint32_t shareability() const { return (attributeWord >> 8) & 3u; }

    // The coherent transaction type (0 ReadNoSnoop ... 23 DebugWrite) an
    // access of `type` counts as under the shareability of `attributes`:
    // inner and outer shareable accesses read ReadNoSnoop as ReadOnce and
    // WriteNoSnoop as PseudoWriteOnce; non-shareable and system accesses
    // read every read as ReadNoSnoop, every write as WriteNoSnoop and
    // CleanUnique, MakeUnique and Evict as NoOperation. A type outside
    // 0-23 is answered unchanged.
    static uint32_t accessLevel(uint32_t type, const TransactionAttributes& attributes)
    {
        // Rows: non-shareable or system; inner or outer shareable.
        static constexpr uint8_t levels[2][24] = {
            {0, 0, 0, 0, 0, 0, 6, 7, 8, 21, 21, 11, 11, 11, 11, 11, 11, 21, 18, 19, 20, 21, 22, 23},
            {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
        };
        if (type >= 24)
            return type;
        const uint32_t domain = attributes.shareability();
        return levels[(domain == 1 || domain == 2) ? 1 : 0][type];
    }
    // The same for the operation code of an access record.
    static uint32_t accessLevel(const AccessBuffer& record, const TransactionAttributes& attributes);

    // --- attribute-word helpers
    static constexpr uint32_t bitLocked = 1u << 20;
    static constexpr uint32_t bitATSTranslated = 1u << 21;
    static constexpr uint32_t bitNonStallable = 1u << 24;
    bool locked() const { return bit(bitLocked); }
    bool atsTranslated() const { return bit(bitATSTranslated); }
    bool nonStallable() const { return bit(bitNonStallable); }
    // Bit 24 times 2 plus bit 21.
    uint32_t translationFlow() const { return (nonStallable() ? 2u : 0u) + (atsTranslated() ? 1u : 0u); }
    // Bit 26 times 2 plus bit 11.
    uint32_t securityState() const { return (bit(bitSecurityHigh) ? 2u : 0u) + (bit(bitNonSecure) ? 1u : 0u); }
    bool instruction() const { return bit(bitInstruction); }
    bool privileged() const { return bit(bitPrivileged); }
    uint32_t innerAttributes() const { return attributeWord & 0xFu; }
    uint32_t outerAttributes() const { return (attributeWord >> 4) & 0xFu; }
    void setInnerAttributes(uint32_t value) { attributeWord = (attributeWord & ~0xFu) | (value & 0xFu); }
    void setOuterAttributes(uint32_t value) { attributeWord = (attributeWord & ~0xF0u) | ((value & 0xFu) << 4); }

    // The write-back presets: memory attributes, and outer shareability for
    // the two of kind 7; each answers its kind.
    struct WriteBackPreset {
        uint8_t inner;
        uint8_t outer;
        uint8_t outerShareable;
        uint8_t kind;
    };
    static constexpr WriteBackPreset writeBackPresets[4] = {{0xF, 0x1, 1, 7}, {0xF, 0x0, 1, 7}, {0xE, 0x1, 0, 6},
                                                             {0xE, 0x0, 0, 6}};
    uint32_t applyWriteBackPreset(unsigned index)
    {
        const WriteBackPreset& preset = writeBackPresets[index & 3];
        setInnerAttributes(preset.inner);
        setOuterAttributes(preset.outer);
        if (preset.outerShareable != 0)
            attributeWord = (attributeWord & ~0x300u) | (2u << 8);
        return preset.kind;
    }
    // The preset's test: its kind and its memory attributes.
    bool isWriteBackPreset(unsigned index, uint32_t kind) const
    {
        const WriteBackPreset& preset = writeBackPresets[index & 3];
        return kind == preset.kind && innerAttributes() == preset.inner && outerAttributes() == preset.outer;
    }

    bool operator==(const TransactionAttributes& other) const
    {
        return attributeWord == other.attributeWord && identifier == other.identifier &&
               userWord == other.userWord && kindWord == other.kindWord && extension == other.extension;
    }
    bool operator!=(const TransactionAttributes& other) const { return !(*this == other); }

    // The order of the channel tables: attribute word; the user word (low
    // half) with the kind word (high half); the identifier; the extension;
    // all unsigned.
    struct Order {
        bool operator()(const TransactionAttributes& a, const TransactionAttributes& b) const
        {
            if (a.attributeWord != b.attributeWord)
                return a.attributeWord < b.attributeWord;
            const uint64_t wordA = (static_cast<uint64_t>(a.kindWord) << 32) | a.userWord;
            const uint64_t wordB = (static_cast<uint64_t>(b.kindWord) << 32) | b.userWord;
            if (wordA != wordB)
                return wordA < wordB;
            if (a.identifier != b.identifier)
                return static_cast<uint32_t>(a.identifier) < static_cast<uint32_t>(b.identifier);
            return a.extension < b.extension;
        }
    };
};

static_assert(sizeof(TransactionAttributes) == 24, "the attribute record is 24 bytes");

} // namespace pv
