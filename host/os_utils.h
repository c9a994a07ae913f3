#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>

namespace zv {

// Portable protection codes of the virtual-memory functions.
enum : unsigned {
    PROT_CODE_READ = 1,
    PROT_CODE_READ_WRITE = 2,
    PROT_CODE_EXECUTE = 3,
    PROT_CODE_EXECUTE_READ = 4,
    PROT_CODE_EXECUTE_READ_WRITE = 5,
    // any other value: no access
};

// Fresh zero-filled pages of `size` bytes with protection `protection`, or
// null. The allocation records its own size, so any module may free it.
void* virtualAlloc(size_t size, unsigned protection);
// Changes the protection of pages inside an allocation; true on success.
bool virtualProtect(void* address, size_t size, unsigned protection);
// Releases the whole allocation that starts at `address`; true on success.
bool virtualFree(void* address);

size_t pageSize();
// `size` raised to the next multiple of the page size.
size_t pageMultiple(size_t size);
uint64_t physicalMemory();
// The calling thread's last system error code.
uint32_t lastError();
uint64_t processId();

// True when `stream` writes through standard output's buffer and descriptor 1
// is a terminal, or through standard error's and descriptor 2 is one.
bool isTerminalOutput(const std::ostream& stream);
bool isTerminalFile(FILE* file);
// Sleeps in whole milliseconds, a remainder counting as one more; answers 0.
int sleepMicroseconds(uint64_t microseconds);

} // namespace zv
