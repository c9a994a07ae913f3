// DVM messages: word form, text form, the way back, and validity.

#include "bus/dvm/dvm_branch_predictor_invalidate.h"
#include "bus/dvm/dvm_hint.h"
#include "bus/dvm/dvm_physical_instruction_cache_invalidate.h"
#include "bus/dvm/dvm_sync.h"
#include "bus/dvm/dvm_tlb_invalidate.h"
#include "bus/dvm/dvm_virtual_instruction_cache_invalidate.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>

namespace {

using DVM::Level;
using DVM::Security;
using DVM::Shareability;
// Makes a new message on each call. The caller owns the result; the tests put it straight into a
// unique_ptr.
typedef std::function<DVM::Message*()> Maker;

std::string text(const DVM::Message& message)
{
    std::ostringstream out;
    message.print(out);
    return out.str();
}

// Only level and security are set here. The other fields keep their constructor defaults, and the
// caller owns the message.
DVM::TLBInvalidate* tlb(Level level, Security security)
{
    DVM::TLBInvalidate* message = new DVM::TLBInvalidate();
    message->level = level;
    message->security = security;
    return message;
}

DVM::VirtualInstructionCacheInvalidate* vic(Level level, Security security)
{
    DVM::VirtualInstructionCacheInvalidate* message = new DVM::VirtualInstructionCacheInvalidate();
    message->level = level;
    message->security = security;
    return message;
}

// One message with its expected wire words and texts. first and second are what encode must
// produce, and text is what the message prints before encoding. decodedText differs from text
// wherever the two words cannot carry a field, so a change to the encoding usually means updating
// both.
struct GoldenRow {
    const char* name;
    Maker make;
    uint64_t first;
    uint64_t second;
    const char* text;
    const char* decodedText; // what the pair gives back through create
};

// For TLB messages the rows show this layout of the first word: level in bits 11:10, security in
// 9:8, then single flags for vmid (6), asid (5), leaf (4), stage 2 (3), stage 1 (2) and address
// (0). The vmid starts at bit 24 and the low asid byte at bit 16. Physical address data and
// shareability are not part of the pair, so the rows by pa come back without their address and as
// inner.
const GoldenRow goldenRows[] = {
    {"tlb by va", [] {
         // Guest is 2 and non-secure is 3, giving 0x800 + 0x300. The vmid and asid flags add 0x60,
         // leaf 0x10 and the address flag 1, in total 0xB71. Above that sit asid 5 and vmid 1.
         auto* m = tlb(Level::Guest, Security::NonSecure);
         m->vmidValid = m->asidValid = m->addressValid = m->leaf = true;
         m->vmid = 1;
         m->asid = 5;
         m->address = 0x1000;
         return m;
     },
     0x01050B71, 0x1000, "tlbinv-guest-ns-vmid:1-asid:5-va:0x0000000000001000-leaf-inner",
     "tlbinv-guest-ns-vmid:1-asid:5-va:0x0000000000001000-leaf-inner"},
    {"tlb 16-bit asid", [] {
         auto* m = tlb(Level::Guest, Security::NonSecure);
         m->vmidValid = m->asidValid = true;
         m->vmid = 0x1AB; // cut to 8 bits
         // The 16-bit asid is split: the low byte 0xEF goes to bits 23:16 and the high byte 0xBE
         // to bits 39:32, beyond the first 32 bits. The vmid has no such second part, so 427
         // returns as 0xAB, which is 171.
         m->asid = 0xBEEF;
         return m;
     },
     0xBEABEF0B60, 0, "tlbinv-guest-ns-vmid:427-asid:48879-inner", "tlbinv-guest-ns-vmid:171-asid:48879-inner"},
    {"tlb stage 2 wins over stage 1", [] {
         auto* m = tlb(Level::Guest, Security::Secure);
         // The text shows both stages, but only the stage 2 flag (0x08) reaches the word, and
         // stage1 is gone after decoding.
         m->stage2 = m->stage1 = m->addressValid = true;
         m->address = 0x3000;
         return m;
     },
     0x0A09, 0x3000, "tlbinv-guest-s-ipa:0x0000000000003000-stage1-inner",
     "tlbinv-guest-s-ipa:0x0000000000003000-inner"},
    {"tlb monitor level goes out as 1", [] {
         auto* m = tlb(Level::Monitor, Security::Secure);
         // Monitor is 1 in bits 11:10, which gives 0x400; secure adds 0x200, stage 1 and the
         // address flag 0x5.
         m->addressValid = m->stage1 = true;
         m->address = 0x2000;
         return m;
     },
     0x0605, 0x2000, "tlbinv-monitor-s-va:0x0000000000002000-stage1-inner",
     "tlbinv-monitor-s-va:0x0000000000002000-stage1-inner"},
    {"tlb realm comes back as s+ns", [] {
         auto* m = tlb(Level::Guest, Security::Realm);
         // Realm has no code of its own in the security field and goes out as 0. That reads back
         // as s+ns, which is not valid at guest level, hence the error prefix on the decoded text
         // only.
         m->stage2 = m->addressValid = true;
         m->address = 0x3000;
         return m;
     },
     0x0809, 0x3000, "tlbinv-guest-realm-ipa:0x0000000000003000-inner",
     "ERROR-tlbinv-guest-s+ns-ipa:0x0000000000003000-inner"},
    {"tlb root comes back as reserved", [] { return tlb(Level::Hyp, Security::Root); }, 0x0D00, 0,
     "ERROR-tlbinv-hyp-root-inner", "ERROR-tlbinv-hyp-reserved-inner"},
    {"tlb by pa", [] { return new DVM::TLBInvalidate(0x80000000, 0x5, true); }, 0x10, 0,
     "tlbinv-hyp+guest-s+ns-pa:0x0000000080000000-leaf-outer", "ERROR-tlbinv-hyp+guest-s+ns-leaf-inner"},
    {"tlb all by pa", [] { return new DVM::TLBInvalidate(DVM::TLBInvalidate::allByPhysicalAddress()); }, 0, 0,
     "tlbinv-hyp+guest-s+ns-pa:0x0000000000000000-outer", "ERROR-tlbinv-hyp+guest-s+ns-inner"},
    {"tlb without the pa flag", [] { return tlb(Level::HypAndGuest, Security::SecureAndNonSecure); }, 0, 0,
     "ERROR-tlbinv-hyp+guest-s+ns-inner", "ERROR-tlbinv-hyp+guest-s+ns-inner"},
    {"tlb unknown level", [] { return tlb(static_cast<Level>(7), static_cast<Security>(9)); }, 0x0D00, 0,
     "ERROR-tlbinv-<unknown>-<unknown>-inner", "ERROR-tlbinv-hyp-reserved-inner"},
    {"bp by va", [] {
         auto* m = new DVM::BranchPredictorInvalidate();
         m->addressValid = true;
         // The low four address bits are not sent: 0x1234567 becomes 0x1234560.
         m->address = 0x1234567;
         return m;
     },
     0x1001, 0x1234560, "bpinv-va:0x0000000001234567", "bpinv-va:0x0000000001234560"},
    {"bp all, outer", [] {
         auto* m = new DVM::BranchPredictorInvalidate();
         // Shareability has no place in the words, so an outer message encodes just like the
         // default one and loses the suffix on the way back.
         m->shareability = Shareability::Outer;
         return m;
     },
     0x1000, 0, "bpinv-outer", "bpinv"},
    {"pic by pa", [] { return new DVM::PhysicalInstructionCacheInvalidate(1, 0x6008); }, 0x2301, 0x6000,
     "phyicinv-ns-pa:0x0000000000006008", "phyicinv-ns-pa:0x0000000000006000"},
    {"pic with va index, realm", [] {
         auto* m = new DVM::PhysicalInstructionCacheInvalidate(3, 0x7000);
         m->vaIndexValid = true;
         // Bits 27:12 of the index are 0xABCD and travel in the upper half of the first word.
         // Decoding puts them back in place as 0x0ABCD000, so the top digit F and the low twelve
         // bits are lost.
         m->vaIndex = 0xFABCDFFF; // bits [27:12] carried
         return m;
     },
     0xABCD2061, 0x7000, "phyicinv-realm-pa:0x0000000000007000-vaindex:0x00000000fabcdfff",
     "ERROR-phyicinv-s+ns-pa:0x0000000000007000-vaindex:0x000000000abcd000"},
    {"pic va index without address", [] {
         auto* m = new DVM::PhysicalInstructionCacheInvalidate(0, 0);
         // The index is still encoded (0x5 in the upper half, flags 0x60), but the text leaves it
         // out when there is no address, and the message counts as invalid.
         m->addressValid = false;
         m->vaIndexValid = true;
         m->vaIndex = 0x5000;
         return m;
     },
     0x52260, 0, "ERROR-phyicinv-s", "ERROR-phyicinv-s"},
    {"pic whole root space", [] { return new DVM::PhysicalInstructionCacheInvalidate(2); }, 0x2100, 0,
     "phyicinv-root", "ERROR-phyicinv-reserved"},
    {"vic monitor level goes out as 0", [] {
         // Unlike in a TLB message, where monitor is 1, here it shares code 0 with hyp+guest. The
         // receiver therefore reads hyp+guest, and that combination is invalid with these fields
         // set.
         auto* m = vic(Level::Monitor, Security::NonSecure);
         m->vmidValid = m->asidValid = m->addressValid = true;
         m->vmid = 3;
         m->asid = 4;
         m->address = 0x400F;
         return m;
     },
     0x03043361, 0x4000, "virticinv-monitor-ns-vmid:3-asid:4-va:0x000000000000400f",
     "ERROR-virticinv-hyp+guest-ns-vmid:3-asid:4-va:0x0000000000004000"},
    {"vic identifiers cut to 8 bits", [] {
         auto* m = vic(Level::Guest, Security::NonSecure);
         m->vmidValid = m->asidValid = m->addressValid = true;
         m->vmid = 0x1FF;
         // Here the asid has no high byte elsewhere in the word, as it has for TLB messages, so
         // both identifiers drop from 511 to 255.
         m->asid = 0x1FF;
         m->address = 0x5000;
         return m;
     },
     0xFFFF3B61, 0x5000, "virticinv-guest-ns-vmid:511-asid:511-va:0x0000000000005000",
     "virticinv-guest-ns-vmid:255-asid:255-va:0x0000000000005000"},
    {"vic reserved level", [] { return vic(Level::Reserved, Security::NonSecure); }, 0x3700, 0,
     "ERROR-virticinv-reserved-ns", "ERROR-virticinv-reserved-ns"},
    {"sync", [] { return new DVM::Sync(); }, 0xC000, 0, "sync", "sync"},
    {"sync, outer", [] {
         auto* m = new DVM::Sync();
         m->shareability = Shareability::Outer;
         return m;
     },
     0xC000, 0, "sync-outer", "sync"},
    {"hint, odd shareability", [] {
         auto* m = new DVM::Hint();
         // A value outside the enumeration prints as unknown but leaves no trace in the word, so
         // the decoded hint is an ordinary one.
         m->shareability = static_cast<Shareability>(5);
         return m;
     },
     0x6000, 0, "hint-<unknown>", "hint"},
};

TEST(DVMMessage, GoldenWordsAndTextsBothWays)
{
    for (const GoldenRow& row : goldenRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<DVM::Message> message(row.make());
        EXPECT_EQ(text(*message), row.text);
        // Preset to a value no row expects, so that encode has to write the second word even when
        // the result is 0.
        uint64_t second = 0xDEAD;
        const uint64_t first = message->encode(second);
        EXPECT_EQ(first, row.first) << std::hex << first;
        EXPECT_EQ(second, row.second) << std::hex << second;
        std::unique_ptr<DVM::Message> back(DVM::Message::create(first, second));
        // The decoded message is dereferenced below, so a null result has to end the test here.
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->type, message->type);
        EXPECT_EQ(text(*back), row.decodedText);
        uint64_t again = 0;
        EXPECT_EQ(back->encode(again), row.first); // the words are a fixed point
        EXPECT_EQ(again, row.second);
    }
}

TEST(DVMMessage, TLBAddressBits56To4SurviveTheRoundTrip)
{
    DVM::TLBInvalidate message;
    message.level = Level::Hyp;
    message.security = Security::NonSecure;
    message.addressValid = true;
    // With all bits set, the second word must still leave bits 2:0 and 63:48 clear. That leaves
    // room for 45 bits, while address bits 56 to 4 are 53 in number, so at least eight of them
    // travel in the first word. Decoding an address therefore needs both words.
    message.address = ~uint64_t(0);
    uint64_t second = 0;
    const uint64_t first = message.encode(second);
    EXPECT_EQ(second >> 48, 0u);
    EXPECT_EQ(second & 7, 0u);
    DVM::TLBInvalidate back;
    back.decode(first, second);
    EXPECT_EQ(back.address, 0x01FFFFFFFFFFFFF0u);
    // One bit at a time, so that no two positions are swapped.
    for (unsigned bit = 4; bit <= 56; ++bit) {
        message.address = uint64_t(1) << bit;
        // encode writes second, which decode then reads. Keeping them as two statements fixes that
        // order; inside one argument list it would be unspecified.
        const uint64_t w0 = message.encode(second);
        back.decode(w0, second);
        EXPECT_EQ(back.address, message.address) << "bit " << bit;
    }
}

TEST(DVMMessage, StageBitsBothSetDecodeAsNeitherStage)
{
    DVM::TLBInvalidate message;
    // Both flags start out true, so the test shows that decode actively clears them. In 0x0B0C the
    // 0xC sets both stage bits, and 0xB is guest with non-secure.
    message.stage1 = message.stage2 = true;
    message.decode(0x0B0C, 0);
    EXPECT_FALSE(message.stage1);
    EXPECT_FALSE(message.stage2);
    EXPECT_EQ(message.level, Level::Guest);
    EXPECT_EQ(message.security, Security::NonSecure);
}

TEST(DVMMessage, DecodeKeepsFieldsWhoseFlagIsClear)
{
    DVM::TLBInvalidate message;
    message.asid = 77;
    message.vmid = 9;
    message.address = 0x1230;
    // None of the vmid, asid and address flags is set in 0x0B00, so the second word is ignored and
    // the three fields keep their earlier values. Decoding into a used message can leave old data
    // behind a cleared flag.
    message.decode(0x0B00, 0xFFFF);
    EXPECT_EQ(message.asid, 77u);
    EXPECT_EQ(message.vmid, 9u);
    EXPECT_EQ(message.address, 0x1230u);
    DVM::PhysicalInstructionCacheInvalidate pic;
    // The masking happens in encode, not in decode: the same message with address 0x6008 encodes
    // to 0x6000, but a second word of 0x6008 is taken as it comes.
    pic.decode(0x2301, 0x6008);
    EXPECT_EQ(pic.address, 0x6008u); // its low bits are kept
}

TEST(DVMMessage, CreateAnswersNullForTypesWithoutAClass)
{
    // The type sits in bits 15:12. Types 5, 7 and 15 yield null, so callers of create must check
    // the result before using it.
    EXPECT_EQ(DVM::Message::create(0x5000, 0), nullptr);
    EXPECT_EQ(DVM::Message::create(0x7000, 0), nullptr);
    EXPECT_EQ(DVM::Message::create(0xF001, 0x1234), nullptr);
    // For a sync, neither the extra low bit nor the second word has any effect on the text.
    std::unique_ptr<DVM::Message> sync(DVM::Message::create(0xC001, 0xFFFF));
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(text(*sync), "sync");
}

TEST(DVMMessage, PhysicalAddressInvalidationRecord)
{
    // The record distinguishes three kinds: 0 for a message without physical address data, 1 for a
    // given address, 2 for everything.
    EXPECT_EQ(DVM::TLBInvalidate().paInvalidation().kind, 0u);
    EXPECT_EQ(DVM::TLBInvalidate::allByPhysicalAddress().paInvalidation().kind, 2u);
    const DVM::TLBInvalidate byAddress(0x80000000, 0x1B, true);
    // The size code is cut to four bits, 0x1B to 0xB, and placed at bit 44. The low value 3
    // combines the two flag bits that the validity rows set as 2 and 3.
    EXPECT_EQ(byAddress.paControl, (uint64_t(0xB) << 44) | 3);
    const DVM::TLBInvalidate::PAInvalidation record = byAddress.paInvalidation();
    EXPECT_EQ(record.kind, 1u);
    EXPECT_TRUE(record.leaf);
    EXPECT_EQ(record.sizeCode, 0xBu);
    EXPECT_EQ(record.address, 0x80000000u);
    EXPECT_TRUE(byAddress.isValid());
}

TEST(DVMMessage, PhysicalCacheInvalidationSpaceCodes)
{
    // Indexed by space code. Without an address, codes 0, 1 and 4 all mean both secure and
    // non-secure; with one, 0 is secure while 1 and 4 are non-secure. The choice of constructor
    // alone decides addressValid.
    const Security whole[] = {Security::SecureAndNonSecure, Security::SecureAndNonSecure, Security::Root,
                              Security::Realm, Security::SecureAndNonSecure};
    const Security byAddress[] = {Security::Secure, Security::NonSecure, Security::Root, Security::Realm,
                                  Security::NonSecure};
    for (uint32_t code = 0; code < 5; ++code) {
        EXPECT_EQ(DVM::PhysicalInstructionCacheInvalidate(code).security, whole[code]) << code;
        EXPECT_FALSE(DVM::PhysicalInstructionCacheInvalidate(code).addressValid);
        EXPECT_EQ(DVM::PhysicalInstructionCacheInvalidate(code, 0x10).security, byAddress[code]) << code;
        EXPECT_TRUE(DVM::PhysicalInstructionCacheInvalidate(code, 0x10).addressValid);
    }
}

// A message and whether its combination of fields is allowed. rule is the label shown when the row
// fails.
struct ValidityRow {
    const char* rule;
    Maker make;
    bool valid;
};

// Builds a Maker that starts from the base message and then lets set adjust it. M has to be named
// at the call, since it cannot be deduced from a lambda passed as std::function.
template <class M>
Maker with(M* (*base)(Level, Security), Level level, Security security, std::function<void(M&)> set)
{
    // Captured by value, because the Maker sits in a table and runs long after these parameters
    // are gone. No message exists until then.
    return [=] {
        M* m = base(level, security);
        set(*m);
        return m;
    };
}

typedef DVM::TLBInvalidate T;
typedef DVM::VirtualInstructionCacheInvalidate V;
typedef DVM::PhysicalInstructionCacheInvalidate P;
// The top bit of paControl. Having it set makes an otherwise valid guest message invalid, in the
// secure and the non-secure rows alike.
const uint64_t flag63 = uint64_t(1) << 63;

const ValidityRow validityRows[] = {
    {"tlb hyp+guest: s+ns with the pa flag", with<T>(tlb, Level::HypAndGuest, Security::SecureAndNonSecure,
                                                     [](T& m) { m.paControl = 2; }), true},
    {"tlb hyp+guest: other security", with<T>(tlb, Level::HypAndGuest, Security::Secure,
                                              [](T& m) { m.paControl = 2; }), false},
    {"tlb guest s stage 2: with address", with<T>(tlb, Level::Guest, Security::Secure, [](T& m) {
         // Stage 2 at guest level needs an address. The next row shows that the physical address
         // flags (paControl 3) satisfy this too.
         m.stage2 = m.addressValid = true;
     }), true},
    {"tlb guest realm stage 2: with pa address flag", with<T>(tlb, Level::Guest, Security::Realm, [](T& m) {
         m.stage2 = true;
         m.paControl = 3;
     }), true},
    {"tlb guest s stage 2: no address", with<T>(tlb, Level::Guest, Security::Secure, [](T& m) { m.stage2 = true; }),
     false},
    {"tlb guest s: bit 63 clear", with<T>(tlb, Level::Guest, Security::Secure, [](T&) {}), true},
    {"tlb guest s: bit 63 set", with<T>(tlb, Level::Guest, Security::Secure, [](T& m) { m.paControl = flag63; }),
     false},
    {"tlb guest ns stage 2: no address", with<T>(tlb, Level::Guest, Security::NonSecure, [](T& m) {
         m.stage2 = m.vmidValid = true;
     }), false},
    {"tlb guest ns: bit 63 set", with<T>(tlb, Level::Guest, Security::NonSecure, [](T& m) {
         m.vmidValid = true;
         m.paControl = flag63;
     }), false},
    {"tlb guest ns: vmid", with<T>(tlb, Level::Guest, Security::NonSecure, [](T& m) {
         // With a vmid, stage 1 and asid may be added. Without one, a non-secure guest message is
         // valid when nothing else is set, but not with an asid.
         m.vmidValid = m.stage1 = m.asidValid = true;
     }), true},
    {"tlb guest ns: no vmid, asid", with<T>(tlb, Level::Guest, Security::NonSecure, [](T& m) { m.asidValid = true; }),
     false},
    {"tlb guest ns: no vmid, nothing else", with<T>(tlb, Level::Guest, Security::NonSecure, [](T&) {}), true},
    {"tlb guest: other security", with<T>(tlb, Level::Guest, Security::Root, [](T&) {}), false},
    {"tlb hyp: realm without vmid", with<T>(tlb, Level::Hyp, Security::Realm, [](T&) {}), true},
    {"tlb hyp: ns with vmid", with<T>(tlb, Level::Hyp, Security::NonSecure, [](T& m) { m.vmidValid = true; }),
     false},
    {"tlb hyp: s+ns", with<T>(tlb, Level::Hyp, Security::SecureAndNonSecure, [](T&) {}), false},
    {"tlb monitor: s", with<T>(tlb, Level::Monitor, Security::Secure, [](T&) {}), true},
    {"tlb monitor: ns", with<T>(tlb, Level::Monitor, Security::NonSecure, [](T&) {}), false},
    {"tlb reserved level", with<T>(tlb, Level::Reserved, Security::Secure, [](T&) {}), false},
    {"pic with address: root", [] { return new P(2, 0x100); }, true},
    {"pic with address: s+ns", [] {
         P* m = new P(0, 0x100);
         // Set afterwards, because the constructor that takes an address does not yield s+ns for
         // any of the codes 0 to 4.
         m->security = Security::SecureAndNonSecure;
         return m;
     }, false},
    {"pic without address: s+ns", [] { return new P(0); }, true},
    {"pic without address: reserved", [] {
         P* m = new P(0);
         m->security = Security::Reserved;
         return m;
     }, false},
    {"vic hyp+guest ns: nothing set", with<V>(vic, Level::HypAndGuest, Security::NonSecure, [](V&) {}), true},
    {"vic hyp+guest s+ns: asid", with<V>(vic, Level::HypAndGuest, Security::SecureAndNonSecure,
                                         [](V& m) { m.asidValid = true; }), false},
    {"vic hyp+guest: s", with<V>(vic, Level::HypAndGuest, Security::Secure, [](V&) {}), false},
    {"vic guest s: asid and address", with<V>(vic, Level::Guest, Security::Secure, [](V& m) {
         // For a secure guest, asid plus address is valid, and adding a vmid makes it invalid. For
         // a non-secure guest the vmid is allowed, but an asid then also needs an address.
         m.asidValid = m.addressValid = true;
     }), true},
    {"vic guest s: with vmid", with<V>(vic, Level::Guest, Security::Secure, [](V& m) {
         m.vmidValid = m.asidValid = m.addressValid = true;
     }), false},
    {"vic guest ns: vmid alone", with<V>(vic, Level::Guest, Security::NonSecure, [](V& m) { m.vmidValid = true; }),
     true},
    {"vic guest ns: asid without address", with<V>(vic, Level::Guest, Security::NonSecure, [](V& m) {
         m.vmidValid = m.asidValid = true;
     }), false},
    {"vic hyp ns: address", with<V>(vic, Level::Hyp, Security::NonSecure, [](V& m) { m.addressValid = true; }), true},
    {"vic hyp ns: vmid", with<V>(vic, Level::Hyp, Security::NonSecure, [](V& m) {
         m.addressValid = m.vmidValid = true;
     }), false},
    {"vic monitor: s+ns", with<V>(vic, Level::Monitor, Security::SecureAndNonSecure, [](V&) {}), true},
    {"vic monitor: realm", with<V>(vic, Level::Monitor, Security::Realm, [](V&) {}), false},
    {"bp always valid", [] { return new DVM::BranchPredictorInvalidate(); }, true},
};

// Finds the concrete class by trying one cast after another; a failed pointer cast gives null and
// moves on. Sync and Hint are not among them and would come out as false, so the test checks those
// two directly. A new message class in validityRows needs a branch here.
bool isValid(const DVM::Message& message)
{
    if (auto* m = dynamic_cast<const T*>(&message))
        return m->isValid();
    if (auto* m = dynamic_cast<const V*>(&message))
        return m->isValid();
    if (auto* m = dynamic_cast<const P*>(&message))
        return m->isValid();
    if (auto* m = dynamic_cast<const DVM::BranchPredictorInvalidate*>(&message))
        return m->isValid();
    return false;
}

TEST(DVMMessage, ValidityRulesAndTheErrorPrefix)
{
    EXPECT_TRUE(DVM::Sync().isValid());
    EXPECT_TRUE(DVM::Hint().isValid());
    for (const ValidityRow& row : validityRows) {
        SCOPED_TRACE(row.rule);
        std::unique_ptr<DVM::Message> message(row.make());
        EXPECT_EQ(isValid(*message), row.valid);
        // Checks both directions: the prefix must be there for an invalid message and absent for a
        // valid one.
        EXPECT_EQ(text(*message).compare(0, 6, "ERROR-") == 0, !row.valid) << text(*message);
    }
}

TEST(DVMMessage, PrintersKeepTheStreamSettings)
{
    DVM::TLBInvalidate message;
    message.level = Level::Guest;
    message.security = Security::NonSecure;
    message.vmidValid = true;
    message.vmid = 12;
    std::ostringstream out;
    // Settings that would spoil the text if the printers used them: the vmid 12 would print as c,
    // and the pending width of 7 would pad the first piece. The width must also survive print, so
    // the first 255 comes out as ff followed by five stars. That output uses it up, and the second
    // 255 is a bare ff, still in hex after printArcId wrote 31 in decimal.
    out << std::hex << std::setfill('*') << std::left;
    out.width(7);
    message.print(out);
    out << 255;
    DVM::printArcId(out, 31);
    out << 255 << "|" << DVM::error_response_ok << DVM::error_response_refused
        << static_cast<DVM::error_response_t>(1) << DVM::MessageType::Simulator;
    EXPECT_EQ(out.str(), "tlbinv-guest-ns-vmid:12-innerff*****id:31ff|okerror<unknown>simulator");
}

TEST(DVMMessage, LevelWireCodes)
{
    EXPECT_EQ(DVM::levelToWire(Level::Monitor), 1u);
    EXPECT_EQ(DVM::levelToWire(Level::Hyp), 3u);
    Level level = Level::Guest;
    EXPECT_TRUE(DVM::levelFromWire(1, level));
    EXPECT_EQ(level, Level::Monitor);
    // A code past the two-bit field is refused, and the output argument keeps what it held, here
    // Monitor from the call before.
    EXPECT_FALSE(DVM::levelFromWire(4, level));
    EXPECT_EQ(level, Level::Monitor);
}

} // namespace
