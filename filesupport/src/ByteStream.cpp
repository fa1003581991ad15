// The byte-stream base with its slots and callbacks, the default block transfers, and the
// exceptions.
#include "velmora/filesupport/ByteStream.h"

#include "velmora/utility/UTFConversion.h"

#include "debug/src/ContractViolation.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmora::filesupport {
namespace {

// Gives streams their per-object slots, destruction callbacks, byte-by-byte block transfers and
// exceptions. Slot indices come from one counter shared by the whole process, while the slots live
// in each stream and grow on first use. An exception carries either a fixed text or a shared
// record of the failed operation.
std::atomic<int> S_nextSlotIndex{0};

[[noreturn]] void RejectNegativeSlotIndex(long inLine) {
    debug::impl::ReportInputContractViolation("inIndex >= 0", "filesupport/src/ByteStream.cpp", inLine);
    // The host's manager returned: there is still no slot to hand out.
    throw std::out_of_range("byte stream slot index is negative");
}

template <class T>
T& SlotAt(std::vector<T>& ioSlots, int inIndex, long inLine) {
    if (inIndex < 0) RejectNegativeSlotIndex(inLine);
    const auto slot = static_cast<std::size_t>(inIndex);
    // Index 5 on an empty vector makes six slots, the new ones 0 or null. Growth may move the
    // elements, so a reference from an earlier iword or pword call can dangle afterwards.
    if (slot >= ioSlots.size()) ioSlots.resize(slot + 1, T());
    return ioSlots[slot];
}

}  // namespace

namespace impl {

struct StreamFailure {
    UTF16String mPath;
    int mErrorNumber = 0;
    std::string mText;
};

}  // namespace impl

byte_stream_exception::byte_stream_exception() noexcept
    : byte_stream_exception("byte stream: the stream does not support this operation") {}
// Only the pointer is kept, so the text must outlive the exception and its copies, as a string
// literal does.
byte_stream_exception::byte_stream_exception(const char* inWhat) noexcept : mWhat(inWhat) {}

byte_stream_exception::byte_stream_exception(const UTF16String& inPath, const char* inOperation,
                                             int inErrorNumber)
    : mWhat(nullptr) {
    const UTF8String path = utility::UTF16to8(inPath);
    auto failure = std::make_shared<impl::StreamFailure>();
    failure->mPath = inPath;
    failure->mErrorNumber = inErrorNumber;
    failure->mText =
        std::string("could not ") + inOperation + " '" + std::string(path.begin(), path.end()) + "'";
    if (inErrorNumber != 0) failure->mText += ": " + platform::fs::NativeErrorText(inErrorNumber);
    // Copies of the exception share this record instead of duplicating its strings.
    mFailure = std::move(failure);
}

byte_stream_exception::~byte_stream_exception() = default;

const char* byte_stream_exception::what() const noexcept {
    return mFailure ? mFailure->mText.c_str() : mWhat;
}

eof_error::eof_error() noexcept : byte_stream_exception("byte stream: read past the end of the data") {}
eof_error::~eof_error() = default;

io_error::io_error() noexcept
    : byte_stream_exception("byte stream: a platform read, write, seek or open failed") {}
io_error::io_error(const UTF16String& inPath, const char* inOperation, int inErrorNumber)
    : byte_stream_exception(inPath, inOperation, inErrorNumber) {}
io_error::~io_error() = default;

// Without a failure record the reference is to a static empty path, so it is valid in either case.
const UTF16String& io_error::GetPath() const noexcept {
    static const UTF16String kNoPath;
    return Failure() != nullptr ? Failure()->mPath : kNoPath;
}

int io_error::GetErrorNumber() const noexcept { return Failure() != nullptr ? Failure()->mErrorNumber : 0; }

ByteStream_base::~ByteStream_base() {
    // By index: a callback may register another, which then runs too.
    for (std::size_t i = 0; i < mCallbacks.size(); ++i) {
        // Copied out, because a callback that registers another may reallocate the vector.
        const auto [function, userValue] = mCallbacks[i];
        // Derived destructors have already run, so a callback may use the slots but not Get or
        // Put.
        function(erase_event, *this, userValue);
    }
}

// Relaxed order is enough: the atomic increment alone makes indices distinct, and no other data is
// published through it.
int ByteStream_base::xalloc() noexcept { return S_nextSlotIndex.fetch_add(1, std::memory_order_relaxed); }

long& ByteStream_base::iword(int inIndex) { return SlotAt(mLongSlots, inIndex, __LINE__); }

void*& ByteStream_base::pword(int inIndex) { return SlotAt(mPointerSlots, inIndex, __LINE__); }

void ByteStream_base::register_callback(event_callback inFunction, int inUserValue) {
    mCallbacks.emplace_back(inFunction, inUserValue);
}

IByteStream::~IByteStream() = default;

void IByteStream::ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) {
    // If Get throws at the third byte, the first two are already stored and consumed.
    for (std::uint32_t i = 0; i < inCount; ++i) outBuffer[i] = Get();
}

// The stream copy operator takes 0 as an unknown length and reads until eof_error.
unsigned long long IByteStream::Length() const { return 0; }

OByteStream::~OByteStream() = default;

void OByteStream::WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) {
    for (std::uint32_t i = 0; i < inCount; ++i) Put(inBuffer[i]);
}

}  // namespace velmora::filesupport
