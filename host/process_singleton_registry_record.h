#pragma once

#include "host/critical_section.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// The record of the per-process singleton registry. Every module of the
// process reads and writes it directly, so they must all agree on this
// layout; size, version and tag identify it.

constexpr uint64_t PROCESS_SINGLETON_REGISTRY_SIZE = 104;
constexpr uint32_t PROCESS_SINGLETON_REGISTRY_VERSION = 1;
constexpr uint32_t PROCESS_SINGLETON_REGISTRY_TAG = 1929;

struct ProcessSingletonRegistry {
    struct Entry {
        void* object;        // never constructed, copied or freed by the registry
        const void* ownerTag; // identifies the module that registered it
        uint64_t references;
    };

    uint64_t size;
    uint32_t version;
    uint32_t tag;
    // 1 for the creating module, 1 per attach, 1 per live entry, 1 per
    // operation in progress.
    uint64_t references;
    uint8_t released; // set by the first exit-time detach
    std::unordered_map<std::string, Entry> entries;
    CriticalSectionHolder lock;
    uint64_t reserved; // keeps the record at its published size
};

static_assert(sizeof(ProcessSingletonRegistry) == PROCESS_SINGLETON_REGISTRY_SIZE,
              "registry record layout");
