// CRC-32 by eight tables (slicing by eight), and on x86-64 CPUs that have it by carry-less
// multiplication, folding 64 bytes per step.
#include "filesupport/src/Crc32.h"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELMORA_CRC32_CLMUL 1
#endif

namespace velmora::filesupport::impl {
namespace {

// Bit 31 - e for each exponent e of the generator polynomial: the reflected form.
constexpr std::uint32_t ReflectedPolynomial() {
    constexpr int kExponents[] = {0, 1, 2, 4, 5, 7, 8, 10, 11, 12, 16, 22, 23, 26};
    std::uint32_t word = 0;
    for (const int e : kExponents) word |= 1u << (31 - e);
    return word;
}

constexpr std::uint32_t kReflected = ReflectedPolynomial();
static_assert(kReflected == 0xEDB88320u);

// kTables[k][n]: the register step for byte n followed by k zero bytes.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? (c >> 1) ^ kReflected : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::size_t n = 0; n < 256; ++n) {
            const std::uint32_t previous = tables[k - 1][n];
            tables[k][n] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

std::uint32_t LoadLittle32(const unsigned char* inBytes) {
    return std::uint32_t{inBytes[0]} | std::uint32_t{inBytes[1]} << 8 | std::uint32_t{inBytes[2]} << 16 |
           std::uint32_t{inBytes[3]} << 24;
}

std::uint32_t UpdateByTables(std::uint32_t inRegister, const unsigned char* inBytes, std::size_t inCount) {
    std::uint32_t c = inRegister;
    for (; inCount >= 8; inCount -= 8, inBytes += 8) {
        const std::uint32_t low = LoadLittle32(inBytes) ^ c;
        const std::uint32_t high = LoadLittle32(inBytes + 4);
        c = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu] ^
            kTables[4][low >> 24] ^ kTables[3][high & 0xFFu] ^ kTables[2][(high >> 8) & 0xFFu] ^
            kTables[1][(high >> 16) & 0xFFu] ^ kTables[0][high >> 24];
    }
    for (; inCount > 0; --inCount, ++inBytes) c = (c >> 8) ^ kTables[0][(c ^ *inBytes) & 0xFFu];
    return c;
}

#if defined(VELMORA_CRC32_CLMUL)

// The generator polynomial in its normal form (bit j is the coefficient of x^j, x^32 implied).
constexpr std::uint32_t Reverse32(std::uint32_t inWord) {
    std::uint32_t reversed = 0;
    for (int bit = 0; bit < 32; ++bit) reversed |= ((inWord >> bit) & 1u) << (31 - bit);
    return reversed;
}

constexpr std::uint32_t kNormal = Reverse32(kReflected);

// x^inPower modulo the polynomial, in the normal form.
constexpr std::uint32_t PowerOfX(unsigned inPower) {
    std::uint32_t r = 1;
    for (unsigned i = 0; i < inPower; ++i) r = (r & 0x80000000u) != 0 ? (r << 1) ^ kNormal : r << 1;
    return r;
}

// A 128-bit lane holds the polynomial whose x^127 coefficient is bit 0, as data lies in
// memory; a 64-bit half holds one whose x^63 coefficient is bit 0. The carry-less product of
// two halves then stands for the product times x, so the folding constants carry one power
// less: moving a lane forward by inBits multiplies its low half by x^(inBits + 64) and its high
// half by x^inBits, each taken modulo the polynomial.
constexpr long long Half(unsigned inPower) {
    return static_cast<long long>(static_cast<std::uint64_t>(Reverse32(PowerOfX(inPower))) << 32);
}

struct FoldConstants {
    long long mLow;
    long long mHigh;
};

constexpr FoldConstants ForDistance(unsigned inBits) { return {Half(inBits + 63), Half(inBits - 1)}; }

constexpr FoldConstants kFold512 = ForDistance(512);
constexpr FoldConstants kFold128 = ForDistance(128);

__attribute__((target("pclmul"))) __m128i Fold(__m128i inLane, __m128i inConstants, __m128i inNext) {
    const __m128i low = _mm_clmulepi64_si128(inLane, inConstants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(inLane, inConstants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), inNext);
}

__attribute__((target("pclmul"))) __m128i Load(const unsigned char* inBytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(inBytes));
}

// Takes the bytes in whole 16-byte lanes (at least 64) and leaves the rest to the caller.
__attribute__((target("pclmul"))) std::uint32_t UpdateByFolding(std::uint32_t inRegister,
                                                                const unsigned char*& ioBytes,
                                                                std::size_t& ioCount) {
    const unsigned char* bytes = ioBytes;
    std::size_t count = ioCount;
    // A register r before the data is the same as register 0 with r added to the first bytes.
    __m128i x0 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(inRegister)));
    __m128i x1 = Load(bytes + 16);
    __m128i x2 = Load(bytes + 32);
    __m128i x3 = Load(bytes + 48);
    bytes += 64;
    count -= 64;
    const __m128i fold512 = _mm_set_epi64x(kFold512.mHigh, kFold512.mLow);
    for (; count >= 64; count -= 64, bytes += 64) {
        x0 = Fold(x0, fold512, Load(bytes));
        x1 = Fold(x1, fold512, Load(bytes + 16));
        x2 = Fold(x2, fold512, Load(bytes + 32));
        x3 = Fold(x3, fold512, Load(bytes + 48));
    }
    const __m128i fold128 = _mm_set_epi64x(kFold128.mHigh, kFold128.mLow);
    x0 = Fold(x0, fold128, x1);
    x0 = Fold(x0, fold128, x2);
    x0 = Fold(x0, fold128, x3);
    for (; count >= 16; count -= 16, bytes += 16) x0 = Fold(x0, fold128, Load(bytes));

    // The lane is congruent to everything folded into it, so its own 16 bytes from register 0
    // give the register after all of them.
    alignas(16) unsigned char lane[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), x0);
    ioBytes = bytes;
    ioCount = count;
    return UpdateByTables(0, lane, sizeof lane);
}

bool HasCarrylessMultiply() {
    static const bool kHas = __builtin_cpu_supports("pclmul");
    return kHas;
}

// Below this the tables are as fast as the folding's set-up and final reduction.
constexpr std::size_t kFoldingThreshold = 256;

#endif

}  // namespace

std::uint32_t Crc32Update(std::uint32_t inRegister, const unsigned char* inBytes,
                          std::size_t inCount) noexcept {
#if defined(VELMORA_CRC32_CLMUL)
    if (inCount >= kFoldingThreshold && HasCarrylessMultiply())
        inRegister = UpdateByFolding(inRegister, inBytes, inCount);
#endif
    return UpdateByTables(inRegister, inBytes, inCount);
}

std::uint32_t Crc32UpdateByte(std::uint32_t inRegister, unsigned char inByte) noexcept {
    return (inRegister >> 8) ^ kTables[0][(inRegister ^ inByte) & 0xFFu];
}

}  // namespace velmora::filesupport::impl
