// Named shared memory over POSIX shm objects, with the lifetime of the design's page-file
// mappings. POSIX objects outlive their users, so the holders make themselves visible: each
// keeps a read lock (an open-file-description lock, which threads and forked children share
// correctly) on its descriptor, and a write-lock probe that succeeds shows that nobody holds
// the object any more. Create, open and the last close run under an exclusive flock on a lock
// file of the name, so no probe races an opener.
#include "platform/SharedMemory.h"

#include "platform/linux/ErrnoMap.h"
#include "platform/linux/Syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <limits>
#include <utility>

namespace velmora::platform::shm {
namespace {

constexpr std::string_view kFolder = "/dev/shm/";
constexpr std::string_view kObjectPrefix = "velmora.";
constexpr std::string_view kLockPrefix = "velmora-lock.";

std::atomic<int> S_failingOpens{0};

// Injective, so distinct names never share an object.
std::string Escaped(std::string_view inName) {
    std::string escaped;
    escaped.reserve(inName.size());
    for (const char c : inName) {
        switch (c) {
            case '/':
                escaped += "%2F";
                break;
            case '\\':
                escaped += "%5C";
                break;
            case '%':
                escaped += "%25";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

struct Names {
    std::string mObject;      // for shm_open: "/velmora.<escaped>"
    std::string mObjectPath;  // the same under /dev/shm, for messages
    std::string mLockPath;
};

Status NamesFor(std::string_view inName, Names& outNames) {
    if (inName.find('\0') != std::string_view::npos) return {Error::kInvalidName, 0};
    const std::string escaped = Escaped(inName);
    // The lock file's name is the longer of the two.
    if (kLockPrefix.size() + escaped.size() > NAME_MAX) return {Error::kFilenameTooLong, ENAMETOOLONG};
    outNames.mObject = "/" + std::string(kObjectPrefix) + escaped;
    outNames.mObjectPath = std::string(kFolder) + std::string(kObjectPrefix) + escaped;
    outNames.mLockPath = std::string(kFolder) + std::string(kLockPrefix) + escaped;
    return {};
}

Status Failure(const Names& inNames) { return impl::FailureFromErrno(errno, inNames.mObjectPath); }

int OpenObject(const Names& inNames, int inFlags) {
    return impl::RetryOnInterrupt(
        [&] { return ::shm_open(inNames.mObject.c_str(), inFlags | O_CLOEXEC, 0600); });
}

void CloseQuietly(int inHandle) {
    if (inHandle >= 0) ::close(inHandle);
}

// True unless a write-lock probe through inHandle, which holds nothing itself, shows that no
// holder's read lock is left. A probe that fails counts as held: a live object is never removed.
bool HasHolders(int inHandle) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(inHandle, F_OFD_GETLK, &probe) == -1) return true;
    return probe.l_type != F_UNLCK;
}

bool Hold(int inHandle) {
    struct flock hold {};
    hold.l_type = F_RDLCK;
    hold.l_whence = SEEK_SET;
    return impl::RetryOnInterrupt([&] { return ::fcntl(inHandle, F_OFD_SETLK, &hold); }) == 0;
}

// The exclusive lock of one name, held for its lifetime. The lock file goes with the object;
// a locker that finds its file removed meanwhile locks the new one instead.
class NameLock {
public:
    NameLock() = default;
    ~NameLock() { CloseQuietly(mHandle); }
    NameLock(const NameLock&) = delete;
    NameLock& operator=(const NameLock&) = delete;

    Status Acquire(const Names& inNames) {
        mPath = &inNames.mLockPath;
        for (;;) {
            const int handle =
                impl::OpenRetrying(mPath->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (handle < 0) return impl::FailureFromErrno(errno, *mPath);
            if (impl::RetryOnInterrupt([&] { return ::flock(handle, LOCK_EX); }) != 0) {
                const Status failure = impl::FailureFromErrno(errno, *mPath);
                ::close(handle);
                return failure;
            }
            struct stat locked {};
            struct stat named {};
            if (::fstat(handle, &locked) == 0 && ::stat(mPath->c_str(), &named) == 0 &&
                locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
                mHandle = handle;
                return {};
            }
            ::close(handle);
        }
    }

    // With no object left, nothing needs the lock file any more.
    void RemoveFile() const { ::unlink(mPath->c_str()); }

private:
    int mHandle = -1;
    const std::string* mPath = nullptr;
};

}  // namespace

SharedMemoryObject::SharedMemoryObject(SharedMemoryObject&& ioOther) noexcept
    : mHandle(std::exchange(ioOther.mHandle, -1)), mName(std::move(ioOther.mName)) {}

SharedMemoryObject& SharedMemoryObject::operator=(SharedMemoryObject&& ioOther) noexcept {
    if (this != &ioOther) {
        Close();
        mHandle = std::exchange(ioOther.mHandle, -1);
        mName = std::move(ioOther.mName);
    }
    return *this;
}

SharedMemoryObject::~SharedMemoryObject() { Close(); }

void SharedMemoryObject::Close() noexcept {
    if (mHandle < 0) return;
    const int handle = std::exchange(mHandle, -1);
    Names names;
    NameLock lock;
    try {
        if (!NamesFor(mName, names).Ok() || !lock.Acquire(names).Ok()) {
            // Without the lock nothing may be removed; the object counts as stale once unheld.
            ::close(handle);
            return;
        }
    } catch (...) {  // std::bad_alloc building the names
        ::close(handle);
        return;
    }
    // Closing gives up this holder's lock, unless a forked child still shares the descriptor.
    ::close(handle);
    const int probe = OpenObject(names, O_RDWR);
    if (probe < 0) {
        if (errno == ENOENT) lock.RemoveFile();
        return;
    }
    if (!HasHolders(probe)) {
        ::shm_unlink(names.mObject.c_str());
        lock.RemoveFile();
    }
    ::close(probe);
}

namespace {

// Create, and with inOpenHeld the open of an object that has a holder, under one hold of the
// name lock: no last close can slip in between finding the object and opening it. outHandle
// holds the object on success.
Status CreateUnderLock(std::string_view inName, std::uint64_t inSize, bool inOpenHeld, int& outHandle,
                       bool& outCreated) {
    Names names;
    if (const Status status = NamesFor(inName, names); !status.Ok()) return status;
    if (inSize == 0 || inSize > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return {Error::kInvalidParameter, EINVAL};
    NameLock lock;
    if (const Status status = lock.Acquire(names); !status.Ok()) return status;

    // The second pass follows the removal of an object nobody held.
    for (int pass = 0; pass < 2; ++pass) {
        const int handle = OpenObject(names, O_RDWR | O_CREAT | O_EXCL);
        if (handle >= 0) {
            const auto resize = [&] { return ::ftruncate(handle, static_cast<off_t>(inSize)); };
            if (impl::RetryOnInterrupt(resize) != 0 || !Hold(handle)) {
                const Status failure = Failure(names);
                ::close(handle);
                ::shm_unlink(names.mObject.c_str());
                lock.RemoveFile();
                return failure;
            }
            outHandle = handle;
            outCreated = true;
            return {};
        }
        if (errno != EEXIST) {
            const Status failure = Failure(names);
            lock.RemoveFile();
            return failure;
        }
        const int existing = OpenObject(names, O_RDWR);
        if (existing < 0) {
            if (errno == ENOENT) continue;  // removed by a program that ignores the lock
            return Failure(names);
        }
        if (HasHolders(existing)) {
            if (!inOpenHeld) {
                ::close(existing);
                return {Error::kAlreadyExists, EEXIST};
            }
            if (!Hold(existing)) {
                const Status failure = Failure(names);
                ::close(existing);
                return failure;
            }
            outHandle = existing;
            outCreated = false;
            return {};
        }
        ::close(existing);
        ::shm_unlink(names.mObject.c_str());
    }
    return {Error::kAlreadyExists, EEXIST};
}

}  // namespace

Status Create(std::string_view inName, std::uint64_t inSize, SharedMemoryObject& outObject) {
    std::string name(inName);  // copied first: once the object is made nothing may throw
    int handle = -1;
    bool created = false;
    const Status status = CreateUnderLock(inName, inSize, false, handle, created);
    if (status.Ok()) outObject = SharedMemoryObject(handle, std::move(name));
    return status;
}

Status CreateOrOpen(std::string_view inName, std::uint64_t inSize, SharedMemoryObject& outObject,
                    bool& outCreated) {
    std::string name(inName);
    int handle = -1;
    bool created = false;
    const Status status = CreateUnderLock(inName, inSize, true, handle, created);
    if (!status.Ok()) return status;
    outObject = SharedMemoryObject(handle, std::move(name));
    outCreated = created;
    return status;
}

Status Open(std::string_view inName, SharedMemoryObject& outObject) {
    std::string name(inName);
    Names names;
    if (const Status status = NamesFor(inName, names); !status.Ok()) return status;
    if (S_failingOpens.load(std::memory_order_relaxed) > 0 &&
        S_failingOpens.fetch_sub(1, std::memory_order_relaxed) > 0)
        return {Error::kFileNotFound, ENOENT};
    NameLock lock;
    if (const Status status = lock.Acquire(names); !status.Ok()) return status;

    const int handle = OpenObject(names, O_RDWR);
    if (handle < 0) {
        const bool missing = errno == ENOENT;
        const Status failure = Failure(names);
        if (missing) lock.RemoveFile();
        return failure;
    }
    if (!HasHolders(handle)) {
        // Left behind by holders that ended without closing: gone, as it would be on their end.
        ::close(handle);
        ::shm_unlink(names.mObject.c_str());
        lock.RemoveFile();
        return {Error::kFileNotFound, ENOENT};
    }
    if (!Hold(handle)) {
        const Status failure = Failure(names);
        ::close(handle);
        return failure;
    }
    outObject = SharedMemoryObject(handle, std::move(name));
    return {};
}

Status Map(const SharedMemoryObject& inObject, bool inWritable, View& outView) {
    if (inObject.mHandle < 0) return {Error::kInvalidHandle, EBADF};
    struct stat info {};
    if (::fstat(inObject.mHandle, &info) != 0) return impl::FailureFromErrno(errno, {});
    if (info.st_size <= 0) return {Error::kInvalidParameter, EINVAL};
    const auto length = static_cast<std::size_t>(info.st_size);
    const int protection = inWritable ? PROT_READ | PROT_WRITE : PROT_READ;
    void* const address = ::mmap(nullptr, length, protection, MAP_SHARED, inObject.mHandle, 0);
    if (address == MAP_FAILED) return impl::FailureFromErrno(errno, {});
    outView = {address, length};
    return {};
}

void Unmap(const View& inView) noexcept {
    if (inView.mAddress != nullptr) ::munmap(inView.mAddress, inView.mLength);
}

std::string ObjectPath(std::string_view inName) {
    return std::string(kFolder) + std::string(kObjectPrefix) + Escaped(inName);
}

std::string LockPath(std::string_view inName) {
    return std::string(kFolder) + std::string(kLockPrefix) + Escaped(inName);
}

namespace testing {

void FailNextOpens(int inCount) noexcept { S_failingOpens.store(inCount, std::memory_order_relaxed); }

}  // namespace testing

}  // namespace velmora::platform::shm
