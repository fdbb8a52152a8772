/*
 * Computes SHA-1 over a message handed in as pieces and chooses at run time which block function
 * does the compression. A hash runs Sha1Init, then Sha1Update as often as needed, then Sha1Final;
 * Update keeps an incomplete block in the context and hands complete ones to the active engine,
 * and Final pads through Update. The active engine is one process-wide atomic that starts as the
 * best one the processor supports. Update looks it up on each call, and the engines share one
 * state layout, so a switch between two calls does not disturb a running hash.
 */
#include "KivSha1.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define KIV_SHA1_X86 1
#endif
#ifdef KIV_SHA1_VECTOR_ENGINES
#include "KivSha1Engines.h"
#endif

namespace {

using TransformFn = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

constexpr std::uint32_t Rol(std::uint32_t v, int n)
{
    return (v << n) | (v >> (32 - n));
}

inline std::uint32_t LoadBigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline void StoreBigEndian32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Portable engine: the 80 rounds unrolled, the five working words renamed
// per round instead of moved.
template <int T>
inline void PortableRound(std::uint32_t (&v)[5], std::uint32_t (&w)[16])
{
    // The slot that plays a moves down by one each round: in round 1, s is 4, so v[4], which
    // received the sum as e in round 0, is now a, and v[0] is b. After 80 rounds, a multiple of
    // five, each word is back in its own slot.
    constexpr int s = (5 - T % 5) % 5;
    std::uint32_t& a = v[s];
    std::uint32_t& b = v[(s + 1) % 5];
    std::uint32_t& c = v[(s + 2) % 5];
    std::uint32_t& d = v[(s + 3) % 5];
    std::uint32_t& e = v[(s + 4) % 5];

    std::uint32_t x;
    // The schedule is a ring of 16 words, where t-3, t-8, t-14 and t-16 fall on t+13, t+8, t+2 and
    // t modulo 16. Round 16 combines w[13], w[8], w[2] and w[0], then overwrites w[0], which no
    // later round needs in its old form.
    if constexpr (T < 16)
        x = w[T];
    else
        x = w[T & 15] = Rol(w[(T + 13) & 15] ^ w[(T + 8) & 15] ^ w[(T + 2) & 15] ^ w[T & 15], 1);

    std::uint32_t f;
    std::uint32_t k;
    if constexpr (T < 20) {
        // Takes c where b has a one bit and d where it has a zero, without needing the complement
        // of b.
        f = d ^ (b & (c ^ d));
        k = 0x5A827999u;
    } else if constexpr (T < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1u;
    } else if constexpr (T < 60) {
        f = (b & c) | (d & (b | c));
        k = 0x8F1BBCDCu;
    } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6u;
    }
    e += Rol(a, 5) + f + k + x;
    b = Rol(b, 30);
}

template <int... T>
inline void PortableRounds(std::uint32_t (&v)[5], std::uint32_t (&w)[16], std::integer_sequence<int, T...>)
{
    (PortableRound<T>(v, w), ...);
}

void TransformPortable(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBigEndian32(data + 4 * i);
        std::uint32_t v[5] = {state[0], state[1], state[2], state[3], state[4]};
        PortableRounds(v, w, std::make_integer_sequence<int, 80>{});
        for (int i = 0; i < 5; ++i)
            state[i] += v[i];
    }
}

#ifdef KIV_SHA1_X86
#define KIV_SHA_TARGET __attribute__((target("sha,sse4.1")))
#define KIV_SHA_INLINE KIV_SHA_TARGET __attribute__((always_inline)) inline

// Four rounds; G is the group number 0..19. The message schedule of later
// groups is computed alongside, as far as later groups need it.
template <int G>
KIV_SHA_INLINE void ShaGroup(__m128i& abcd, __m128i (&e)[2], __m128i (&msg)[4])
{
    // The two e registers alternate. The idle one receives abcd before the rounds change it, and
    // the next group's sha1nexte rotates its top word by 30 to get e. Group 0 adds directly
    // because e is already in the top word.
    __m128i& current = e[G & 1];
    if constexpr (G == 0)
        current = _mm_add_epi32(current, msg[0]);
    else
        current = _mm_sha1nexte_epu32(current, msg[G % 4]);
    e[(G + 1) & 1] = abcd;
    // G / 5 selects the round function and constant: groups 0 to 4 are rounds 0 to 19, groups 5 to
    // 9 rounds 20 to 39, and so on.
    abcd = _mm_sha1rnds4_epu32(abcd, current, G / 5);

    // A group passes through msg1, the xor and msg2 in three successive calls. W16 to W19 start in
    // msg[0] at G = 1, take the xor at G = 2 and are finished here at G = 3, just before group 4
    // uses them. The upper bounds stop each step once group 19 has had it.
    if constexpr (G >= 3 && G <= 18)
        msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], msg[G % 4]);
    if constexpr (G >= 1 && G <= 16)
        msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], msg[G % 4]);
    if constexpr (G >= 2 && G <= 17)
        msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], msg[G % 4]);
}

template <int... G>
KIV_SHA_INLINE void ShaGroups(__m128i& abcd, __m128i (&e)[2], __m128i (&msg)[4], std::integer_sequence<int, G...>)
{
    (ShaGroup<G>(abcd, e, msg), ...);
}

KIV_SHA_TARGET void TransformShaExtensions(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // Reverses all 16 bytes, which makes each word big-endian and also puts the earliest word in
    // the top lane, where the SHA instructions expect it.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abcdSaved = abcd;
        const __m128i eSaved = e0;
        const __m128i* words = reinterpret_cast<const __m128i*>(data);
        __m128i msg[4] = {_mm_shuffle_epi8(_mm_loadu_si128(words), byteSwap),
                          _mm_shuffle_epi8(_mm_loadu_si128(words + 1), byteSwap),
                          _mm_shuffle_epi8(_mm_loadu_si128(words + 2), byteSwap),
                          _mm_shuffle_epi8(_mm_loadu_si128(words + 3), byteSwap)};
        __m128i e[2] = {e0, _mm_setzero_si128()};
        ShaGroups(abcd, e, msg, std::make_integer_sequence<int, 20>{});
        // Group 19 left the abcd from before its rounds in e[0]; rotating its top word gives the
        // final e, and the saved e is added in the same instruction.
        e0 = _mm_sha1nexte_epu32(e[0], eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }

    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}
#endif

// What the processor (and, for AVX, the system) supports.
struct CpuFeatures {
    bool ssse3 = false;
    bool avx2 = false; // with BMI1 and BMI2, and the system saving the YMM state
    bool sha = false;  // with SSSE3 and SSE4.1
};

CpuFeatures DetectFeatures()
{
    CpuFeatures features;
#ifdef KIV_SHA1_X86
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return features;
    features.ssse3 = (ecx & bit_SSSE3) != 0;
    const bool sse41 = (ecx & bit_SSE4_1) != 0;
    bool ymmSaved = false;
    // xgetbv is only valid when OSXSAVE is set, so that bit is tested first.
    if ((ecx & bit_OSXSAVE) && (ecx & bit_AVX)) {
        unsigned low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        // Bits 1 and 2 say that the system saves the XMM and YMM registers; without both, AVX2
        // stays off even if the processor has it.
        ymmSaved = (low & 6) == 6;
    }
    // __cpuid_count does not check the highest leaf itself.
    if (__get_cpuid_max(0, nullptr) < 7)
        return features;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    features.avx2 = ymmSaved && (ebx & bit_AVX2) && (ebx & bit_BMI) && (ebx & bit_BMI2);
    features.sha = features.ssse3 && sse41 && (ebx & bit_SHA);
#endif
    return features;
}

const CpuFeatures& Features()
{
    static const CpuFeatures features = DetectFeatures();
    return features;
}

TransformFn EngineTransform(Sha1Engine engine)
{
    switch (engine) {
#ifdef KIV_SHA1_X86
    case Sha1Engine::ShaExtensions: return TransformShaExtensions;
#endif
#ifdef KIV_SHA1_VECTOR_ENGINES
    case Sha1Engine::Avx2: return Sha1TransformAvx2;
    case Sha1Engine::Ssse3: return Sha1TransformSsse3;
#endif
    // An engine that is not built in also lands here; Sha1EngineSupported compares against
    // TransformPortable to detect that.
    default: return TransformPortable;
    }
}

std::atomic<Sha1Engine>& ActiveEngine()
{
    static std::atomic<Sha1Engine> engine{Sha1BestEngine()};
    return engine;
}

TransformFn ActiveTransform()
{
    return EngineTransform(ActiveEngine().load(std::memory_order_relaxed));
}

} // namespace

const char* Sha1EngineName(Sha1Engine engine)
{
    switch (engine) {
    case Sha1Engine::Ssse3: return "Ssse3";
    case Sha1Engine::Avx2: return "Avx2";
    case Sha1Engine::ShaExtensions: return "ShaExtensions";
    default: return "Portable";
    }
}

bool Sha1EngineSupported(Sha1Engine engine)
{
    switch (engine) {
    case Sha1Engine::Portable: return true;
    case Sha1Engine::Ssse3: return Features().ssse3 && EngineTransform(engine) != TransformPortable;
    case Sha1Engine::Avx2: return Features().avx2 && EngineTransform(engine) != TransformPortable;
    case Sha1Engine::ShaExtensions: return Features().sha && EngineTransform(engine) != TransformPortable;
    }
    return false;
}

Sha1Engine Sha1BestEngine()
{
    for (Sha1Engine engine : {Sha1Engine::ShaExtensions, Sha1Engine::Avx2, Sha1Engine::Ssse3})
        if (Sha1EngineSupported(engine))
            return engine;
    return Sha1Engine::Portable;
}

Sha1Engine Sha1ActiveEngine()
{
    return ActiveEngine().load(std::memory_order_relaxed);
}

bool Sha1SelectEngine(Sha1Engine engine)
{
    if (!Sha1EngineSupported(engine))
        return false;
    ActiveEngine().store(engine, std::memory_order_relaxed);
    return true;
}

void Sha1Transform(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks)
{
    ActiveTransform()(state, data, blocks);
}

void Sha1Init(Sha1Context& context)
{
    context.state[0] = 0x67452301u;
    context.state[1] = 0xEFCDAB89u;
    context.state[2] = 0x98BADCFEu;
    context.state[3] = 0x10325476u;
    context.state[4] = 0xC3D2E1F0u;
    context.count[0] = 0;
    context.count[1] = 0;
}

void Sha1Update(Sha1Context& context, const void* data, std::size_t size)
{
    if (size == 0)
        return;
    auto* bytes = static_cast<const std::uint8_t*>(data);
    // The low count word is in bits, so this is the number of bytes waiting in the buffer: after
    // 70 bytes it holds 560, which gives 6.
    std::size_t used = (context.count[0] >> 3) & 63;
    // Added in 64 bits so that a carry out of the low word reaches the high one.
    const std::uint64_t bits =
        ((std::uint64_t(context.count[1]) << 32) | context.count[0]) + (std::uint64_t(size) << 3);
    context.count[0] = static_cast<std::uint32_t>(bits);
    context.count[1] = static_cast<std::uint32_t>(bits >> 32);

    const TransformFn transform = ActiveTransform();
    if (used > 0) {
        const std::size_t take = std::min<std::size_t>(64 - used, size);
        std::memcpy(context.buffer + used, bytes, take);
        used += take;
        bytes += take;
        size -= take;
        if (used < 64)
            return;
        // The buffered block precedes the rest of the input, so it must be compressed first.
        transform(context.state, context.buffer, 1);
    }
    if (size >= 64) {
        transform(context.state, bytes, size / 64);
        bytes += size & ~std::size_t(63);
        size &= 63;
    }
    // The buffer is empty by now, so the tail of at most 63 bytes starts at its front.
    if (size > 0)
        std::memcpy(context.buffer, bytes, size);
}

void Sha1Final(Sha1Context& context, KivSha1Digest& digest)
{
    static const std::uint8_t padding[64] = {0x80};
    std::uint8_t length[8];
    // The length is taken before padding, because the Update calls below count the padding too.
    StoreBigEndian32(length, context.count[1]);
    StoreBigEndian32(length + 4, context.count[0]);

    const std::size_t used = (context.count[0] >> 3) & 63;
    // Fills up to 8 bytes short of a block end. With 3 bytes waiting it adds 53; with 60 the
    // length no longer fits, so it adds 60 and runs into a second block.
    Sha1Update(context, padding, used < 56 ? 56 - used : 120 - used);
    Sha1Update(context, length, sizeof length);

    for (int i = 0; i < 5; ++i)
        StoreBigEndian32(digest.data() + 4 * i, context.state[i]);
    std::memset(&context, 0, sizeof context);
}
