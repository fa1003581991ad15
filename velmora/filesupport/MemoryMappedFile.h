// velmora/filesupport/MemoryMappedFile.h — a block of memory under a name, which several
// processes map at the same time.
#pragma once

#include "velmora/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

namespace impl {
struct SharedMapping;
}  // namespace impl

/// Named shared memory: the first process to ask creates the block (zeroed), the others open it
/// by the same name, and each maps a view of all of it. The block lives while any holder in any
/// process has it open (a mapping of a process that ended, however it ended, no longer counts)
/// and is gone after the last one closes it. Opening and mapping are separate steps: Init opens
/// (and maps with kMapInInit), GetAddress maps when needed.
///
/// Failures throw the long kErrorMappedFileException. Init retries a failed attempt for as long
/// as the installed error manager's PurgeMemory answers true, so it needs a manager (otherwise
/// std::logic_error); every exception from Init leaves the object reset. One thread uses an
/// object at a time; keeping the shared content consistent between holders is the users'
/// affair. Not copyable: each object releases its own mapping once.
class VELMORA_API MemoryMappedFile {
public:
    // Bits of the flags the caller passes to Init.
    /// Create the block; when one of the name exists already it is opened instead.
    static constexpr std::uint32_t kCreate = 0x1;
    /// Map the view during Init.
    static constexpr std::uint32_t kMapInInit = 0x8;
    /// Map the view for writing as well as reading.
    static constexpr std::uint32_t kWritable = 0x10;
    /// As kWritable, and a failed open is not tried a second time.
    static constexpr std::uint32_t kWritableOpenOnce = 0x20;
    // State bits that Init sets and Reset clears.
    /// This object created the block.
    static constexpr std::uint32_t kCreatedHere = 0x40000000;
    /// Writing was asked for and the block is open: the view is (or will be) writable.
    static constexpr std::uint32_t kWritableMapping = 0x80000000;

    /// What every failure throws, as it stands at the time: 9002 at load.
    static long kErrorMappedFileException;

    /// No block, empty name, size 0, flags 0.
    MemoryMappedFile();
    /// As Reset.
    ~MemoryMappedFile();

    MemoryMappedFile(const MemoryMappedFile&) = delete;
    MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;

    /// Releases what the object held, keeps inName (bytes up to the first NUL, '/' allowed),
    /// inSize in bytes and inFlags (which replace the old flags whole), and opens the block,
    /// creating it with kCreate: a created block has inSize bytes, an opened one keeps the size
    /// its creator gave. A failed attempt is reset and repeated while PurgeMemory(inSize, at
    /// most the largest unsigned int) answers true; then kErrorMappedFileException. A size of 0
    /// never creates a block, but may open an existing one.
    void Init(const std::string& inName, unsigned long long inSize, std::uint32_t inFlags);

    /// The view, opening the block (without the writable state) and mapping it first when
    /// needed. Throws kErrorMappedFileException when there is none.
    void* GetAddress();

    /// The size given to Init, in bytes.
    unsigned long long Size() const { return mSize; }
    /// Copies the name given to Init into outName.
    void GetName(std::string& outName) const { outName = mName; }
    /// A view is mapped, and mapped for writing.
    bool MappedMemoryIsWritable() const { return mView != nullptr && (mFlags & kWritableMapping) != 0; }

    /// Unmaps the view, if any; the block stays open, and GetAddress maps it again.
    void UnmapMemory();
    /// The same as UnmapMemory: the block stays open.
    void CloseFileHandleIfPossible();
    /// Unmaps the view, closes the block and clears the state bits; the name, the size and the
    /// caller's bits stay.
    void Reset();

protected:
    /// One attempt to open (with kCreate, create) the block from the stored fields, and to map
    /// it with kMapInInit. Throws kErrorMappedFileException on failure.
    void Init();

    // Derived classes read the state bits in mFlags.
    std::unique_ptr<impl::SharedMapping> mMapping;  // null while no block is open
    std::string mName;
    unsigned long long mSize = 0;
    void* mView = nullptr;
    std::uint32_t mFlags = 0;
};

}  // namespace velmora
