// platform/SharedMemory.h — named shared memory that lives while a holder has it open, and the
// views mapped from it.
#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

/// An object is a block of memory known by a name, which any thread or process of the user can
/// open and map while it exists. It exists from its Create until its last holder closes it, or
/// ends: an object that a crashed process left behind counts as gone, and the next Create
/// replaces it with a fresh one. Names are byte strings taken as they are; '/', '\' and '%' are
/// fine, U+0000 is refused with kInvalidName. No function throws (std::bad_alloc aside); each is
/// safe on any thread, and failures come back as a Status with the numbers of FileSystem.h.
namespace velmora::platform::shm {

using fs::Error;
using fs::Status;

/// A mapped view: the whole object, at mAddress.
struct View {
    void* mAddress = nullptr;
    std::size_t mLength = 0;
};

/// One holder's open of an object. Closed by Close or the destructor; move-only. A child made by
/// fork holds what its parent held until both have closed it or ended.
class SharedMemoryObject {
public:
    SharedMemoryObject() noexcept = default;
    /// Takes ioOther's open; ioOther is closed afterwards.
    SharedMemoryObject(SharedMemoryObject&& ioOther) noexcept;
    /// Closes this object, then takes ioOther's open.
    SharedMemoryObject& operator=(SharedMemoryObject&& ioOther) noexcept;
    ~SharedMemoryObject();

    SharedMemoryObject(const SharedMemoryObject&) = delete;
    SharedMemoryObject& operator=(const SharedMemoryObject&) = delete;

    bool IsOpen() const noexcept { return mHandle >= 0; }

    /// Gives up this holder's open; when it was the last holder the object goes with it (views
    /// already mapped stay valid until unmapped). Closing a closed object does nothing.
    void Close() noexcept;

private:
    friend Status Create(std::string_view inName, std::uint64_t inSize, SharedMemoryObject& outObject);
    friend Status CreateOrOpen(std::string_view inName, std::uint64_t inSize, SharedMemoryObject& outObject,
                               bool& outCreated);
    friend Status Open(std::string_view inName, SharedMemoryObject& outObject);
    friend Status Map(const SharedMemoryObject& inObject, bool inWritable, View& outView);

    SharedMemoryObject(int inHandle, std::string inName) noexcept
        : mHandle(inHandle), mName(std::move(inName)) {}

    int mHandle = -1;   // negative when closed
    std::string mName;  // as passed to Create or Open
};

/// Creates the object inName of inSize zeroed bytes and opens it. Fails with kAlreadyExists,
/// opening nothing, while the object exists and has a holder; kInvalidParameter for a size of 0
/// or one the OS cannot represent (above 2^63 - 1); kFilenameTooLong when the escaped name does
/// not fit a file name. On success outObject (closed first) holds the new object; on failure it
/// is left as it was.
Status Create(std::string_view inName, std::uint64_t inSize, SharedMemoryObject& outObject);

/// Creates the object inName as Create does or, while it exists and has a holder, opens it, in
/// one step: a last holder closing meanwhile cannot make both fail. outCreated tells which; it
/// and outObject are written only on success. Fails as Create does, except that a held object
/// is no failure.
Status CreateOrOpen(std::string_view inName, std::uint64_t inSize, SharedMemoryObject& outObject,
                    bool& outCreated);

/// Opens the existing object inName. Fails with kFileNotFound when there is none (or only one
/// that no holder keeps: it is removed), and as Create does for the name. outObject as for
/// Create.
Status Open(std::string_view inName, SharedMemoryObject& outObject);

/// Maps all of inObject, for reading and, with inWritable, for writing. Fails with
/// kInvalidHandle on a closed object and kNotEnoughMemory when the address space has no room.
/// outView is written only on success.
Status Map(const SharedMemoryObject& inObject, bool inWritable, View& outView);

/// Unmaps a view from Map; an empty view is ignored.
void Unmap(const View& inView) noexcept;

/// The file that holds the object inName, for tests that look for leftovers: the name escaped
/// ('/' as %2F, '\' as %5C, '%' as %25) after "/dev/shm/velmora.". Its lock file is the same
/// with "velmora-lock." in place of "velmora.".
std::string ObjectPath(std::string_view inName);
std::string LockPath(std::string_view inName);

namespace testing {
/// Makes the next inCount calls of Open fail with kFileNotFound before they look, on whichever
/// thread they come; 0 ends the fault. Only tests call this.
void FailNextOpens(int inCount) noexcept;
}  // namespace testing

}  // namespace velmora::platform::shm
