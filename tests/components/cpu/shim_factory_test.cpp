// The loader of the processor model library against stand-in libraries.
// LD_LIBRARY_PATH names a folder below the cases' own (see CMakeLists.txt:
// under ctest one per case; run whole, the cases share the one the process
// started with), into which each case copies the stand-in it needs. The
// loader keeps the library it loads for the process, so the fixture gives
// it back and checks it is unloaded before and after every case.

#include "components/cpu/shim_factory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/cpu/model_factory_table.h"
#include "framework/component_base.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"
#include "host/build_version.h"
#include "host/env_vars.h"
#include "host/library_loader.h"

namespace fs = std::filesystem;

namespace {

const char libraryFile[] = "libqorctmodel.so";
const char bypass[] = "ZOLVAR_DISABLE_VERSIONCHECK";

std::string expectedVersion()
{
    return std::to_string(ke::buildVersionMajor) + "." + std::to_string(ke::buildVersionMinor) + "." +
           std::to_string(ke::buildVersionPatch);
}

class ModelLoader : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(unloadModelLibrary());
        // Only a folder below the cases' own is ever emptied.
        const char* folder = std::getenv("LD_LIBRARY_PATH");
        const std::string cases = std::string(VELMORA_CPU_CASES) + "/";
        if (cases.find(':') != std::string::npos)
            GTEST_SKIP() << "the loader finds the library through LD_LIBRARY_PATH, which splits the cases' folder "
                         << cases << " at its colon";
        ASSERT_TRUE(folder != nullptr && std::string(folder).rfind(cases, 0) == 0 &&
                    std::string(folder).size() > cases.size())
            << "needs a folder below " << cases << " on LD_LIBRARY_PATH, as ctest gives";
        caseFolder = folder;
        ASSERT_TRUE(fs::is_directory(caseFolder)) << caseFolder;
        fs::remove(caseFolder / libraryFile);
        ZMEnvironmentVariables::unset_env(bypass);
    }

    void TearDown() override
    {
        unloadModelLibrary();
        ZMEnvironmentVariables::unset_env(bypass);
    }

    // The next case loads its own stand-in afresh, with fresh counters.
    static void unloadModelLibrary()
    {
        zv::releaseKeptLibrariesForTests();
        if (void* still = dlopen(libraryFile, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(still);
            FAIL() << libraryFile << " is still loaded after the loader gave it back";
        }
    }

    // Puts a stand-in where the loader looks by name.
    void provide(const char* variant)
    {
        fs::copy_file(fs::path(VELMORA_CPU_FIXTURES) / variant / libraryFile, caseFolder / libraryFile,
                      fs::copy_options::overwrite_existing);
    }

    // The text of the runtime_error that `call` throws ("" when none).
    template <class Call>
    static std::string failureOf(Call call)
    {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        ADD_FAILURE() << "no std::runtime_error";
        return std::string();
    }

    template <class T>
    static T libraryFunction(const char* name)
    {
        return reinterpret_cast<T>(zv::getProcAddress(loadCoreModelLibrary(), name));
    }
    static int factoriesAlive() { return libraryFunction<int (*)()>("fixtureFactoriesAlive")(); }
    static int instantiations() { return libraryFunction<int (*)()>("fixtureInstantiations")(); }

    fs::path caseFolder;
};

// Releases a shim at the end of a scope.
struct Shim {
    explicit Shim(ShimFactory* made) : shim(made) {}
    ~Shim()
    {
        if (shim != nullptr)
            shim->release();
    }
    ShimFactory* operator->() const { return shim; }
    ShimFactory* shim;
};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace

// ---- loading ----

TEST_F(ModelLoader, NoLibraryGivesTheLoadersLineForEachPlace)
{
    std::string folder;
    ASSERT_EQ(zv::getExecutableDirectory(folder), 0u);
    const std::string text = failureOf([] { makeShimFactory("Entries"); });
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 3u) << text;
    // The folder of the loading module (the test program), the executable's
    // folder, then the name alone.
    EXPECT_EQ(lines[0].rfind(folder + libraryFile + ": ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(folder + libraryFile + ": ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(std::string(libraryFile) + ": ", 0), 0u) << lines[2];
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(ModelLoader, FailedLoadIsTriedAgainOnTheNextRequest)
{
    EXPECT_NE(failureOf([] { getShimFactory_Zic_H4(); }), "");
    provide("good");
    Shim shim(getShimFactory_Zic_H4());
    ASSERT_NE(shim.shim, nullptr);
    EXPECT_STREQ(shim->getInstanceInfo(0u)->targetInfo->name, "Zic_H4");
}

TEST_F(ModelLoader, OneLoadServesEveryLaterShim)
{
    provide("good");
    Shim first(makeShimFactory("Entries"));
    void* handle = loadCoreModelLibrary();
    // Gone from disk, the library stays loaded and serves the next request.
    fs::remove(caseFolder / libraryFile);
    Shim second(makeShimFactory("Entries"));
    EXPECT_NE(first.shim, second.shim);
    EXPECT_EQ(loadCoreModelLibrary(), handle);
}

// ---- the version check ----

TEST_F(ModelLoader, MissingVersionFunctionFailsAlsoWithTheCheckDisabled)
{
    provide("no_version");
    EXPECT_EQ(failureOf([] { makeShimFactory("Entries"); }), "Couldn't find CTModel version function in DLL.\n");
    ZMEnvironmentVariables::set_env_nonempty(bypass, "1");
    EXPECT_EQ(failureOf([] { makeShimFactory("Entries"); }), "Couldn't find CTModel version function in DLL.\n");
}

TEST_F(ModelLoader, VersionMismatchNamesBothVersions)
{
    provide("other_version");
    EXPECT_EQ(failureOf([] { makeShimFactory("Entries"); }),
              "Version mismatch between model and core. Expected: " + expectedVersion() + " found: 9.8.7\n");
}

TEST_F(ModelLoader, OnlyATrueBooleanTextDisablesTheCheck)
{
    provide("other_version");
    const struct {
        const char* value; // null: unset
        bool passes;
    } cases[] = {
        {"yes", true}, {"1", true}, {"TRUE", true}, {"0", false}, {"off", false}, {"sometimes", false}, {nullptr, false},
    };
    for (const auto& c : cases) {
        const std::string label = c.value != nullptr ? c.value : "(unset)";
        if (c.value != nullptr)
            ZMEnvironmentVariables::set_env_nonempty(bypass, c.value);
        else
            ZMEnvironmentVariables::unset_env(bypass);
        testing::internal::CaptureStderr();
        ShimFactory* shim = nullptr;
        std::string failure;
        try {
            shim = makeShimFactory("Entries");
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
        const std::string warnings = testing::internal::GetCapturedStderr();
        if (c.passes) {
            ASSERT_NE(shim, nullptr) << label << ": " << failure;
            EXPECT_EQ(shim->getInstanceInfoCount(), 3u) << label;
            shim->release();
            // Running across a raw C++ boundary with another build is
            // announced with both versions.
            EXPECT_EQ(warnings, "WARNING: ZOLVAR_DISABLE_VERSIONCHECK is set: using processor model library "
                                "version 9.8.7 with core version " +
                                    expectedVersion() + "\n")
                << label;
        } else {
            EXPECT_EQ(shim, nullptr) << label;
            EXPECT_EQ(failure.rfind("Version mismatch between model and core.", 0), 0u) << label << ": " << failure;
            EXPECT_EQ(warnings, "") << label;
        }
    }
}

TEST_F(ModelLoader, MatchingVersionsPassSilentlyWithOrWithoutTheVariable)
{
    provide("good");
    for (const char* value : {"1", "0"}) {
        ZMEnvironmentVariables::set_env_nonempty(bypass, value);
        testing::internal::CaptureStderr();
        Shim shim(makeShimFactory("Entries"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << value;
    }
}

// ---- the factory function ----

TEST_F(ModelLoader, MissingFactoryFunction)
{
    provide("no_factory");
    EXPECT_EQ(failureOf([] { makeShimFactory("Entries"); }),
              "Couldn't find CTModel core factory function in DLL.\n");
}

TEST_F(ModelLoader, RefusalCarriesTheLibrarysTextUnchanged)
{
    provide("good");
    EXPECT_EQ(failureOf([] { makeShimFactory("Refuse"); }), "no such model: Refuse\n");
    EXPECT_EQ(failureOf([] { makeShimFactory("Quiet"); }), "");
}

TEST_F(ModelLoader, SuccessWithoutFactory)
{
    provide("good");
    EXPECT_EQ(failureOf([] { makeShimFactory("Null"); }), "Couldn't instantiate factory from DLL.\n");
}

TEST_F(ModelLoader, GettersAskForTheirOwnModelNames)
{
    provide("good");
    const struct {
        ShimFactory* (*getter)();
        const char* model;
    } cases[] = {
        {&getShimFactory_Qor_PravisH1x4, "Qor_Pravis-H1x4"},
        {&getShimFactory_Zic_H4, "Zic_H4"},
        {&getShimFactory_Qor_PravisS0Plus, "Qor_Pravis-S0"},
        {&getShimFactory_Qor_PravisE3, "Qor_Pravis-E3"},
    };
    for (const auto& c : cases) {
        Shim shim(c.getter());
        ASSERT_EQ(shim->getInstanceInfoCount(), 1u) << c.model;
        EXPECT_STREQ(shim->getInstanceInfo(0u)->targetInfo->name, c.model);
    }
}

// ---- shims ----

TEST_F(ModelLoader, EntriesAreListedInOrderUnderTheirTargetsInstanceName)
{
    provide("good");
    Shim shim(makeShimFactory("Entries"));
    ASSERT_EQ(shim->getInstanceInfoCount(), 3u);
    const char* paths[] = {"", "core.a", "second"};
    const char* types[] = {"Top", "Core", "Other"};
    for (uint32_t i = 0; i < 3; ++i) {
        const ke::InstanceInfo* entry = shim->getInstanceInfo(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->instancePath, paths[i]);
        EXPECT_STREQ(entry->targetInfo->name, types[i]);
        // The library's records are shared, not copied.
        EXPECT_EQ(entry->parameterCount, 1u);
        ASSERT_NE(entry->parameters, nullptr);
        EXPECT_STREQ(entry->parameters->name, "size");
        EXPECT_EQ(shim->getInstanceInfo(std::string(paths[i])), entry);
    }
    EXPECT_EQ(shim->getInstanceInfo(std::string("wrong1")), nullptr);
}

TEST_F(ModelLoader, InstantiationPassesTheLibrarysAnswer)
{
    provide("good");
    Shim shim(makeShimFactory("Entries"));
    ke::Params params;
    EXPECT_EQ(failureOf([&] { shim->instantiate("top:bad", nullptr, params); }), "cannot build top:bad\n");
    EXPECT_EQ(failureOf([&] { shim->instantiate("top:none", nullptr, params); }),
              "Couldn't instantiate CTModel core from DLL.\n");
    std::unique_ptr<ke::ComponentBase> made(shim->instantiate("top:cpu", nullptr, params));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "cpu");
    EXPECT_EQ(instantiations(), 3);
}

TEST_F(ModelLoader, FactoryWithoutEntriesStillInstantiates)
{
    provide("good");
    Shim shim(makeShimFactory("Empty"));
    EXPECT_EQ(shim->getInstanceInfoCount(), 0u);
    EXPECT_EQ(shim->getInstanceInfo(0u), nullptr);
    ke::Params params;
    std::unique_ptr<ke::ComponentBase> made(shim->instantiate("top:cpu", nullptr, params));
    EXPECT_NE(made, nullptr);
}

TEST_F(ModelLoader, ShimsAreIndependentAndTheLastReleaseDestroysTheLibraryFactory)
{
    provide("good");
    ShimFactory* first = makeShimFactory("Entries");
    ShimFactory* second = makeShimFactory("Entries");
    EXPECT_NE(first, second);
    EXPECT_EQ(factoriesAlive(), 2);
    first->release();
    EXPECT_EQ(factoriesAlive(), 1);
    // The other shim still lists and instantiates.
    EXPECT_EQ(second->getInstanceInfoCount(), 3u);
    ke::Params params;
    std::unique_ptr<ke::ComponentBase> made(second->instantiate("top:cpu", nullptr, params));
    EXPECT_NE(made, nullptr);
    second->release();
    EXPECT_EQ(factoriesAlive(), 0);
}
