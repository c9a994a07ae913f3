#include "another_user.h"

#include "host/text_utils.h"
#include "tests/host/other_user.h"
#include "tests/host/program_folder.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace programtest {

namespace {

bool is_shared_library(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    return name.size() > 3 && (name.compare(name.size() - 3, 3, ".so") == 0 || name.find(".so.") != std::string::npos);
}

} // namespace

std::string tool_path(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    for (const std::string& folder : zv::split(path != nullptr ? path : "", ':', false, false))
        if (!folder.empty() && ::access((folder + "/" + tool).c_str(), X_OK) == 0)
            return folder + "/" + tool;
    return "";
}

std::string closed_folder_on_the_way(const std::string& path)
{
    return hosttest::closedFolderOnTheWay(path);
}

another_user::another_user(const std::string& program)
{
    if (::geteuid() != 0) {
        unavailable_ = "only root runs the program as another user";
        return;
    }
    setpriv_ = tool_path("setpriv");
    if (setpriv_.empty()) {
        unavailable_ = "setpriv (util-linux) is not installed";
        return;
    }
    copy(program);
    // No folder for the copy is the machine's, for the case to skip with;
    // a copy that fails in one is a fault.
    if (!unavailable_.empty() && folder_->unavailable().empty())
        ADD_FAILURE() << unavailable_;
}

std::string another_user::unavailable_for(const std::string& folder) const
{
    if (!unavailable_.empty())
        return unavailable_;
    const std::string closed = closed_folder_on_the_way(folder);
    return closed.empty() ? std::string()
                          : hosttest::otherUserText() + " cannot reach " + folder + " (" + closed + ")";
}

another_user::~another_user() = default;

void another_user::copy(const std::string& program)
{
    namespace fs = std::filesystem;
    folder_ = std::make_unique<hosttest::ProgramFolder>("velmora_another_user", true);
    if (!folder_->unavailable().empty()) {
        unavailable_ = folder_->unavailable();
        return;
    }
    const fs::path source(program);
    std::error_code error;
    std::vector<fs::path> files = {source};
    for (const fs::directory_entry& entry : fs::directory_iterator(source.parent_path(), error))
        if (entry.is_regular_file() && is_shared_library(entry.path()))
            files.push_back(entry.path());
    if (error) {
        unavailable_ = "cannot list " + source.parent_path().string() + ": " + error.message();
        return;
    }
    for (const fs::path& file : files) {
        std::string failed;
        const std::string copy = folder_->copyIn(file.string(), failed);
        if (copy.empty()) {
            unavailable_ = failed;
            return;
        }
        if (file == source)
            program_ = copy;
    }
}

std::vector<std::string> another_user::arguments(const std::vector<std::string>& arguments) const
{
    const std::string user = std::to_string(hosttest::otherUser());
    std::vector<std::string> all = {"--reuid=" + user, "--regid=" + user, "--clear-groups", program_};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

given_streams another_user::started(given_streams given) const
{
    if (given.working_folder.empty() && folder_)
        given.working_folder = folder_->path();
    return given;
}

std::vector<std::string> another_user::command(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> all = this->arguments(arguments);
    all.insert(all.begin(), setpriv_);
    return all;
}

} // namespace programtest
