// tests/support/TempDir.h — a fixture for tests that work on real files: the test case's own
// scratch folder, with helpers to name, write and read files in it.
#pragma once

#include "velmora/UTFString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace velmora::testing {

/// The folder of the running test case (ScratchDir()): fresh for every case and removed after
/// it, holding home/, tmp/ and config/ to which HOME, TMPDIR and XDG_CONFIG_HOME point.
/// Relative names below are joined to it with "/".
class TempDir : public ::testing::Test {
protected:
    const std::filesystem::path& Root() const;
    /// XDG_CONFIG_HOME of this case.
    std::filesystem::path ConfigHome() const;

    /// The OS path of inRelative below the folder.
    std::filesystem::path Native(std::string_view inRelative) const;
    /// The same path as the library's UTF-16 text, widened byte by byte (ASCII names only, so
    /// a test never relies on the converter it may be testing).
    UTF16String Path(std::string_view inRelative) const;

    /// Creates or replaces the file with exactly inBytes.
    void Write(std::string_view inRelative, std::string_view inBytes) const;
    /// Creates or empties the file, making its folders first.
    void Touch(std::string_view inRelative) const;
    /// The file's bytes; fails the test when it cannot be read.
    std::string Read(std::string_view inRelative) const;
    void MakeFolder(std::string_view inRelative) const;
    bool Exists(std::string_view inRelative) const;
    /// The names in a folder below this one, hidden ones included (the empty name lists this
    /// folder, less its home/, tmp/ and config/); empty when the folder cannot be read.
    std::set<std::string> Names(std::string_view inRelative) const;
};

/// inAscii widened unit by unit; fails the test on a byte above 0x7F.
UTF16String WidenAscii(std::string_view inAscii);

}  // namespace velmora::testing
