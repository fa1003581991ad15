// tests/support/SharedMemoryNames.h — shared-memory names that belong to one test process, and
// a check that a test leaves none of their objects behind in /dev/shm.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora::testing {

/// Hands out names that no other test process uses. After each case it fails the test when an
/// object or lock file of such a name is still in /dev/shm, and removes it, so a failing test
/// leaves nothing either.
class SharedMemoryNames : public ::testing::Test {
protected:
    /// "velmora-test.<pid>.<test case>.<inTag>": plain characters only, which the shared-memory
    /// layer keeps as they are in its file names.
    std::string UniqueName(std::string_view inTag) const {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return Prefix() + test->name() + "." + std::string(inTag);
    }

    /// Where the object of a name from UniqueName lies.
    static std::filesystem::path ObjectFile(const std::string& inName) {
        return "/dev/shm/velmora." + inName;
    }

    void TearDown() override {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
            const std::string file = entry.path().filename().string();
            for (const std::string_view kind : {"velmora.", "velmora-lock."}) {
                if (file.rfind(std::string(kind) + Prefix(), 0) == 0) {
                    ADD_FAILURE() << "left behind: " << entry.path();
                    std::filesystem::remove(entry.path(), error);
                }
            }
        }
    }

private:
    static std::string Prefix() { return "velmora-test." + std::to_string(::getpid()) + "."; }
};

}  // namespace velmora::testing
