// The scratch folder of every test case, with HOME, TMPDIR and XDG_CONFIG_HOME pointed into it.
#include "tests/support/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velmora::testing {
namespace {

// One path object lives for the whole process. ScratchDir hands out a reference to it, so a
// reference kept across cases shows the current case's folder, and a test that needs the old value
// must copy it.
std::filesystem::path& CurrentDir() {
    static std::filesystem::path dir;
    return dir;
}

// The base is taken once, before the first case repoints TMPDIR into its own folder.
const std::filesystem::path& BaseDir() {
    // An empty TMPDIR is treated like an unset one and falls back to /tmp.
    static const std::filesystem::path base = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    }();
    return base;
}

class ScratchListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds
        // the real path.
        std::string pattern = (BaseDir() / "velmora-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
        CurrentDir() = pattern;
        for (const char* sub : {"home", "tmp", "config"}) std::filesystem::create_directory(CurrentDir() / sub);
        setenv("HOME", (CurrentDir() / "home").c_str(), 1);
        setenv("TMPDIR", (CurrentDir() / "tmp").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (CurrentDir() / "config").c_str(), 1);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        if (std::getenv("VELMORA_KEEP_SCRATCH") == nullptr) {
            // With an error code, a failed removal is ignored instead of throwing out of the
            // listener.
            std::error_code ignored;
            std::filesystem::remove_all(CurrentDir(), ignored);
        }
        // Between cases ScratchDir() is an empty path.
        CurrentDir().clear();
    }
};

}  // namespace

const std::filesystem::path& ScratchDir() { return CurrentDir(); }

void InstallScratchEnvironment() {
    // Fixes the base at installation, so later changes to TMPDIR do not move the scratch folders.
    // The listener list then takes ownership of the new listener.
    BaseDir();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScratchListener);
}

}  // namespace velmora::testing
