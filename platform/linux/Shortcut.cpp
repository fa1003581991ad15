// Shortcut files on Linux: Desktop Entry link records written whole and read with a size cap.
#include "platform/Shortcut.h"

#include "platform/NativeFile.h"
#include "platform/linux/ErrnoMap.h"
#include "platform/linux/FileURL.h"
#include "platform/linux/KeyFile.h"
#include "platform/linux/ShortcutRecord.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace velmora::platform {
namespace impl {

namespace {

constexpr std::string_view kGroup = "Desktop Entry";

}  // namespace

std::string EncodeLinkRecord(std::string_view inName, std::string_view inComment, std::string_view inURL) {
    std::string record = "[Desktop Entry]\nType=Link\nName=";
    record += EscapeKeyFileValue(inName);
    record += "\nComment=";
    record += EscapeKeyFileValue(inComment);
    record += "\nURL=";
    record += EscapeKeyFileValue(inURL);
    record += '\n';
    return record;
}

LinkRecordKind DecodeLinkRecord(std::string_view inBytes, std::string& outPath) {
    KeyFile file;
    if (!file.Parse(inBytes)) return LinkRecordKind::kMalformed;
    const std::optional<std::string> type = file.String(kGroup, "Type");
    const std::optional<std::string> url = file.String(kGroup, "URL");
    if (!type || *type != "Link" || !url) return LinkRecordKind::kMalformed;
    switch (DecodeFileURL(*url, outPath)) {
        case FileURLKind::kLocalFile:
            return LinkRecordKind::kLocalPath;
        case FileURLKind::kBadEscape:
        case FileURLKind::kNulByte:
            return LinkRecordKind::kMalformed;
        case FileURLKind::kNotAURL:
        case FileURLKind::kNotLocal:
            break;
    }
    return LinkRecordKind::kElsewhere;
}

}  // namespace impl

namespace shortcut {
namespace {

// The UTF-8 of a text, cut at a U+0000 (which a key file cannot carry).
std::string TextBytes(PathView inText) {
    std::string bytes;
    ToNativePath(inText.substr(0, inText.find(static_cast<unsigned short>(0))), bytes);
    return bytes;
}

// inPath made absolute against the working directory, "." and ".." kept as written.
fs::Status AbsoluteNative(PathView inPath, std::string& outNative) {
    if (!ToNativePath(inPath, outNative)) return {fs::Error::kInvalidName, 0};
    if (outNative.empty() || outNative.front() == '/') return {};
    std::vector<char> folder(PATH_MAX);
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        // A working directory that was removed has no path to start from.
        if (errno != ERANGE) return impl::FailureFromErrno(errno, std::string());
        folder.resize(folder.size() * 2);
    }
    std::string absolute = folder.data();
    if (absolute.back() != '/') absolute += '/';
    outNative = absolute + outNative;
    return {};
}

}  // namespace

fs::Status Write(PathView inShortcut, PathView inTarget, PathView inDescription) {
    std::string target;
    if (const fs::Status absolute = AbsoluteNative(inTarget, target); !absolute.Ok()) return absolute;
    const PathView name = inShortcut.substr(inShortcut.rfind('/') + 1);
    const std::string record =
        impl::EncodeLinkRecord(TextBytes(name.substr(0, name.rfind('.'))), TextBytes(inDescription),
                               target.empty() ? std::string() : impl::EncodeFileURL(target));
    return fs::WriteWholeFile(inShortcut, record.data(), record.size());
}

fs::Status Read(PathView inShortcut, Link& outLink) {
    fs::NativeFile file;
    fs::Status status = fs::OpenExisting(inShortcut, fs::OpenMode::kReadShared, file);
    if (!status.Ok()) return status;
    // One byte more than allowed tells a file at the cap from a larger one.
    std::string bytes(kMaxShortcutBytes + 1, '\0');
    std::size_t read = 0;
    status = file.Read(bytes.data(), bytes.size(), read);
    if (!status.Ok()) return status;
    if (read > kMaxShortcutBytes) return {fs::Error::kInvalidData, 0};
    bytes.resize(read);

    std::string path;
    switch (impl::DecodeLinkRecord(bytes, path)) {
        case impl::LinkRecordKind::kMalformed:
            return {fs::Error::kInvalidData, 0};
        case impl::LinkRecordKind::kLocalPath:
            outLink = {true, FromNativePath(path)};
            break;
        case impl::LinkRecordKind::kElsewhere:
            outLink = {false, UTF16String()};
            break;
    }
    return {};
}

}  // namespace shortcut
}  // namespace velmora::platform
