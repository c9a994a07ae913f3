#include "host/library_loader.h"
#include "tests/framework/fresh_process.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <sstream>
#include <string>

namespace {

// Built beside the test executable.
const char besideExecutable[] = "libqor_singleton_registry.so";

int anchor = 0; // an address inside this executable

TEST(LibraryLoaderTest, ExecutableAndModuleFolders)
{
    std::string exe;
    ASSERT_EQ(zv::getModuleFileName(nullptr, exe), 0u);
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(exe, self);

    std::string exeDir;
    ASSERT_EQ(zv::getExecutableDirectory(exeDir), 0u);
    EXPECT_EQ(exeDir, zv::getDirectoryOfPath(exe));
    EXPECT_EQ(exeDir.back(), '/');

    std::string moduleDir;
    ASSERT_EQ(zv::getModuleDirectory(&anchor, moduleDir), 0u);
    EXPECT_EQ(moduleDir, exeDir);

    std::string untouched = "keep";
    EXPECT_EQ(zv::getModuleDirectory(nullptr, untouched), zv::ERROR_INVALID_HANDLE_CODE);
    EXPECT_EQ(untouched, "keep");
}

TEST(LibraryLoaderTest, DirectoryOfPath)
{
    EXPECT_EQ(zv::getDirectoryOfPath("/opt/tools/bin/prog"), "/opt/tools/bin/");
    EXPECT_EQ(zv::getDirectoryOfPath("/prog"), "/");
    EXPECT_EQ(zv::getDirectoryOfPath("prog"), "");
}

TEST(LibraryLoaderTest, LibraryBesideTheExecutableLoadsWithoutErrors)
{
    for (bool skip : {true, false}) {
        std::ostringstream errors;
        void* h = zv::loadLibraryBeside(skip ? nullptr : &anchor, besideExecutable, errors, skip);
        ASSERT_NE(h, nullptr) << skip;
        EXPECT_EQ(errors.str(), "");
        EXPECT_NE(zv::getProcAddress(h, "qor_getSingletonRegistry"), nullptr);
        EXPECT_EQ(zv::getProcAddress(h, "no_such_entry"), nullptr);

        std::string file;
        ASSERT_EQ(zv::getModuleFileName(h, file), 0u);
        std::string exeDir;
        zv::getExecutableDirectory(exeDir);
        EXPECT_EQ(file, exeDir + besideExecutable);
        EXPECT_TRUE(zv::freeLibrary(h));
    }
}

TEST(LibraryLoaderTest, LibraryFoundNowhereGivesThreeErrorLines)
{
    std::ostringstream errors;
    EXPECT_EQ(zv::loadLibraryBeside(nullptr, "libvelmora_missing.so", errors, true), nullptr);
    const std::string text = errors.str();
    EXPECT_EQ(text.front(), '\n'); // the module folder was not tried
    std::istringstream lines(text);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_EQ(first, "");
    EXPECT_NE(second.find("libvelmora_missing.so"), std::string::npos);
    EXPECT_NE(third.find("libvelmora_missing.so"), std::string::npos);

    std::ostringstream withAnchor;
    EXPECT_EQ(zv::loadLibraryBeside(&anchor, "libvelmora_missing.so", withAnchor, false), nullptr);
    std::istringstream lines2(withAnchor.str());
    std::getline(lines2, first);
    EXPECT_NE(first.find("libvelmora_missing.so"), std::string::npos);
}

// A kept library is loaded once: later calls answer the same handle
// without taking another reference, and a failure is written again each time.
void expectKeptLibraryLoadedOnce()
{
    std::string exeDir;
    ASSERT_EQ(zv::getExecutableDirectory(exeDir), 0u);
    const std::string path = exeDir + besideExecutable;
    ASSERT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded before the test";
    std::ostringstream errors;
    void* first = zv::loadLibraryBesideKept(&anchor, besideExecutable, errors, false);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(zv::loadLibraryBesideKept(&anchor, besideExecutable, errors, false), first);
    EXPECT_EQ(errors.str(), "");
    // One reference however many calls: giving back the kept one unloads
    // the library, and the next call loads it again.
    zv::releaseKeptLibrariesForTests();
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    void* again = zv::loadLibraryBesideKept(&anchor, besideExecutable, errors, false);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(zv::getProcAddress(again, "qor_getSingletonRegistry"), nullptr);
    EXPECT_EQ(zv::loadLibraryBesideKept(&anchor, besideExecutable, errors, false), again);
    zv::releaseKeptLibrariesForTests();
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(errors.str(), "");

    for (int i = 0; i < 2; ++i) {
        std::ostringstream missing;
        EXPECT_EQ(zv::loadLibraryBesideKept(&anchor, "libvelmora_missing.so", missing, false), nullptr);
        EXPECT_NE(missing.str().find("libvelmora_missing.so"), std::string::npos) << i;
    }
}

// In a fresh process: the process singletons' registry, which other cases
// of this binary use, keeps the same library loaded for good.
TEST(LibraryLoaderTest, KeptLibraryIsLoadedOnce)
{
    testsupport::expectInFreshProcess([] {
        expectKeptLibraryLoadedOnce();
        return testing::Test::HasFailure() ? 1 : 0;
    });
}

TEST(LibraryLoaderTest, NullAndEmptyArguments)
{
    EXPECT_FALSE(zv::freeLibrary(nullptr));
    EXPECT_EQ(zv::loadLibrary(""), nullptr);
    EXPECT_EQ(zv::getProcAddress(nullptr, "x"), nullptr);
    std::string out;
    EXPECT_EQ(zv::getModuleFileNameOfAddress(nullptr, out), zv::ERROR_INVALID_HANDLE_CODE);
    EXPECT_EQ(zv::systemErrorText(2), "No such file or directory");
    EXPECT_FALSE(zv::systemErrorText(123456).empty());
}

} // namespace
