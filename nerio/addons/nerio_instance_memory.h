// The memory add-on of a Nerio instance: memory spaces with their static
// description, peek and poke access, sideband information and address
// translation, each handed to delegates of the component. Requests select
// a space by its position in the list. Entry references stay valid only
// until the next addition.
#pragma once

#include "nerio/addons/address_translation_entry.h"
#include "nerio/addons/memory_space_entry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceMemory {
public:
    // Attaches to a non-null instance.
    explicit NerioInstanceMemory(NerioInstance* instance);
    virtual ~NerioInstanceMemory();
    NerioInstanceMemory(const NerioInstanceMemory&) = delete;
    NerioInstanceMemory& operator=(const NerioInstanceMemory&) = delete;

    // Stores the instance and registers the memory functions; a second
    // attachment to the same instance raises the decoder's error.
    void attachTo(NerioInstance* instance);

    // A space with the current default delegates; spaceId is its position.
    MemorySpaceEntry& addMemorySpace(const std::string& name);
    // The space ids are not checked.
    AddressTranslationEntry& addAddressTranslation(uint64_t inSpaceId, uint64_t outSpaceId,
                                                   const std::string& description);
    // A default-constructed delegate stands for the built-in one, which
    // answers an empty map.
    void setDefaultSidebandDelegate(const MemorySidebandDelegate& delegate);
    const MemorySidebandDelegate& getDefaultSidebandDelegate() const { return defaultSidebandDelegate; }

    size_t getNumberOfSpaces() const { return spaces.size(); }
    std::vector<MemorySpaceEntry>& getSpaces() { return spaces; }
    std::vector<AddressTranslationEntry>& getTranslations() { return translations; }
    NerioInstance* getInstance() const { return instance; }

    // Copied into the spaces and translations added afterwards.
    MemoryReadDelegate defaultReadDelegate;
    MemoryWriteDelegate defaultWriteDelegate;
    MemoryTranslateDelegate defaultTranslateDelegate;

    // The most bytes one access may span.
    static constexpr uint64_t kMaxAccessBytes = 0x80000000ull;

private:
    void memory_getMemorySpaces(NerioReceivedRequest& request);
    void memory_read(NerioReceivedRequest& request);
    void memory_write(NerioReceivedRequest& request);
    void memory_translateAddress(NerioReceivedRequest& request);
    void memory_getUsefulAddressTranslations(NerioReceivedRequest& request);
    void memory_getSidebandInfo(NerioReceivedRequest& request);

    // Raises E_unknown_memory_space_id.
    MemorySpaceEntry& spaceOf(uint64_t spaceId);
    NerioErrorCode builtInSideband(const MemorySpaceInfo&, uint64_t, const MemoryAttributes&,
                                   const std::vector<std::string>&, MemoryAttributes&);

    NerioInstance* instance = nullptr;
    std::vector<MemorySpaceEntry> spaces;
    std::vector<AddressTranslationEntry> translations;
    MemorySidebandDelegate defaultSidebandDelegate;
};

} // namespace r0main
} // namespace nerio
