#pragma once
// Names for scratch files and folders in the shared temporary folder
// (testing::TempDir()): other build trees, developers and CI run the same
// cases at the same time, so each name carries the process's id.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace hosttest {

// `name` in the temporary folder, after this process's id.
inline std::string scratchPath(const std::string& name)
{
    return ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
}

} // namespace hosttest
