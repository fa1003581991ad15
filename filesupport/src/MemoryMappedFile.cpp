// Named shared memory over the platform's shared-memory objects.
#include "velmora/filesupport/MemoryMappedFile.h"

#include "platform/SharedMemory.h"
#include "velmora/config/Errors.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace velmora {

namespace impl {

struct SharedMapping {
    platform::shm::SharedMemoryObject mObject;
    std::size_t mViewLength = 0;
};

}  // namespace impl

namespace {

namespace shm = platform::shm;

constexpr std::uint32_t kStateBits = MemoryMappedFile::kCreatedHere | MemoryMappedFile::kWritableMapping;

// The name as the C string the platform's call takes.
std::string_view PlatformName(const std::string& inName) { return std::string_view(inName.c_str()); }

unsigned int PurgeSize(unsigned long long inSize) {
    return static_cast<unsigned int>(std::min<unsigned long long>(inSize, UINT_MAX));
}

}  // namespace

long MemoryMappedFile::kErrorMappedFileException = 9002;

MemoryMappedFile::MemoryMappedFile() = default;

MemoryMappedFile::~MemoryMappedFile() { Reset(); }

void MemoryMappedFile::Init(const std::string& inName, unsigned long long inSize, std::uint32_t inFlags) {
    try {
        Reset();
        mName = inName;
        mSize = inSize;
        mFlags = inFlags;
        // No bound of its own: the error manager decides when to stop.
        for (;;) {
            try {
                Init();
                return;
            } catch (long) {
                Reset();
                if (!config::ErrorManager::Get()->PurgeMemory(PurgeSize(mSize)))
                    throw kErrorMappedFileException;
            }
        }
    } catch (...) {
        Reset();
        throw;
    }
}

void MemoryMappedFile::Init() {
    auto mapping = std::make_unique<impl::SharedMapping>();
    const std::string_view name = PlatformName(mName);
    bool open = false;
    if ((mFlags & kCreate) != 0) {
        // One step, so a holder's last close between a create and an open cannot fail both.
        bool created = false;
        open = shm::CreateOrOpen(name, mSize, mapping->mObject, created).Ok();
        if (created) mFlags |= kCreatedHere;
    }
    if (!open) open = shm::Open(name, mapping->mObject).Ok();
    if (!open && (mFlags & kWritableOpenOnce) == 0) open = shm::Open(name, mapping->mObject).Ok();
    if (!open) throw kErrorMappedFileException;
    // Also after the second try: a block asked for writing is never mapped read-only.
    if ((mFlags & (kWritable | kWritableOpenOnce)) != 0) mFlags |= kWritableMapping;
    mMapping = std::move(mapping);
    if ((mFlags & kMapInInit) != 0) GetAddress();
}

void* MemoryMappedFile::GetAddress() {
    if (mMapping == nullptr) {
        auto mapping = std::make_unique<impl::SharedMapping>();
        if (shm::Open(PlatformName(mName), mapping->mObject).Ok()) mMapping = std::move(mapping);
    }
    if (mView == nullptr && mMapping != nullptr) {
        shm::View view;
        if (shm::Map(mMapping->mObject, (mFlags & kWritableMapping) != 0, view).Ok()) {
            mView = view.mAddress;
            mMapping->mViewLength = view.mLength;
        }
    }
    if (mView == nullptr) throw kErrorMappedFileException;
    return mView;
}

void MemoryMappedFile::UnmapMemory() {
    if (mView == nullptr) return;
    shm::Unmap({mView, mMapping->mViewLength});
    mView = nullptr;
}

void MemoryMappedFile::CloseFileHandleIfPossible() { UnmapMemory(); }

void MemoryMappedFile::Reset() {
    UnmapMemory();
    mMapping.reset();
    mFlags &= ~kStateBits;
}

}  // namespace velmora
