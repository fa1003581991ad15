// The file helpers of the TempDir fixture.
#include "tests/support/TempDir.h"

#include "tests/support/ScratchEnvironment.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace velmora::testing {

const std::filesystem::path& TempDir::Root() const { return ScratchDir(); }

std::filesystem::path TempDir::ConfigHome() const { return Root() / "config"; }

// The empty name is handled apart because joining an empty path would add a trailing slash.
// inRelative must not start with a slash, since joining an absolute path discards the root.
std::filesystem::path TempDir::Native(std::string_view inRelative) const {
    return inRelative.empty() ? Root() : Root() / std::filesystem::path(inRelative);
}

// The whole path is widened, so the scratch folder's own path must be ASCII too, not just
// inRelative.
UTF16String TempDir::Path(std::string_view inRelative) const {
    return WidenAscii(Native(inRelative).string());
}

void TempDir::Write(std::string_view inRelative, std::string_view inBytes) const {
    // Opening a file does not create its folders; use Touch or MakeFolder first for a nested name.
    // Binary mode keeps the bytes free of newline translation.
    std::ofstream out(Native(inRelative), std::ios::binary | std::ios::trunc);
    out.write(inBytes.data(), static_cast<std::streamsize>(inBytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << Native(inRelative);
}

void TempDir::Touch(std::string_view inRelative) const {
    std::error_code error;
    // Folders that already exist are no error here.
    std::filesystem::create_directories(Native(inRelative).parent_path(), error);
    EXPECT_FALSE(error) << "cannot create the folder of " << Native(inRelative) << ": " << error.message();
    Write(inRelative, "");
}

std::string TempDir::Read(std::string_view inRelative) const {
    std::ifstream in(Native(inRelative), std::ios::binary);
    // The check does not stop the function, so an unreadable file also yields an empty string.
    EXPECT_TRUE(in.good()) << "cannot read " << Native(inRelative);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDir::MakeFolder(std::string_view inRelative) const {
    std::error_code error;
    std::filesystem::create_directories(Native(inRelative), error);
    EXPECT_FALSE(error) << "cannot create " << Native(inRelative) << ": " << error.message();
}

// The link itself is examined, not its target, so a dangling symbolic link counts as existing.
bool TempDir::Exists(std::string_view inRelative) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(Native(inRelative), ignored));
}

std::set<std::string> TempDir::Names(std::string_view inRelative) const {
    std::set<std::string> names;
    std::error_code error;
    // On failure the iterator equals the end iterator, so the loop is skipped and the set stays
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator(Native(inRelative), error))
        names.insert(entry.path().filename().string());
    // Only the root listing hides the listener's three folders; a "tmp" inside a subfolder is
    // still reported.
    if (inRelative.empty()) {
        for (const char* own : {"home", "tmp", "config"}) names.erase(own);
    }
    return names;
}

UTF16String WidenAscii(std::string_view inAscii) {
    UTF16String wide;
    for (const char byte : inAscii) {
        // The cast makes bytes above 0x7F negative even where plain char is unsigned: 0xC3 becomes
        // -61 and fails.
        EXPECT_GE(static_cast<signed char>(byte), 0) << "not ASCII: " << inAscii;
        // Going through unsigned char prevents sign extension, so 0xC3 would be stored as 0x00C3
        // and not 0xFFC3.
        wide.push_back(static_cast<unsigned char>(byte));
    }
    return wide;
}

}  // namespace velmora::testing
