// Decodes arbitrary bytes as run-length packets and compares the result with a plain reading of
// the packet rules; then codes the same bytes as data, checks that every packet is well formed
// and that decoding gives the bytes back.
#include "velmora/filesupport/ContainerByteStream.h"
#include "velmora/filesupport/RLEByteStream.h"

#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace velmora::filesupport;
using velmora::fuzz::Check;

// What the packets stand for, up to the end of the data (a packet cut short gives the literal
// bytes that are there, and nothing for a run without its byte).
std::string ReferenceDecode(const std::string& inCoded) {
    std::string decoded;
    std::size_t at = 0;
    while (at < inCoded.size()) {
        const int header = static_cast<signed char>(inCoded[at++]);
        if (header == -128) continue;
        if (header >= 0) {
            const std::size_t count = std::min<std::size_t>(header + 1, inCoded.size() - at);
            decoded.append(inCoded, at, count);
            at += count;
        } else if (at < inCoded.size()) {
            decoded.append(static_cast<std::size_t>(1 - header), inCoded[at++]);
        }
    }
    return decoded;
}

std::string Decode(std::string& ioCoded) {
    std::string decoded;
    IStringByteStream source(ioCoded);
    IRLEByteStream in(source);
    OStringByteStream out(decoded);
    out << in;  // the length is unknown: copies until eof_error
    return decoded;
}

// Every packet complete and none of the kind readers skip.
bool WellFormed(const std::string& inCoded) {
    std::size_t at = 0;
    while (at < inCoded.size()) {
        const int header = static_cast<signed char>(inCoded[at++]);
        if (header == -128) return false;
        const std::size_t data = header >= 0 ? static_cast<std::size_t>(header) + 1 : 1;
        if (inCoded.size() - at < data) return false;
        at += data;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velmora::fuzz::kMaxInput) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);

    Check(Decode(input) == ReferenceDecode(input));

    std::string coded;
    {
        OStringByteStream sink(coded);
        ORLEByteStream rle(sink);
        rle.WriteBlock(data, static_cast<std::uint32_t>(size));
        rle.Flush();
    }
    Check(WellFormed(coded));
    Check(Decode(coded) == input);
    return 0;
}
