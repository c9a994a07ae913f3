// A flash image the real program cannot read whole (a damaged gzip stream,
// a read error) says why where the load fails, whatever the save: not
// saved, saved to another file, or saved back over the image, where the
// save is refused naming the same reason.
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using flashimages::Bytes;

const std::string k_damagedLoader = "se.trustedBootROMloader";

std::string loaderSays(const char* severity, const std::string& text)
{
    return std::string(severity) + ": IoT_Velmora." + k_damagedLoader + ": FlashLoader: " + text + "\n";
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ProgramDamagedFlash, TheLoadSaysWhyWhereverTheImageIsSaved)
{
    flashimages::Folder folder;
    folder.gzip("good.gz", flashimages::pattern(64 * 1024, 9));
    const Bytes good = folder.raw("good.gz");
    const auto changed = [&good](size_t at, uint8_t mask) {
        Bytes bytes = good;
        bytes[at] ^= mask;
        return bytes;
    };
    const auto cut = [&good](size_t length) { return Bytes(good.begin(), good.begin() + length); };
    // The first deflate block (just after the 10-byte header) of a type that does not exist.
    Bytes corrupt = good;
    corrupt[10] |= 0x06;
    const std::string cutShort = "the gzip stream is cut short";
    struct Damage {
        const char* what;
        Bytes bytes;        // the image; empty: the program's own memory, which reads fail on
        std::string reason;
        bool savedBack;     // it may be saved over itself
    };
    const Damage damages[] = {
        {"a bad CRC", changed(good.size() - 8, 0x01), "the CRC in the gzip trailer does not match the data", true},
        {"a size that does not match", changed(good.size() - 4, 0x01),
         "the size in the gzip trailer does not match the data", true},
        {"cut in the header", cut(5), cutShort, true},
        {"cut in the deflate stream", cut(good.size() / 2), cutShort, true},
        {"cut in the trailer", cut(good.size() - 3), cutShort, true},
        {"an invalid block type", corrupt, "the gzip stream is corrupt: invalid block type", true},
        {"a read error", {}, "Input/output error", false},
    };
    enum Target { none, another, itself };
    for (const Damage& d : damages) {
        for (const Target target : {none, another, itself}) {
            if (target == itself && !d.savedBack)
                continue;
            SCOPED_TRACE(std::string(d.what) + (target == none      ? ", not saved"
                                                : target == another ? ", saved to another file"
                                                                    : ", saved back"));
            const std::string image = d.bytes.empty() ? "/proc/self/mem" : folder.plain("image.gz", d.bytes);
            const std::string out = folder / "out.gz";
            ::unlink(out.c_str());
            std::vector<std::string> arguments = {"-C", k_damagedLoader + ".fname=" + image, "--simlimit", "0.001"};
            if (target != none)
                arguments.insert(arguments.end(),
                                 {"-C", k_damagedLoader + ".fnameWrite=" + (target == another ? out : image)});
            const programtest::program_result r = programtest::run_program(VELMORA_PROGRAM, arguments);

            // The load's two warnings, once, the reason in the second.
            std::string reading = loaderSays("WARNING", "Error while reading file '" + image + "'!") +
                                  loaderSays("WARNING", "Couldn't read file '" + image + "': ");
            reading.pop_back(); // the reason follows
            const size_t at = r.out.find(reading);
            ASSERT_NE(at, std::string::npos) << r.out;
            const size_t from = at + reading.size();
            const std::string reason = r.out.substr(from, r.out.find('\n', from) - from);
            EXPECT_EQ(reason, d.reason);
            EXPECT_EQ(1u, countOf(r.out, "Couldn't read file")) << r.out;

            if (target == itself) {
                // Refused, with the same reason, once: the run fails, the
                // image stays, and no write is said to have failed.
                EXPECT_EQ(r.exit_code, 1) << r.err;
                EXPECT_EQ(r.out.find("Error while writing"), std::string::npos) << r.out;
                EXPECT_NE(r.out.find(loaderSays("ERROR", "Couldn't write file '" + image + "': its load failed (" +
                                                             reason + "), so the image is kept as it was")),
                          std::string::npos)
                    << r.out;
                EXPECT_TRUE(folder.raw("image.gz") == d.bytes) << "the image changed";
            } else {
                // A failed load is the loader's warning, not an error of the run.
                EXPECT_EQ(r.exit_code, 0) << r.err;
                EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
                if (target == another) {
                    EXPECT_NE(r.out.find(loaderSays("INFO", "Saved 0MB to file '" + out + "'")), std::string::npos)
                        << r.out;
                    EXPECT_EQ(folder.gunzip("out.gz").size(), 256u * 1024);
                }
            }
        }
    }
}

} // namespace
