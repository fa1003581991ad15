// The main of every test program: GoogleTest plus a scratch folder per test case.
#include "tests/support/ScratchEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    velmora::testing::InstallScratchEnvironment();
    return RUN_ALL_TESTS();
}
