// The FastRAM store's configuration: the file reader and the operations
// its lines call. Every message goes to standard output unless it is an
// error, which goes to standard error.

#include "bus/master/fast_ram_bus_master.h"
#include "bus/slave/fast_ram_config.h"
#include "host/bounded_text_reader.h"
#include "host/named_file_open.h"
#include "host/out_of_memory.h"
#include "host/process_singleton_pointer.h"
#include "host/text_utils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

namespace FastRAM {

namespace {

// Of a file's bad lines the first few dozen are reported, and then how
// many more there were: a file that is no configuration must not flood
// standard error. Set while a line past that number is applied.
constexpr unsigned long long reportedBadLines = 32;
bool badLinesUnreported = false;

// Buffers of 255 characters: a longer line goes on as further lines, each
// with a code of its own.
constexpr size_t lineBuffer = 255;

// A configuration that marks every slab of the address space a line each
// holds some 600 KiB: a file past this bound is no configuration (perhaps
// one that never ends), and none of its lines is applied.
constexpr size_t configurationLimit = 1u << 20;

void configurationError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void configurationError(const char* format, ...)
{
    // Covers the messages of setRange, addAlias and addMasterId as well as those of applyLine,
    // since they all report through here.
    if (badLinesUnreported)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void storageError(const char* text) { configurationError("FastRAM: ERROR in Storage - %s\n", text); }

std::string echoed(const std::string& text) { return zv::echoText(text); }

// A file that cannot be opened or read ends the process, saying why.
[[noreturn]] void couldNotOpen(const char* fileName, const std::string& reason)
{
    std::fprintf(stderr, "FastRAM: ERROR - Could not open '%s': %s\n", echoed(fileName).c_str(), reason.c_str());
    ProcessSingleton::exitProcess(1);
}

// The two halves let an address print as 0x08_80000000 for 0x880000000.
unsigned long long upper(uint64_t value) { return static_cast<unsigned long long>(value >> 32); }
unsigned long long lower(uint64_t value) { return static_cast<unsigned long long>(value & 0xFFFFFFFFu); }

} // namespace

void BusMaster::configure(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0') {
        std::fprintf(stderr, "FastRAM: ERROR - Configuration file name should not be empty.\n");
        ProcessSingleton::exitProcess(1);
    }
    readConfiguration(fileName);
}

void BusMaster::readConfiguration(const char* fileName)
{
    std::string reason;
    std::FILE* file = zv::openNamedStream(fileName, "r", reason);
    if (file == nullptr)
        couldNotOpen(fileName, reason);
    // Recorded only once the file is open; the lambda gives the environment variable as the source
    // of the name.
    configurationUse_ = zv::NamedFileUse(fileName, zv::NamedFileRole::Input, [] {
        return std::string("environment variable '") + FastRAMConfig::variableName + "'";
    });
    // Running out of memory while reading ends the process with a message naming the file, instead
    // of letting the exception leave the store's constructor.
    try {
        readLines(fileName, file);
    } catch (const std::bad_alloc&) {
        zv::exitOutOfMemory("the FastRAM configuration '" + echoed(fileName) + "'");
    }
}

void BusMaster::readLines(const char* fileName, std::FILE* file)
{
    zv::BoundedTextReader reader(file, configurationLimit);
    // The whole file first: one that passes the bound applies no line, so
    // a source that never ends prints none of the lines' messages.
    zv::BoundedTextReader::Status status = reader.readAhead();
    // TooLong stands for two cases. Only the whole text passing its bound stops here; a single
    // overlong line goes on to the loop, which applies the lines before it and then ends with
    // TooLong again.
    if (status == zv::BoundedTextReader::Status::TooLong && reader.textTooLong()) {
        std::fclose(file);
        std::fprintf(stderr,
                     "FastRAM: ERROR - '%s' is larger than %zu KiB, more than any configuration holds\n"
                     "FastRAM: ERROR - exit because of configuration failure in '%s'\n",
                     echoed(fileName).c_str(), configurationLimit >> 10, echoed(fileName).c_str());
        ProcessSingleton::exitProcess(1);
    }
    std::string text;
    unsigned long long lineNumber = 0;
    unsigned long long badLines = 0;
    while ((status = reader.readLine(text)) == zv::BoundedTextReader::Status::Text) {
        if (reader.lineHadBreak())
            text += '\n';
        // Cuts the text into pieces of at most 255 characters, its line break included. A line of
        // 600 characters and a break makes pieces of 255, 255 and 91, counted as three lines, so
        // the reported numbers can run ahead of an editor's.
        for (size_t at = 0; at < text.size(); at += lineBuffer) {
            ++lineNumber;
            // Set before the line is applied, so the first 32 bad lines are reported and the 33rd
            // is the first to stay silent.
            badLinesUnreported = badLines >= reportedBadLines;
            if (!applyLine(lineNumber, text.substr(at, lineBuffer).c_str()))
                ++badLines;
        }
    }
    // Cleared again because setRange and addAlias can also be called outside the reader, where
    // their errors must be seen.
    badLinesUnreported = false;
    std::fclose(file);
    // A folder opens but reads nothing (EISDIR), and a read can fail part
    // way: either is a file that could not be read, never an empty or a
    // shorter configuration.
    if (status == zv::BoundedTextReader::Status::Failed)
        couldNotOpen(fileName, reader.reason());
    // Longer than any configuration line: no configuration, perhaps a file
    // that never ends. Reading stops here.
    const bool tooLong = status == zv::BoundedTextReader::Status::TooLong;
    if (tooLong)
        std::fprintf(stderr, "FastRAM: ERROR - Line %llu, line too long (more than %zu characters)\n",
                     lineNumber + 1, zv::BoundedTextReader::lineLimit);
    else
        configured = 1;
    // With 40 bad lines this reports 8 more.
    if (badLines > reportedBadLines)
        std::fprintf(stderr, "FastRAM: ERROR - %llu more bad lines not reported\n", badLines - reportedBadLines);
    // Judged only after the last line, so that one run shows the errors of many lines. The good
    // lines have been applied by then, but the process ends before the store is used.
    if (badLines != 0 || tooLong) {
        std::fprintf(stderr, "FastRAM: ERROR - exit because of configuration failure in '%s'\n",
                     echoed(fileName).c_str());
        ProcessSingleton::exitProcess(1);
    }
}

// The first character selects the operation and the rest is its argument. Malformed arguments are
// reported here, while an operation that refuses its values has printed its own error, so its
// answer is just passed on. A blank line arrives as a lone line break, which is no known code, and
// counts as bad.
bool BusMaster::applyLine(unsigned long long lineNumber, const char* line)
{
    const char code = line[0];
    const char* const argument = line + 1;
    // The numbers start out defined and are used only when all were read.
    unsigned long long first = 0;
    unsigned long long second = 0;
    unsigned long long third = 0;
    bool wellFormed = true;
    bool accepted = true;
    switch (code) {
    case '#':
        break;
    case '+':
    case '-':
        // Both numbers are hexadecimal, with or without 0x, and text after them is ignored. "+
        // 80000000 40000000" marks 1 GiB from 2 GiB up, which is slabs 32 to 47.
        wellFormed = std::sscanf(argument, " %llx %llx", &first, &second) == 2;
        if (wellFormed)
            accepted = setRange(first, second, code == '+');
        break;
    case '=':
        // Two bases and one size: "= 0 80000000 4000000" makes slab 0 and slab 32 share storage.
        wellFormed = std::sscanf(argument, " %llx %llx %llx", &first, &second, &third) == 3;
        if (wellFormed)
            accepted = addAlias(first, second, third);
        break;
    case 'A':
        std::printf("FastRAM: WARNING - option 'A' is now deprecated and will be removed in the next release.\n");
        setAllocateMemory(true);
        break;
    case 'D':
        setAllocateMemory(false);
        break;
    case 'M': {
        // Large enough for any token: a piece has at most 255 characters and the code takes one of
        // them, which leaves 254 and the NUL.
        char token[256] = {};
        const char* const delimiters = " \t\r\n";
        const char* start = argument + std::strspn(argument, delimiters);
        const size_t length = std::strcspn(start, delimiters);
        wellFormed = length != 0;
        if (!wellFormed)
            break;
        std::memcpy(token, start, length);
        if (trace) {
            if (std::strcmp(token, "ALL") == 0)
                std::printf("FastRAM: Enable ALL masters\n");
            else
                std::printf("FastRAM: Enable masters with an id containing '%s'\n", echoed(token).c_str());
        }
        // Only the first word is stored; further ids need M lines of their own.
        accepted = addMasterId(token);
        break;
    }
    case 'Q':
        setTrace(false);
        break;
    case 'T':
        // Takes effect at once, so the lines above a T are applied without trace messages.
        setTrace(true);
        break;
    case 'S':
        setSingleThreaded();
        break;
    case 'g':
        warnGlobalMonitor();
        break;
    default:
        configurationError("FastRAM: ERROR - Line %llu, Unrecognised code '%s'\n", lineNumber,
                           echoed(std::string(1, code)).c_str());
        return false;
    }
    if (!wellFormed) {
        configurationError("FastRAM: ERROR - Line %llu, Missing or malformed arguments for code '%c'\n",
                           lineNumber, code);
        return false;
    }
    return accepted;
}

// Later calls override earlier ones, so a '-' line can cut a hole into a range added before it.
// Unmarking only makes isFastRAM refuse the addresses; slabs already made stay in the table.
bool BusMaster::setRange(uint64_t base, uint64_t size, bool add)
{
    // The mask is 0x3FFFFFF: base 0x84000000 passes and 0x81000000 is refused.
    if ((base & (slabSize - 1)) != 0) {
        storageError("range base must be aligned to slab size");
        return false;
    }
    if ((size & (slabSize - 1)) != 0) {
        storageError("range size must be aligned to slab size");
        return false;
    }
    if (size == 0) {
        storageError("range cannot be empty");
        return false;
    }
    // Has to come before the size check, whose subtraction would wrap for a base above the limit.
    if (base >= addressLimit) {
        storageError("range base outside of address space size");
        return false;
    }
    // Compared without the sum, which may wrap.
    if (size > addressLimit - base) {
        storageError("range size outside of address space size");
        return false;
    }
    // The last byte, not the end: base 0x80000000 with size 0x8000000 ends at 0x87FFFFFF, so the
    // loop marks slabs 32 and 33 and not 34.
    const uint64_t last = base + size - 1;
    const uint8_t flag = add ? 1 : 0;
    bool changed = false;
    lockStore();
    for (uint64_t index = base >> slabBits; index <= last >> slabBits; ++index) {
        // Remembers whether any flag really changed, so that repeating a range prints nothing.
        changed = changed || slabFlags[index] != flag;
        slabFlags[index] = flag;
    }
    unlockStore();
    if (storageTrace && changed)
        std::printf("FastRAM: %s range 0x%02llx_%08llx...%02llx_%08llx\n", add ? "Add" : "Remove", upper(base),
                    lower(base), upper(last), lower(last));
    return true;
}

bool BusMaster::addAlias(uint64_t base1, uint64_t base2, uint64_t size)
{
    if ((base1 & (slabSize - 1)) != 0 || (base2 & (slabSize - 1)) != 0) {
        storageError("aliased range bases must be aligned to slab size");
        return false;
    }
    if ((size & (slabSize - 1)) != 0) {
        storageError("aliased range size must be aligned to slab size");
        return false;
    }
    const uint64_t count = size >> slabBits;
    const uint64_t slab1 = base1 >> slabBits;
    const uint64_t slab2 = base2 >> slabBits;
    // Each base is compared first so that the subtraction cannot wrap. A base of exactly 2^40 gets
    // past only with a count of 0, which the check after this refuses.
    if (slab1 > slabCount || count > slabCount - slab1 || slab2 > slabCount || count > slabCount - slab2) {
        storageError("aliased range overflows address space size");
        return false;
    }
    // Sorted, so that naming the two bases in the other order gives the same entry.
    const uint64_t low = slab1 < slab2 ? slab1 : slab2;
    const uint64_t high = slab1 < slab2 ? slab2 : slab1;
    // The zero test comes first because low + count - 1 would wrap for low 0 and count 0. Touching
    // ranges are allowed: with low 0 and count 4, high 4 passes and high 3 is refused.
    if (count == 0 || low == high || low + count - 1 >= high) {
        storageError("aliased ranges cannot be empty, equal or overlapping");
        return false;
    }
    // An alias marks both its ranges as fast, so it needs no '+' lines. These calls must stay
    // ahead of lockStore: setRange takes the same mutex, which is not recursive.
    if (!setRange(base1, size, true) || !setRange(base2, size, true))
        return false;
    lockStore();
    // Entries fill from the front, so an identical alias is met before the first free entry and is
    // accepted without using a second one. The lock is needed because createSlab walks this table
    // under it.
    for (AliasRange& alias : aliases) {
        if (alias.lowSlab == low && alias.highSlab == high && alias.slabCount == count) {
            unlockStore();
            return true;
        }
        if (alias.slabCount != 0)
            continue;
        alias.lowSlab = low;
        alias.highSlab = high;
        alias.slabCount = count;
        if (storageTrace)
            std::printf("FastRAM: Alias range 0x%02llx_%08llx...%02llx_%08llx <=> 0x%02llx_%08llx...%02llx_%08llx\n",
                        upper(base1), lower(base1), upper(base1 + size - 1), lower(base1 + size - 1), upper(base2),
                        lower(base2), upper(base2 + size - 1), lower(base2 + size - 1));
        unlockStore();
        return true;
    }
    // Reached when all eight entries hold other aliases. The mutex is released before the message
    // is written.
    unlockStore();
    storageError("alias range table full");
    return false;
}

bool BusMaster::addMasterId(const char* id)
{
    if (masterIdCount >= masterIdLimit) {
        configurationError("FastRAM: ERROR - too many master ids\n");
        return false;
    }
    char* const entry = masterIds[masterIdCount];
    // Ids longer than 63 characters are cut, and then match by those 63. An empty id would match
    // every name, since strstr finds an empty string anywhere; applyLine refuses an M line without
    // a token.
    std::strncpy(entry, id, masterIdSize - 1);
    entry[masterIdSize - 1] = '\0';
    ++masterIdCount;
    return true;
}

// With no id stored, no master is enabled. Matching is by substring and case-sensitive: "cpu0"
// enables "top.cpu0" and also "cpu01". "ALL" counts as the wildcard only when it is the whole id.
bool BusMaster::isMasterEnabled(const char* name) const
{
    for (uint64_t i = 0; i < masterIdCount; ++i) {
        if (std::strcmp(masterIds[i], "ALL") == 0 || std::strstr(name, masterIds[i]) != nullptr)
            return true;
    }
    if (trace)
        std::printf("FastRAM: Disable master '%s'\n", name);
    return false;
}

void BusMaster::setTrace(bool on)
{
    const uint8_t value = on ? 1 : 0;
    // Repeating the current state prints nothing, neither the sizes nor the monitor configuration.
    if (trace == value)
        return;
    if (!on)
        std::printf("FastRAM: Trace disabled\n");
    trace = value;
    storageTrace = value;
    if (!on)
        return;
    if (!bannerPrinted) {
        std::printf("FastRAM: CONSTRUCTED\n");
        // The 40 is written out here and has to follow addressLimit if that changes.
        std::printf("FastRAM: Address space size = %zu bits\n", size_t(40));
        std::printf("FastRAM: Slab size          = %zu Mb\n", size_t(slabSize >> 20));
        std::printf("FastRAM: Page size          = %zu kb\n", size_t(1) << (pageBits - 10));
        bannerPrinted = 1;
    }
    std::printf("FastRAM: Singleton size     = %zu kb\n", sizeof(BusMaster) / 1024);
    std::printf("FastRAM: Default GlobalMonitor configuration...\n");
    // Empties the stdio buffer before std::cout writes, so the lines keep their order even where
    // the two streams are not synchronised.
    std::fflush(stdout);
    globalMonitor.config.print(std::cout, "FastRAM:   GlobalMonitor.");
    std::cout.flush();
}

// Applies to slabs made from now on. Existing ones keep their memory, and freeSlab goes by their
// ownership bit, not by this mode.
void BusMaster::setAllocateMemory(bool on)
{
    allocateMemory = on ? 1 : 0;
    if (storageTrace)
        std::printf("FastRAM: %s\n", on ? "Allocate RAM" : "Use platform DMI");
}

// To be called before other threads use the store: lockStore and unlockStore each test
// multiThreaded, so a change between the two would leave the mutex locked. The monitor's locking
// is switched off with it, and no configuration code turns either back on.
void BusMaster::setSingleThreaded()
{
    if (trace)
        std::printf("FastRAM: Configured for single-threaded use only\n");
    multiThreaded = 0;
    globalMonitor.locking = 0;
}

// Only prints: a 'g' line changes no monitor setting, and its arguments are not read.
void BusMaster::warnGlobalMonitor()
{
    std::printf("FastRAM: WARNING: Global monitor configuration may not match IP being modelled.\n");
}

} // namespace FastRAM
