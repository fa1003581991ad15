// Fuzzes the reading of shortcut files: any bytes decode or are refused without a fault, and a
// path that decodes is written back as a record that decodes to the same path.
#include "fuzz/FuzzCheck.h"
#include "platform/linux/FileURL.h"
#include "platform/linux/ShortcutRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using velmora::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    using namespace velmora::platform::impl;
    const std::string_view bytes(reinterpret_cast<const char*>(inData), inSize);

    std::string path;
    if (DecodeLinkRecord(bytes, path) != LinkRecordKind::kLocalPath) return 0;
    Check(!path.empty() && path.front() == '/' && path.find('\0') == std::string::npos);
    const std::string record = EncodeLinkRecord("name", "comment", EncodeFileURL(path));
    std::string again;
    Check(DecodeLinkRecord(record, again) == LinkRecordKind::kLocalPath);
    Check(again == path);
    return 0;
}
