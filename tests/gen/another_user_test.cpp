// The program as another user runs from a copy that user can reach, with
// the plug-ins it loads beside it, even when the build tree is closed to
// that user (a clone in a private home folder); the copy goes afterwards.
#include "another_user.h"
#include "program_runner.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

TEST(AnotherUser, RunsAProgramInAFolderItCannotEnterFromACopy)
{
    namespace fs = std::filesystem;
    imagefiles::Folder folder;
    // A build tree of the program's, in a folder closed to other users.
    const std::string closed = folder.makeDirectory("private");
    ASSERT_EQ(0, ::chmod(closed.c_str(), 0700));
    struct Emptied {
        ~Emptied()
        {
            std::error_code ignored;
            for (const fs::directory_entry& entry : fs::directory_iterator(path, ignored))
                fs::remove(entry.path(), ignored);
        }
        std::string path;
    } emptied{closed};
    const fs::path built(VELMORA_PROGRAM);
    for (const fs::directory_entry& entry : fs::directory_iterator(built.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (entry.path() == built || name.find(".so") != std::string::npos) {
            std::error_code error;
            fs::copy_file(entry.path(), fs::path(closed) / name, error);
            ASSERT_FALSE(error) << name << ": " << error.message();
        }
    }
    const std::string program = closed + "/" + built.filename().string();
    ASSERT_EQ(closed, programtest::closed_folder_on_the_way(closed + "/x"));

    std::string copy;
    {
        const programtest::another_user nobody(program);
        if (!nobody.unavailable().empty())
            GTEST_SKIP() << nobody.unavailable();
        copy = nobody.program();
        EXPECT_NE(program, copy);
        EXPECT_EQ(built.filename(), fs::path(copy).filename());
        EXPECT_EQ("", programtest::closed_folder_on_the_way(copy));
        const programtest::program_result r =
            programtest::run_program(nobody.setpriv(), nobody.arguments({"--version"}));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(0u, r.out.rfind("IoT_Velmora ", 0)) << r.out;
        EXPECT_EQ("", r.err);
    }
    EXPECT_NE(0, ::access(copy.c_str(), F_OK)) << "the copy is left behind";
    EXPECT_NE(0, ::access(fs::path(copy).parent_path().c_str(), F_OK)) << "its folder is left behind";
}

} // namespace
