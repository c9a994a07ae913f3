// SystemC's library brings a main that calls sc_main; when it is the one
// linked, it runs the tests from here. (With GoogleTest's main the tests run
// directly and this is never called.)
#include <gtest/gtest.h>
#include <systemc>

int sc_main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
