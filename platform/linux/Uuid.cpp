// Random unique identifiers from libuuid, reordered into the GUID layout.
#include "platform/Uuid.h"

#include <uuid/uuid.h>

#include <atomic>

namespace velmora::platform {

namespace {

std::atomic<bool> gFailForTesting{false};

}  // namespace

UuidStatus CreateUuid(GUID& outValue) noexcept {
    uuid_t bytes;
    uuid_generate_random(bytes);
    // libuuid gives the fields big-endian, as their text reads; the GUID holds them as numbers.
    outValue.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                     static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    outValue.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    outValue.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) outValue.Data4[i] = bytes[8 + i];
    return gFailForTesting.load(std::memory_order_relaxed) ? UuidStatus::kFailed : UuidStatus::kOk;
}

void SetCreateUuidFailureForTesting(bool inFail) noexcept {
    gFailForTesting.store(inFail, std::memory_order_relaxed);
}

}  // namespace velmora::platform
