// The FastRAM configuration file: what each kind of line prints (standard
// output and error, exactly), what it leaves in the store, and the exit
// code of a failed file. Each file is read in a process of its own.

#include "bus/master/bus_master_impl.h"
#include "bus/master/fast_ram_bus_master.h"
#include "bus/slave/fast_ram_config.h"
#include "host/process_singleton_pointer.h"
#include "tests/bus/master/child_process.h"
#include "tests/framework/fresh_process.h"
#include "tests/host/address_space_limit.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <climits>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using FastRAM::BusMaster;

std::string banner()
{
    return "FastRAM: CONSTRUCTED\n"
           "FastRAM: Address space size = 40 bits\n"
           "FastRAM: Slab size          = 64 Mb\n"
           "FastRAM: Page size          = 4 kb\n";
}

std::string settings()
{
    return "FastRAM: Singleton size     = " + std::to_string(sizeof(BusMaster) / 1024) +
           " kb\n"
           "FastRAM: Default GlobalMonitor configuration...\n"
           "FastRAM:   GlobalMonitor.number_of_monitors                             = 16\n"
           "FastRAM:   GlobalMonitor.log2_granule_size                              = 6\n"
           "FastRAM:   GlobalMonitor.match_secure_state                             = true\n"
           "FastRAM:   GlobalMonitor.match_access_width                             = false\n"
           "FastRAM:   GlobalMonitor.apply_access_width_criteria_to_non_excl_stores = true\n"
           "FastRAM:   GlobalMonitor.clear_on_stex_success                          = true\n"
           "FastRAM:   GlobalMonitor.clear_on_stex_address_mismatch                 = true\n"
           "FastRAM:   GlobalMonitor.clear_on_store_from_same_master                = false\n"
           "FastRAM:   GlobalMonitor.clear_on_atomic_from_same_master               = true\n";
}

const char* const storageError = "FastRAM: ERROR in Storage - ";

std::string failure(const std::string& path)
{
    return "FastRAM: ERROR - exit because of configuration failure in '" + path + "'\n";
}

std::string configFile(const std::string& text)
{
    const std::string path = hosttest::scratchPath("fastram.cfg");
    childtest::writeFile(path, text);
    return path;
}

// Reads the file into a fresh store in a child process.
childtest::Outcome readInChild(const std::string& text)
{
    const std::string path = configFile(text);
    childtest::Outcome outcome = childtest::runInChild([&path] {
        std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
        store->configure(path.c_str());
    });
    // The file name in the failure line reads as "@".
    for (size_t at; (at = outcome.err.find(path)) != std::string::npos;)
        outcome.err.replace(at, path.size(), "@");
    std::remove(path.c_str());
    return outcome;
}

struct FileCase {
    const char* name;
    std::string text;
    std::string out;
    std::string err;
    int exitCode;
};

std::string seventeenMasters()
{
    std::string text;
    for (int i = 0; i < 17; ++i)
        text += "M m" + std::to_string(i) + "\n";
    return text;
}

std::string nineAliases()
{
    std::string text;
    // Slab pairs (2k, 2k + 1) for k = 0 .. 8, each one slab long.
    for (int k = 0; k < 9; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "= 0x%llx 0x%llx 0x4000000\n", (unsigned long long)(2 * k) << 26,
                      (unsigned long long)(2 * k + 1) << 26);
        text += line;
    }
    return text;
}

// `count` lines with an unknown code, and what the first `reported` give.
std::string manyBadLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "?\n";
    return text;
}

std::string firstBadLines(int reported)
{
    std::string err;
    for (int i = 1; i <= reported; ++i)
        err += "FastRAM: ERROR - Line " + std::to_string(i) + ", Unrecognised code '?'\n";
    return err;
}

// Lines of 255 characters (a buffer each) filling exactly `size` bytes.
std::string commentsOf(std::size_t size)
{
    std::string text;
    const std::string line = "#" + std::string(253, 'x') + "\n";
    while (text.size() + line.size() <= size)
        text += line;
    if (text.size() < size)
        text += "#" + std::string(size - text.size() - 2, 'x') + "\n";
    return text;
}

std::string repeated(const std::string& line, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += line;
    return text;
}

const std::string pastTheBound =
    "FastRAM: ERROR - '@' is larger than 1024 KiB, more than any configuration holds\n";

const std::string rangeAdded = "FastRAM: Add range 0x00_04000000...00_07ffffff\n";
const std::string destructed = "FastRAM: DESTRUCT\n"; // the store goes with trace on
const std::string deprecatedA =
    "FastRAM: WARNING - option 'A' is now deprecated and will be removed in the next release.\n";

TEST(FastRAMConfiguration, EachFileGivesItsExactOutputAndExitCode)
{
    const FileCase cases[] = {
        {"comments only", "# a\n# b\n", "", "", 0},
        {"range without trace, twice", "+ 0x4000000 0x4000000\n+ 0x4000000 0x4000000\n", "", "", 0},
        {"range with trace, twice", "T\n+ 0x4000000 0x4000000\n+ 0x4000000 0x4000000\n",
         banner() + settings() + rangeAdded + destructed, "", 0},
        {"range removed", "T\n+ 0x4000000 0x4000000\n- 4000000 4000000\n",
         banner() + settings() + rangeAdded + "FastRAM: Remove range 0x00_04000000...00_07ffffff\n" + destructed, "", 0},
        {"misaligned base", "+ 0x1000 0x4000000\n# later lines are read\n", "",
         std::string(storageError) + "range base must be aligned to slab size\n" + failure("@"), 1},
        {"misaligned size", "+ 0 0x1000\n", "", std::string(storageError) + "range size must be aligned to slab size\n" + failure("@"), 1},
        {"empty range", "+ 0 0\n", "", std::string(storageError) + "range cannot be empty\n" + failure("@"), 1},
        {"base past the space", "+ 0x10000000000 0x4000000\n", "",
         std::string(storageError) + "range base outside of address space size\n" + failure("@"), 1},
        {"range past the space", "+ 0xFFFC000000 0x8000000\n", "",
         std::string(storageError) + "range size outside of address space size\n" + failure("@"), 1},
        {"huge size past the space", "+ 0x4000000 0xFFFFFFFFFC000000\n", "",
         std::string(storageError) + "range size outside of address space size\n" + failure("@"), 1},
        {"empty line and leading blank", "\n T\n# fine\n", "",
         "FastRAM: ERROR - Line 1, Unrecognised code '\\x0a'\nFastRAM: ERROR - Line 2, Unrecognised code ' '\n" +
             failure("@"),
         1},
        // Control characters are shown escaped, never written raw.
        {"a NUL and a control code", std::string("\0 T\n\x1a\n", 6), "",
         "FastRAM: ERROR - Line 1, Unrecognised code '\\x00'\nFastRAM: ERROR - Line 2, Unrecognised code '\\x1a'\n" +
             failure("@"),
         1},
        // Read in buffers of 255 characters: the line break of a line of 255
        // is a line of its own.
        {"a line of 255 characters", "#" + std::string(254, 'x') + "\n# later\n", "",
         "FastRAM: ERROR - Line 2, Unrecognised code '\\x0a'\n" + failure("@"), 1},
        {"a hundred bad lines", manyBadLines(100), "",
         firstBadLines(32) + "FastRAM: ERROR - 68 more bad lines not reported\n" + failure("@"), 1},
        {"thirty-two bad lines", manyBadLines(32), "", firstBadLines(32) + failure("@"), 1},
        // Longer than any configuration line: reading stops there.
        {"a line too long", "# fine\n" + std::string(65537, 'x') + "\n?\n", "",
         "FastRAM: ERROR - Line 2, line too long (more than 65536 characters)\n" + failure("@"), 1},
        // The whole file has a bound: past it no line is applied, so a file of
        // A lines prints none of their warnings.
        {"a file at the bound", commentsOf(1u << 20), "", "", 0},
        {"a file past the bound", repeated("A\n", (1u << 19) + 1), "", pastTheBound + failure("@"), 1},
        {"seventeen master ids", seventeenMasters(), "", "FastRAM: ERROR - too many master ids\n" + failure("@"), 1},
        {"alias accepted", "= 0 0x4000000 0x4000000\n", "", "", 0},
        {"alias equal", "= 0 0 0x4000000\n", "",
         std::string(storageError) + "aliased ranges cannot be empty, equal or overlapping\n" + failure("@"), 1},
        {"alias overlapping", "= 0 0x4000000 0x8000000\n", "",
         std::string(storageError) + "aliased ranges cannot be empty, equal or overlapping\n" + failure("@"), 1},
        {"alias empty", "= 0 0x4000000 0\n", "",
         std::string(storageError) + "aliased ranges cannot be empty, equal or overlapping\n" + failure("@"), 1},
        {"alias misaligned", "= 0x1000 0x4000000 0x4000000\n", "",
         std::string(storageError) + "aliased range bases must be aligned to slab size\n" + failure("@"), 1},
        {"alias past the space", "= 0 0xFFFC000000 0x8000000\n", "",
         std::string(storageError) + "aliased range overflows address space size\n" + failure("@"), 1},
        {"ninth alias", nineAliases(), "", std::string(storageError) + "alias range table full\n" + failure("@"), 1},
        {"trace twice", "T\nT\n", banner() + settings() + destructed, "", 0},
        {"trace, quiet, trace", "T\nQ\nT\n", banner() + settings() + "FastRAM: Trace disabled\n" + settings() + destructed, "", 0},
        {"quiet without trace", "Q\n", "", "", 0},
        {"A with trace off", "A\n", deprecatedA, "", 0},
        {"A and D with trace", "T\nA\nD\n",
         banner() + settings() + deprecatedA + "FastRAM: Allocate RAM\nFastRAM: Use platform DMI\n" + destructed, "", 0},
        {"masters with trace", "T\nM ALL\nM cpu\tx\n",
         banner() + settings() +
             "FastRAM: Enable ALL masters\nFastRAM: Enable masters with an id containing 'cpu'\n" + destructed,
         "", 0},
        {"single-threaded", "T\nS\n", banner() + settings() + "FastRAM: Configured for single-threaded use only\n" + destructed,
         "", 0},
        {"global monitor warning", "g\n",
         "FastRAM: WARNING: Global monitor configuration may not match IP being modelled.\n", "", 0},
        // Numbers missing or malformed, an M line without a token: each line
        // fails with its number.
        {"malformed lines", "+ 0x4000000\n= 0 zz 0x4000000\nM\n-\n+ 0x4000000 0x4000000\nM  \t\n", "",
         "FastRAM: ERROR - Line 1, Missing or malformed arguments for code '+'\n"
         "FastRAM: ERROR - Line 2, Missing or malformed arguments for code '='\n"
         "FastRAM: ERROR - Line 3, Missing or malformed arguments for code 'M'\n"
         "FastRAM: ERROR - Line 4, Missing or malformed arguments for code '-'\n"
         "FastRAM: ERROR - Line 6, Missing or malformed arguments for code 'M'\n" +
             failure("@"),
         1},
    };
    for (const FileCase& c : cases) {
        const childtest::Outcome outcome = readInChild(c.text);
        EXPECT_EQ(outcome.out, c.out) << c.name;
        EXPECT_EQ(outcome.err, c.err) << c.name;
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
    }
}

TEST(FastRAMConfiguration, MissingFileAndEmptyNameEndTheProcess)
{
    const std::string missing = hosttest::scratchPath("no-such-fastram.cfg");
    std::remove(missing.c_str());
    childtest::Outcome outcome = childtest::runInChild([&missing] {
        std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
        store->configure(missing.c_str());
    });
    EXPECT_EQ(outcome.err, "FastRAM: ERROR - Could not open '" + missing + "': No such file or directory\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.exitCode, 1);

    outcome = childtest::runInChild([] {
        std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
        store->configure("");
    });
    EXPECT_EQ(outcome.err, "FastRAM: ERROR - Configuration file name should not be empty.\n");
    EXPECT_EQ(outcome.exitCode, 1);
}

// /dev/zero never ends: under a memory cap, an alarm and a file-size limit
// for a flood, its first line ends the read at once.
TEST(FastRAMConfiguration, DevZeroEndsAtItsFirstLine)
{
    const childtest::Outcome outcome = childtest::runInChild([] {
        ::alarm(10);
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit written = {16u << 20, 16u << 20};
        if (::setrlimit(RLIMIT_FSIZE, &written) != 0 || !hosttest::limitAddressSpace(256u << 20))
            ::_exit(10);
        std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
        store->configure("/dev/zero");
    });
    EXPECT_EQ(outcome.err, "FastRAM: ERROR - Line 1, line too long (more than 65536 characters)\n" +
                               failure("/dev/zero"));
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.exitCode, 1);
}

// Sources of short lines that never end, /dev/urandom and a FIFO fed "A"
// lines for ever (as <(yes A) is): the bound ends the read before any line
// is applied, with nothing on standard output. Under a memory cap, an alarm
// and a file-size limit for a flood.
TEST(FastRAMConfiguration, EndlessShortLinesApplyNoLine)
{
    const std::string fifo = hosttest::scratchPath("fastram.fifo");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& source : {std::string("/dev/urandom"), fifo}) {
        SCOPED_TRACE(source);
        const childtest::Outcome outcome = childtest::runInChild([&source, &fifo] {
            ::alarm(10);
            std::signal(SIGXFSZ, SIG_IGN);
            std::signal(SIGPIPE, SIG_IGN);
            const struct rlimit written = {16u << 20, 16u << 20};
            if (::setrlimit(RLIMIT_FSIZE, &written) != 0 || !hosttest::limitAddressSpace(256u << 20))
                ::_exit(10);
            if (source == fifo)
                std::thread([&fifo] {
                    const int fd = ::open(fifo.c_str(), O_WRONLY);
                    const std::string lines = repeated("A\n", 2048);
                    while (::write(fd, lines.data(), lines.size()) > 0) {
                    }
                }).detach();
            std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
            store->configure(source.c_str());
        });
        std::string expected = pastTheBound + failure("@");
        for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
            expected.replace(at, 1, source);
        EXPECT_EQ(outcome.err, expected);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.exitCode, 1);
    }
    ::unlink(fifo.c_str());
}

// A read that runs out of memory ends the process with one line naming the
// file, exit code 1: the child caps its address space where it stands and
// takes what memory is left but a few KiB, so the reader's first buffer
// cannot be had while the line still can.
TEST(FastRAMConfiguration, ARunOutOfMemorySaysSoNamingTheFile)
{
    const std::string path = configFile(commentsOf(900u << 10));
    const childtest::Outcome outcome = childtest::runInChild([&path] {
        std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
        if (!hosttest::limitAddressSpace(0))
            ::_exit(10);
        hosttest::takeFreeMemoryBut(16u << 10);
        store->configure(path.c_str());
    });
    std::remove(path.c_str());
    EXPECT_EQ(outcome.err, "ERROR: out of memory reading the FastRAM configuration '" + path + "'\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.exitCode, 1);
}

// A name that cannot be opened ends the process saying why, whatever the
// reason: a missing file, a link loop, a name too long, a file the user
// may not read (as the other user when the tests run as root).
TEST(FastRAMConfiguration, NamesThatCannotBeOpenedSayWhy)
{
    const std::string loop = hosttest::scratchPath("fastram-loop.cfg");
    const std::string closed = hosttest::scratchPath("fastram-closed.cfg");
    ::unlink(loop.c_str());
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    childtest::writeFile(closed, "M cpu\n");
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    const struct {
        std::string path;
        const char* reason;
        bool asAnotherUser;
    } cases[] = {
        {hosttest::scratchPath("no-such-fastram.cfg"), "No such file or directory", false},
        {loop, "Too many levels of symbolic links", false},
        {"/" + std::string(PATH_MAX, 'n'), "File name too long", false},
        {closed, "Permission denied", ::geteuid() == 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const childtest::Outcome outcome = childtest::runInChild([&c] {
            if (c.asAnotherUser && (::setgid(hosttest::otherUsersGroup()) != 0 || ::setuid(hosttest::otherUser()) != 0))
                ::_exit(10);
            std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
            store->configure(c.path.c_str());
        });
        EXPECT_EQ(outcome.err, "FastRAM: ERROR - Could not open '" + c.path.substr(0, 512) +
                                   (c.path.size() > 512 ? "..." : "") + "': " + c.reason + "\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.exitCode, 1);
    }
    ::unlink(loop.c_str());
    ::unlink(closed.c_str());
}

// A name that opens but cannot be read is refused as one that cannot be
// opened, never read as an empty configuration: a folder (EISDIR on the
// first read) and a file whose reads fail (this process's memory from
// address 0, EIO). A FIFO, as a shell's <(...) gives, is read to its end.
TEST(FastRAMConfiguration, NamesThatCannotBeReadEndTheProcess)
{
    const std::string folder = hosttest::scratchPath("fastram-folder.cfg");
    ::rmdir(folder.c_str());
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    struct Case {
        std::string path;
        std::string err;
        int exitCode;
    };
    const Case cases[] = {
        {folder, "FastRAM: ERROR - Could not open '" + folder + "': Is a directory\n", 1},
        {"/proc/self/mem", "FastRAM: ERROR - Could not open '/proc/self/mem': Input/output error\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const childtest::Outcome outcome = childtest::runInChild([&c] {
            std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
            store->configure(c.path.c_str());
        });
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.exitCode, c.exitCode);
    }
    ::rmdir(folder.c_str());

    const childtest::Outcome piped = childtest::runInChild([] {
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(2);
        const char text[] = "# piped\nM cpu\n";
        if (::write(ends[1], text, sizeof text - 1) != static_cast<ssize_t>(sizeof text - 1))
            ::_exit(3);
        ::close(ends[1]);
        std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
        store->configure(("/dev/fd/" + std::to_string(ends[0])).c_str());
        ::_exit(store->configured == 1 && store->masterIdCount == 1 ? 0 : 4);
    });
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.exitCode, 0);
}

// Accepted files read in this process, to look at what they leave.
std::unique_ptr<BusMaster> readHere(const std::string& text)
{
    const std::string path = configFile(text);
    std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
    store->configure(path.c_str());
    std::remove(path.c_str());
    return store;
}

TEST(FastRAMConfiguration, CommentsLeaveAnEmptyConfiguration)
{
    std::unique_ptr<BusMaster> store = readHere("# nothing\n");
    EXPECT_EQ(store->configured, 1);
    for (size_t i = 0; i < BusMaster::slabCount; ++i)
        ASSERT_EQ(store->slabFlags[i], 0) << i;
    for (const BusMaster::AliasRange& alias : store->aliases)
        EXPECT_EQ(alias.slabCount, 0u);
    EXPECT_EQ(store->masterIdCount, 0u);
    EXPECT_FALSE(store->isMasterEnabled("top.cpu0"));
    EXPECT_EQ(store->multiThreaded, 1);
    EXPECT_EQ(store->allocateMemory, 0);
}

TEST(FastRAMConfiguration, RangesAndAliasesMarkTheirSlabs)
{
    std::unique_ptr<BusMaster> store =
        readHere("+ 0x4000000 0x4000000\n= 0x10000000 0x40000000 0x8000000\n= 0x40000000 0x10000000 0x8000000\n");
    EXPECT_EQ(store->slabFlags[0], 0);
    EXPECT_EQ(store->slabFlags[1], 1);
    EXPECT_EQ(store->slabFlags[4], 1);
    EXPECT_EQ(store->slabFlags[5], 1);
    EXPECT_EQ(store->slabFlags[16], 1);
    EXPECT_EQ(store->slabFlags[17], 1);
    EXPECT_EQ(store->slabFlags[18], 0);
    // The same alias written the other way round is the same entry.
    EXPECT_EQ(store->aliases[0].lowSlab, 4u);
    EXPECT_EQ(store->aliases[0].highSlab, 16u);
    EXPECT_EQ(store->aliases[0].slabCount, 2u);
    EXPECT_EQ(store->aliases[1].slabCount, 0u);
}

TEST(FastRAMConfiguration, MasterIdsMatchAsSubstringsOrAll)
{
    const std::string longId(70, 'c');
    std::unique_ptr<BusMaster> store = readHere("M cpu\nM " + longId + "\n");
    EXPECT_EQ(std::string(store->masterIds[1]), longId.substr(0, 63));
    EXPECT_TRUE(store->isMasterEnabled("top.cpu0[0].pvbusmaster"));
    EXPECT_FALSE(store->isMasterEnabled("top.CPU0"));
    EXPECT_FALSE(store->isMasterEnabled("top.dma"));
    EXPECT_TRUE(store->isMasterEnabled(("x" + longId.substr(0, 63)).c_str()));

    std::unique_ptr<BusMaster> all = readHere("M ALL\n");
    EXPECT_TRUE(all->isMasterEnabled("top.dma"));
    EXPECT_TRUE(all->isMasterEnabled(""));
}

TEST(FastRAMConfiguration, SingleThreadedTurnsBothLocksOff)
{
    std::unique_ptr<BusMaster> store = readHere("S\n");
    EXPECT_EQ(store->multiThreaded, 0);
    EXPECT_EQ(store->globalMonitor.locking, 0);
}

TEST(FastRAMConfiguration, SettingsPrintLeavesNumbersNumeric)
{
    FastRAM::GlobalMonitorConfig config;
    std::ostringstream out;
    config.print(out, "> ");
    out << true;
    EXPECT_EQ(out.str().substr(0, 53), "> number_of_monitors                             = 16");
    EXPECT_EQ(out.str().back(), '1');
}

// The first bus master built while ZOLVAR_FASTRAM names a file builds the
// store, reads the file and asks it about its own name; the last one to go
// destroys it.
TEST(FastRAMConfiguration, BusMastersShareTheStoreTheirNamesEnable)
{
    const std::string path = configFile("T\n+ 0x4000000 0x4000000\nM cpu\n");
    const childtest::Outcome outcome = childtest::runInChild([&path] {
        // The switch is the process's, decided when its record was made
        // (perhaps before the fork): decide it again from the file.
        ::setenv("ZOLVAR_FASTRAM", path.c_str(), 1);
        ProcessSingleton::Pointer<FastRAM::FastRAMConfig> fastRamSwitch(FastRAM::FastRAMConfig::singletonName);
        *fastRamSwitch = FastRAM::FastRAMConfig();
        std::unique_ptr<pv::BusMasterImpl> dma(new pv::BusMasterImpl("top:dma[0].pvbusmaster", nullptr));
        std::unique_ptr<pv::BusMasterImpl> cpu(new pv::BusMasterImpl("top:cpu0[0].pvbusmaster", nullptr));
        FastRAM::BusMaster* store = dma->master.fastRam();
        std::printf("shared %d dma %d cpu %d\n", store != nullptr && store == cpu->master.fastRam(),
                    dma->master.fastRamEnabled(), cpu->master.fastRamEnabled());
        // No slab at or above 2^40, whatever the master.
        std::printf("slab %d\n", store != nullptr && store->getSlab(uint64_t(1) << 40, nullptr) == nullptr);
        dma.reset();
        std::printf("cpu still holds it\n");
        cpu.reset();
    });
    std::remove(path.c_str());
    EXPECT_EQ(outcome.out, banner() + settings() + rangeAdded +
                               "FastRAM: Enable masters with an id containing 'cpu'\n"
                               "FastRAM: Disable master 'top:dma[0].pvbusmaster'\n"
                               "shared 1 dma 0 cpu 1\n"
                               "slab 1\n"
                               "cpu still holds it\n" +
                               destructed);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitCode, 0);
}

// The store may be the first process singleton a process makes: its
// construction makes the switch's handle, nested in its own, and reads the
// file the switch names. The alarm turns a construction that waits on the
// registry's lock into a failure.
TEST(FastRAMConfiguration, TheStoreMadeFirstReadsTheFileItsSwitchNames)
{
    const std::string path = configFile("M cpu\n");
    testsupport::expectInFreshProcess([&path] {
        ::alarm(30);
        ::setenv("ZOLVAR_FASTRAM", path.c_str(), 1);
        ProcessSingleton::Pointer<FastRAM::BusMaster> store("FastRAM");
        // The fresh process wrote a file of its own: it goes here.
        std::remove(path.c_str());
        return store->configured == 1 && store->isMasterEnabled("top:cpu0") ? 0 : 1;
    });
    std::remove(path.c_str());
}

} // namespace
