// The byte-stream base with its slots and callbacks, the default block transfers, and the
// exceptions.
#include "velmora/filesupport/ByteStream.h"

#include "debug/src/ContractViolation.h"

#include <atomic>
#include <cstddef>
#include <stdexcept>

namespace velmora::filesupport {
namespace {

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
    if (slot >= ioSlots.size()) ioSlots.resize(slot + 1, T());
    return ioSlots[slot];
}

}  // namespace

byte_stream_exception::~byte_stream_exception() = default;
eof_error::~eof_error() = default;
io_error::~io_error() = default;

ByteStream_base::~ByteStream_base() {
    // By index: a callback may register another, which then runs too.
    for (std::size_t i = 0; i < mCallbacks.size(); ++i) {
        const auto [function, userValue] = mCallbacks[i];
        function(erase_event, *this, userValue);
    }
}

int ByteStream_base::xalloc() noexcept { return S_nextSlotIndex.fetch_add(1, std::memory_order_relaxed); }

long& ByteStream_base::iword(int inIndex) { return SlotAt(mLongSlots, inIndex, __LINE__); }

void*& ByteStream_base::pword(int inIndex) { return SlotAt(mPointerSlots, inIndex, __LINE__); }

void ByteStream_base::register_callback(event_callback inFunction, int inUserValue) {
    mCallbacks.emplace_back(inFunction, inUserValue);
}

IByteStream::~IByteStream() = default;

void IByteStream::ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) {
    for (std::uint32_t i = 0; i < inCount; ++i) outBuffer[i] = Get();
}

unsigned long long IByteStream::Length() const { return 0; }

OByteStream::~OByteStream() = default;

void OByteStream::WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) {
    for (std::uint32_t i = 0; i < inCount; ++i) Put(inBuffer[i]);
}

}  // namespace velmora::filesupport
