#include "host/platform_failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(PlatformFailureTest, AFailedCallNamesTheCallAndWhatItWorkedOnApart)
{
    EXPECT_EXIT(reportFailedCall("read", ENOENT, "/proc/self/stat"), ::testing::ExitedWithCode(1),
                "^FATAL ERROR: call to read\\(\\) failed on /proc/self/stat \\[2 - No such file or directory\\]\n$");
    EXPECT_EXIT(reportFailedCall("mmap", ENOMEM), ::testing::ExitedWithCode(1),
                "^FATAL ERROR: call to mmap\\(\\) failed \\[12 - Cannot allocate memory\\]\n$");
}

} // namespace
