// Image loading: the target's functions and the client's callback end,
// driven from a client instance.
#include "addon_test_component.h"
#include "tests/host/scratch_path.h"

#include "tests/host/bounded_child.h"

#include "nerio/addons/image_file.h"
#include "nerio/addons/nerio_instance_image.h"
#include "nerio/addons/nerio_instance_image_callback.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using Container = NerioU64JsonWriter::Container;

const NerioU64JsonEncodedKey kPosition = makeEncodedKey("position");
const NerioU64JsonEncodedKey kSize = makeEncodedKey("size");
const NerioU64JsonEncodedKey kEnd = makeEncodedKey("end");

// A file in the test's own temporary folder, removed with the object.
class TempFile {
public:
    TempFile(const std::string& name, const std::vector<uint8_t>& bytes)
        : path(hosttest::scratchPath("image_" + name))
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { std::remove(path.c_str()); }
    const std::string path;
};

std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

struct Loader {
    NerioErrorCode loadFile(const std::string& path)
    {
        files.push_back(path);
        return answer;
    }
    NerioErrorCode loadData(const std::vector<uint8_t>& bytes)
    {
        data.push_back(bytes);
        return answer;
    }
    std::vector<std::string> files;
    std::vector<std::vector<uint8_t>> data;
    NerioErrorCode answer = E_ok;
};

struct Raw {
    uint64_t address;
    uint64_t spaceId;
};

class ImageAddOnTest : public ::testing::Test {
protected:
    Answer loadFile(const std::string& path, const Raw* raw, bool spaceOnly = false)
    {
        return callOn(tool, "image_loadFile", target.id(), [&](Container& p) {
            p.addMember("path", path);
            addRaw(p, raw, spaceOnly);
        });
    }
    Answer loadData(const std::vector<uint8_t>& bytes, const Raw* raw, bool addressOnly = false)
    {
        return callOn(tool, "image_loadData", target.id(), [&](Container& p) {
            p.addMember("data", bytes.data(), bytes.size());
            p.addMember("path", std::string("client.bin"));
            if (raw != nullptr && addressOnly)
                p.addMember("rawAddr", raw->address);
            else
                addRaw(p, raw, false);
        });
    }
    Answer pull(uint64_t tag, const Raw* raw, bool spaceOnly = false)
    {
        return callOn(tool, "image_loadDataPull", target.id(), [&](Container& p) {
            p.addMember("tag", tag);
            addRaw(p, raw, spaceOnly);
        });
    }
    Answer readBack(uint64_t tag, uint64_t position, uint64_t size, bool end)
    {
        return callOn(other, "image_loadDataRead", tool.instanceId(), [&](Container& p) {
            p.addMember("tag", tag);
            p.addMember("position", position);
            p.addMember("size", size);
            if (end)
                p.addMember("end", true);
        });
    }
    static void addRaw(Container& p, const Raw* raw, bool spaceOnly)
    {
        if (raw == nullptr)
            return;
        if (!spaceOnly)
            p.addMember("rawAddr", raw->address);
        p.addMember("rawSpaceId", raw->spaceId);
    }
    std::string metaInfos() { return callOn(tool, "image_getMetaInfoList", target.id()).result; }
    std::string record(const std::string& path, bool instanceSide, const Raw* raw)
    {
        std::string text = "{\"path\":\"" + path + "\",\"instanceSideFile\":" + (instanceSide ? "true" : "false") +
                           ",\"instId\":" + std::to_string(tool.instanceId());
        if (raw != nullptr)
            text += ",\"rawAddr\":" + std::to_string(raw->address) + ",\"rawSpaceId\":" + std::to_string(raw->spaceId);
        return text + "}";
    }
    // (position, size, end) of every image_loadDataRead the log saw.
    static std::vector<std::string> reads(env_test::MessageLog& log)
    {
        std::vector<std::string> seen;
        for (const std::vector<uint64_t>& m : log.all()) {
            if (!nerioIsRequestHeader(m[0]))
                continue;
            NerioReceivedRequest request(m.data());
            if (request.getFunctionName() != "image_loadDataRead")
                continue;
            seen.push_back(std::to_string(request.getU64Arg(kPosition)) + "/" +
                           std::to_string(request.getU64Arg(kSize)) +
                           (request.getOptionalBoolArg(kEnd, false) ? "/end" : ""));
        }
        return seen;
    }

    NerioInProcessEnvironment env;
    TestComponent target{env};
    NerioInstanceImage& image = target.instance.getAddOns().getImage();
    NerioInstance tool{&env, "tool", 0};
    NerioInstanceImage_Callback& callback = tool.getAddOns().getImageCallback();
    NerioInstance other{&env, "other", 0};
    Loader loader;
};

TEST_F(ImageAddOnTest, RawFilesLandInMemoryAndAreListed)
{
    const TempFile file("raw", pattern(100));
    const Raw raw{0x200, 0};
    EXPECT_EQ(loadFile(file.path, &raw).result, "null");
    EXPECT_EQ(std::vector<uint8_t>(target.memory.begin() + 0x200, target.memory.begin() + 0x264), pattern(100));
    ASSERT_EQ(target.memoryWrites.size(), 1u);
    EXPECT_EQ(target.memoryWrites[0].byteWidth, 1u);
    EXPECT_EQ(target.memoryWrites[0].count, 100u);
    EXPECT_TRUE(target.memoryWrites[0].attributes.empty());

    const TempFile empty("empty", {});
    EXPECT_EQ(loadFile(empty.path, &raw).result, "null");
    EXPECT_EQ(target.memoryWrites.size(), 1u);
    EXPECT_EQ(loadData({}, &raw).result, "null");
    EXPECT_EQ(metaInfos(), "[" + record(file.path, true, &raw) + "," + record(empty.path, true, &raw) + "," +
                               record("client.bin", false, &raw) + "]");
    EXPECT_EQ(callOn(tool, "image_clearMetaInfoList", target.id()).result, "null");
    EXPECT_EQ(metaInfos(), "[]");
}

TEST_F(ImageAddOnTest, FormattedLoadsGoToTheDelegates)
{
    image.setLoadFileDelegate(ImageLoadFileDelegate::bind<Loader, &Loader::loadFile>(&loader));
    image.setLoadDataDelegate(ImageLoadDataDelegate::bind<Loader, &Loader::loadData>(&loader));
    EXPECT_EQ(loadFile("app.elf", nullptr).result, "null");
    EXPECT_EQ(loadData({1, 2, 3}, nullptr).result, "null");
    EXPECT_EQ(loader.files, std::vector<std::string>{"app.elf"});
    EXPECT_EQ(loader.data, (std::vector<std::vector<uint8_t>>{{1, 2, 3}}));
    loader.answer = E_image_format_error;
    const Answer file = loadFile("bad.elf", nullptr);
    EXPECT_EQ(file.code, E_image_format_error);
    EXPECT_EQ(file.message, "Failed to load image from file 'bad.elf'");
    const Answer data = loadData({9}, nullptr);
    EXPECT_EQ(data.code, E_image_format_error);
    EXPECT_EQ(data.message, "Failed to load image from data");
    // Failed formatted loads are not listed.
    EXPECT_EQ(metaInfos(), "[" + record("app.elf", true, nullptr) + "," + record("client.bin", false, nullptr) + "]");
}

TEST_F(ImageAddOnTest, Failures)
{
    const TempFile file("short", pattern(16));
    const Raw raw{0x200, 0};
    const Raw badSpace{0x200, 9};
    struct Case {
        const char* what;
        std::function<Answer()> call;
        int32_t code;
        std::string message;
    };
    // Names in the process's own folder, where no other user can put a
    // FIFO or a link at the missing one.
    const std::string dir = hosttest::ownScratchFolder() + "/";
    const std::string missing = hosttest::scratchPath("no/such/file");
    const Case cases[] = {
        {"file, no delegate", [&] { return loadFile("a.elf", nullptr); }, E_not_implemented,
         "Failed to load image from file 'a.elf'"},
        {"data, no delegate", [&] { return loadData({1}, nullptr); }, E_not_implemented,
         "Failed to load image from data"},
        {"file, space only", [&] { return loadFile(file.path, &raw, true); }, E_missing_mandatory_argument,
         "Both rawAddr and rawSpaceId must be specified"},
        {"data, address only", [&] { return loadData({1}, &raw, true); }, E_missing_mandatory_argument,
         "Both rawAddr and rawSpaceId must be specified"},
        {"missing file", [&] { return loadFile(missing, &raw); }, E_error_opening_file,
         "Failed to read file '" + missing + "'"},
        {"a directory", [&] { return loadFile(dir, &raw); }, E_io_error, "Failed to read file '" + dir + "'"},
        {"unknown space", [&] { return loadData({1}, &badSpace); }, E_unknown_memory_space_id,
         "Failed to write memory"},
    };
    for (const Case& c : cases) {
        const Answer answer = c.call();
        EXPECT_EQ(answer.code, c.code) << c.what;
        EXPECT_EQ(answer.message, c.message) << c.what;
    }
    EXPECT_TRUE(target.memoryWrites.empty());
    // Only the raw load whose write failed is listed.
    EXPECT_EQ(metaInfos(), "[" + record("client.bin", false, &badSpace) + "]");
}

TEST_F(ImageAddOnTest, ErrorsInTheWriteResultFailTheLoadWithTheirSecondWord)
{
    const Raw raw{0x200, 0};
    target.writeErrors = {0x200, E_error_writing_resource};
    const Answer twoWords = loadData({1, 2}, &raw);
    EXPECT_EQ(twoWords.code, E_error_writing_resource);
    EXPECT_EQ(twoWords.message, "Failed to write all the data in memory");
    target.writeErrors = {0x200};
    EXPECT_EQ(loadData({1, 2}, &raw).result, "null");
    EXPECT_EQ(metaInfos(), "[" + record("client.bin", false, &raw) + "," + record("client.bin", false, &raw) + "]");
}

TEST_F(ImageAddOnTest, AnInstanceWithoutMemoryWriteFailsRawLoads)
{
    NerioInstance bare(&env, "component.bare", NerioInstance::kRaiseErrors);
    bare.getAddOns().getImage();
    const Answer answer = callOn(tool, "image_loadData", bare.instanceId(), [](Container& p) {
        const uint8_t byte = 1;
        p.addMember("data", &byte, 1);
        p.addMember("rawAddr", uint64_t(0));
        p.addMember("rawSpaceId", uint64_t(0));
    });
    EXPECT_EQ(answer.code, E_function_not_supported_by_instance);
    EXPECT_EQ(answer.message, "Failed to write memory");
}

TEST_F(ImageAddOnTest, ARawPullOfOneMebibyteTakesTwoReadsAndTheEndCall)
{
    const std::vector<uint8_t> bytes = pattern(0x100000);
    const TempFile file("pull", bytes);
    const uint64_t tag = callback.openImage(file.path);
    ASSERT_EQ(tag, 0u);
    env_test::MessageLog log(env);
    const Raw raw{0x100000, 1};
    EXPECT_EQ(pull(tag, &raw).result, "null");
    EXPECT_EQ(std::vector<uint8_t>(target.memory.begin() + 0x100000, target.memory.end()), bytes);
    EXPECT_EQ(reads(log), (std::vector<std::string>{"0/1048576", "1048576/1048576", "0/0/end"}));
    const std::vector<std::string> methods = log.methods();
    EXPECT_EQ(methods.back(), "memory_write");
    EXPECT_FALSE(callback.isOpen(tag));
    EXPECT_EQ(metaInfos(), "[{\"path\":\"\",\"instanceSideFile\":false,\"instId\":" +
                               std::to_string(tool.instanceId()) + ",\"rawAddr\":1048576,\"rawSpaceId\":1}]");
}

TEST_F(ImageAddOnTest, FormattedPullsReachTheDataDelegate)
{
    image.setLoadDataDelegate(ImageLoadDataDelegate::bind<Loader, &Loader::loadData>(&loader));
    const TempFile file("small", pattern(10));
    EXPECT_EQ(pull(callback.openImage(file.path), nullptr).result, "null");
    EXPECT_EQ(loader.data, std::vector<std::vector<uint8_t>>{pattern(10)});
}

TEST_F(ImageAddOnTest, ThePairOfRawArgumentsIsCheckedAfterThePull)
{
    const TempFile file("pair", pattern(10));
    const uint64_t tag = callback.openImage(file.path);
    env_test::MessageLog log(env);
    const Raw raw{0, 0};
    const Answer answer = pull(tag, &raw, true);
    EXPECT_EQ(answer.code, E_missing_mandatory_argument);
    EXPECT_EQ(answer.message, "Both rawAddr and rawSpaceId must be specified");
    EXPECT_EQ(reads(log), (std::vector<std::string>{"0/1048576", "0/0/end"}));
}

TEST_F(ImageAddOnTest, AFailedPullMakesNoEndCall)
{
    EXPECT_EQ(callback.openImage(hosttest::scratchPath("no/such/image")), NerioInstanceImage_Callback::kNoTag);
    env_test::MessageLog log(env);
    const Answer answer = pull(NerioInstanceImage_Callback::kNoTag, nullptr);
    EXPECT_EQ(answer.code, E_io_error);
    EXPECT_EQ(answer.message, "Failed to pull data from the caller");
    EXPECT_EQ(reads(log), std::vector<std::string>{"0/1048576"});
    EXPECT_EQ(metaInfos(), "[]");
}

TEST_F(ImageAddOnTest, TheCallbackReadsChunksAndClosesAtTheEnd)
{
    const TempFile file("chunks", pattern(10));
    const uint64_t tag = callback.openImage(file.path);
    const std::vector<uint8_t> all = pattern(10);
    const std::vector<uint8_t> tail(all.begin() + 6, all.end());
    NerioU64JsonWriter expected;
    expected.writeByteArray(tail.data(), tail.size());
    EXPECT_EQ(readBack(tag, 6, 100, false).result,
              "{\"data\":" + u64JsonToJsonString(expected.data(), 0) + "}");
    const std::string none = readBack(tag, 10, 5, false).result;
    EXPECT_EQ(readBack(tag, 1000, 5, false).result, none);
    EXPECT_EQ(readBack(tag, 0, 0, false).result, none);
    EXPECT_EQ(readBack(tag, 0, 0, true).result, none);
    EXPECT_FALSE(callback.isOpen(tag));
    for (uint64_t bad : {tag, tag + 1, kNone}) {
        const Answer closed = readBack(bad, 0, 1, false);
        EXPECT_EQ(closed.code, E_io_error);
        EXPECT_EQ(closed.message, "Failed to read data");
    }
    const uint64_t next = callback.openImage(file.path);
    EXPECT_EQ(next, tag + 1); // tags are not reused
    const Answer badSeek = readBack(next, 1ull << 63, 1, true);
    EXPECT_EQ(badSeek.code, E_io_error);
    EXPECT_EQ(badSeek.message, "Failed to read data");
    EXPECT_TRUE(callback.isOpen(next)); // stays open after a failed seek
}

// A client's path is opened as every user-named file is: close-on-exec,
// and a folder (which would open and read as nothing) refused.
TEST_F(ImageAddOnTest, TheCallbackOpensFilesCloseOnExecAndRefusesAFolder)
{
    const std::string folder = hosttest::scratchPath("image_folder");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    EXPECT_EQ(callback.openImage(folder), NerioInstanceImage_Callback::kNoTag);
    ::rmdir(folder.c_str());

    const TempFile file("exec", pattern(10));
    const uint64_t tag = callback.openImage(file.path);
    ASSERT_TRUE(callback.isOpen(tag));
    char real[PATH_MAX];
    ASSERT_NE(nullptr, ::realpath(file.path.c_str(), real));
    int found = 0;
    DIR* fds = ::opendir("/proc/self/fd");
    ASSERT_NE(nullptr, fds);
    while (const dirent* entry = ::readdir(fds)) {
        char target[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (::readlink(link.c_str(), target, sizeof target - 1) <= 0 || std::string(target) != real)
            continue;
        ++found;
        EXPECT_NE(0, ::fcntl(std::atoi(entry->d_name), F_GETFD) & FD_CLOEXEC) << entry->d_name;
    }
    ::closedir(fds);
    EXPECT_EQ(found, 1);
}

// A raw image is a regular file read whole; anything else is answered at
// once, a FIFO nobody writes too (in a bounded child, so a wait fails the
// case).
TEST(ImageFile, OnlyARegularFileIsReadAndAnythingElseAnsweredAtOnce)
{
    const TempFile file("whole", pattern(3000));
    const std::string folder = hosttest::scratchPath("image_dir");
    const std::string fifo = hosttest::scratchPath("image_fifo");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const struct {
        std::string path;
        NerioErrorCode code;
    } cases[] = {
        {file.path, E_ok},
        {hosttest::scratchPath("no_such_image"), E_error_opening_file},
        {folder, E_io_error},
        {fifo, E_io_error},
        {"/dev/zero", E_io_error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&]() {
                std::vector<uint8_t> bytes;
                if (readImageFile(c.path, bytes) != c.code)
                    ::_exit(2);
                ::_exit(c.code == E_ok && bytes != pattern(3000) ? 3 : 0);
            },
            10);
        EXPECT_EQ(0, code);
    }
    ::rmdir(folder.c_str());
    std::remove(fifo.c_str());
}

} // namespace
} // namespace r0main
} // namespace nerio
