// Cases about what a process decides or counts once (a first decision, a
// numbering from 1, a one-way switch) cannot run after the other cases of
// their binary. This runs such a body in a fresh process of the test
// binary: gtest's "threadsafe" death-test style starts the binary again for
// the one case, where a fork would inherit this process's state.
#pragma once

#include "tests/host/scratch_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace testsupport {

// Expects `body` to answer 0 in a fresh process and to write exactly
// `printed` on the standard error stream there.
inline void expectInFreshProcess(const std::function<int()>& body, const std::string& printed = std::string())
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Started without a fork, and ended by _Exit: the fresh process takes
    // this one's scratch folder instead of making one it would leave.
    hosttest::scratchFolderForChildren();
    EXPECT_EXIT(std::_Exit(body()), testing::ExitedWithCode(0), testing::Eq(printed));
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace testsupport
