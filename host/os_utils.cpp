#include "host/os_utils.h"

#include "host/memory_probe.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>

namespace zv {

namespace {

int toProt(unsigned code)
{
    switch (code) {
    case PROT_CODE_READ: return PROT_READ;
    case PROT_CODE_READ_WRITE: return PROT_READ | PROT_WRITE;
    case PROT_CODE_EXECUTE: return PROT_EXEC;
    case PROT_CODE_EXECUTE_READ: return PROT_EXEC | PROT_READ;
    case PROT_CODE_EXECUTE_READ_WRITE: return PROT_EXEC | PROT_READ | PROT_WRITE;
    default: return PROT_NONE;
    }
}

// Each allocation is preceded by one read-write page that holds the length
// of the whole mapping; munmap needs it and the freeing module may not be
// the allocating one.
struct AllocationHeader {
    uint64_t mappingSize;
    uint64_t magic;
};
constexpr uint64_t allocationMagic = 0x7a7656416c6c6f63ull;

} // namespace

void* virtualAlloc(size_t size, unsigned protection)
{
    if (size == 0)
        return nullptr;
    const size_t page = pageSize();
    const size_t body = pageMultiple(size);
    if (body < size || body + page < body)
        return nullptr;
    const size_t total = body + page;
    void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    auto* header = static_cast<AllocationHeader*>(base);
    header->mappingSize = total;
    header->magic = allocationMagic;
    char* user = static_cast<char*>(base) + page;
    const int prot = toProt(protection);
    if (prot != (PROT_READ | PROT_WRITE) && mprotect(user, body, prot) != 0) {
        munmap(base, total);
        return nullptr;
    }
    return user;
}

bool virtualProtect(void* address, size_t size, unsigned protection)
{
    if (address == nullptr)
        return false;
    return mprotect(address, pageMultiple(size), toProt(protection)) == 0;
}

bool virtualFree(void* address)
{
    if (address == nullptr || reinterpret_cast<uintptr_t>(address) % pageSize() != 0)
        return false;
    auto* header = reinterpret_cast<AllocationHeader*>(static_cast<char*>(address) - pageSize());
    // Probe first: an address that did not come from virtualAlloc may have no
    // mapped page in front of it.
    AllocationHeader copy;
    if (!copyFromOwnMemory(&copy, header, sizeof copy) || copy.magic != allocationMagic)
        return false;
    header->magic = 0;
    return munmap(header, header->mappingSize) == 0;
}

size_t pageSize()
{
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

size_t pageMultiple(size_t size)
{
    const size_t page = pageSize();
    return (size + page - 1) / page * page;
}

uint64_t physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    return pages > 0 ? uint64_t(pages) * pageSize() : 0;
}

uint32_t lastError()
{
    return static_cast<uint32_t>(errno);
}

uint64_t processId()
{
    return static_cast<uint64_t>(getpid());
}

bool isTerminalOutput(const std::ostream& stream)
{
    const std::streambuf* buf = stream.rdbuf();
    if (buf != nullptr && buf == std::cout.rdbuf())
        return isatty(1) != 0;
    if (buf != nullptr && buf == std::cerr.rdbuf())
        return isatty(2) != 0;
    return false;
}

bool isTerminalFile(FILE* file)
{
    return file != nullptr && isatty(fileno(file)) != 0;
}

int sleepMicroseconds(uint64_t microseconds)
{
    const uint64_t ms = microseconds / 1000 + (microseconds % 1000 != 0 ? 1 : 0);
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    return 0;
}

} // namespace zv
