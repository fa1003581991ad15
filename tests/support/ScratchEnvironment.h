// tests/support/ScratchEnvironment.h — a fresh scratch folder for every test case.
#pragma once

#include <filesystem>

namespace velmora::testing {

/// The folder made for the running test case. Before each case starts, HOME, TMPDIR and
/// XDG_CONFIG_HOME point into it (home/, tmp/ and config/), so no test touches the real home
/// folder; it is removed when the case ends unless VELMORA_KEEP_SCRATCH is set.
const std::filesystem::path& ScratchDir();

/// Installs the listener that makes the folders; called once by the test main.
void InstallScratchEnvironment();

}  // namespace velmora::testing
