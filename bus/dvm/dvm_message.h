#pragma once
// A DVM maintenance message: the common base of the six message classes,
// their enumerations with the texts diagnostics print, the factory that
// decodes a word pair and the arc-identifier text of the routing traces.
//
// The word form is a pair of 64-bit words: W0[14:12] holds the type code,
// W0[0] says that W1 carries an address; unlisted bits are zero.

#include "bus/dvm/error_response.h"

#include <cstdint>
#include <iosfwd>

namespace DVM {

enum class MessageType : uint32_t {
    TLBInvalidate = 0,
    BranchPredictorInvalidate = 1,
    PhysicalInstructionCacheInvalidate = 2,
    VirtualInstructionCacheInvalidate = 3,
    Sync = 4,
    Hint = 6,
    Simulator = 10000, // the simulator's own messages: no class, no word form
};

enum class Level : uint32_t { HypAndGuest = 0, Reserved = 1, Guest = 2, Hyp = 3, Monitor = 4 };
enum class Security : uint32_t { SecureAndNonSecure = 0, Reserved = 1, Secure = 2, NonSecure = 3, Realm = 4, Root = 5 };
enum class Shareability : uint32_t { Inner = 0, Outer = 1 };

// Values outside the tables print "<unknown>".
std::ostream& operator<<(std::ostream& out, MessageType type);
std::ostream& operator<<(std::ostream& out, Level level);
std::ostream& operator<<(std::ostream& out, Security security);
std::ostream& operator<<(std::ostream& out, Shareability shareability);

// The 2-bit level code of a TLB invalidation: monitor goes out as 1.
uint32_t levelToWire(Level level);
// False, and the level unchanged, for a code outside 0 to 3.
bool levelFromWire(uint32_t code, Level& level);

// "id:" and the identifier in decimal; the stream's settings are kept.
void printArcId(std::ostream& out, uint32_t arcId);

class Message {
public:
    explicit Message(uint32_t messageType) : type(messageType) {}
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;
    virtual ~Message() = default;

    // The one-line text, without a line end.
    virtual std::ostream& print(std::ostream& out) const = 0;
    // Answers W0 and stores W1.
    virtual uint64_t encode(uint64_t& second) const = 0;
    // The class was chosen from W0[14:12] by the caller; not checked here.
    virtual void decode(uint64_t first, uint64_t second) = 0;

    // A new message of the class W0[14:12] names, decoded from the pair
    // (the caller owns it); null for the codes without a class (5 and 7).
    static Message* create(uint64_t first, uint64_t second);

    uint32_t type;
    Shareability shareability = Shareability::Inner; // not carried by the word form

protected:
    // "-" and the shareability text unless it is inner.
    void printShareabilitySuffix(std::ostream& out) const;
};

inline std::ostream& operator<<(std::ostream& out, const Message& message) { return message.print(out); }

} // namespace DVM
