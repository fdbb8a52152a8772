#pragma once
// SHA-1 with the message schedule computed four words at a time in vector
// registers and the rounds in scalar registers. The words W[t] + K are
// computed four vector groups ahead of the rounds that use them, and the
// next blocks' first groups during the last rounds, so the vector and the
// scalar work overlap.
//
// Included only by the engine sources, each compiled for its own
// instruction set; everything here has internal linkage, so no code built
// for one instruction set is shared with another source.
//
// Ops gives the vector type V, kBlocks (the blocks whose schedules share a
// vector, one per 128-bit lane) and the lane-wise operations below.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <immintrin.h>

#define KIV_SHA1_INLINE __attribute__((always_inline)) inline

namespace {

// One block per call: the schedule of one block in a 128-bit register.
struct KivSha1Ops128 {
    using V = __m128i;
    static constexpr int kBlocks = 1;

    static V LoadWords(const std::uint8_t* data, int group)
    {
        const V bigEndian = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
        return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const V*>(data + 16 * group)), bigEndian);
    }
    static void Store(std::uint32_t* words, V v) { _mm_store_si128(reinterpret_cast<V*>(words), v); }
    static V Constant(std::uint32_t k) { return _mm_set1_epi32(static_cast<int>(k)); }
    static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    static V Rol(V v, int n) { return _mm_or_si128(_mm_slli_epi32(v, n), _mm_srli_epi32(v, 32 - n)); }
    // Words 2 and 3 of low, then words 0 and 1 of high.
    static V AlignTwoWords(V high, V low) { return _mm_alignr_epi8(high, low, 8); }
    static V ShiftDownOneWord(V v) { return _mm_srli_si128(v, 4); }
    static V ShiftUpThreeWords(V v) { return _mm_slli_si128(v, 12); }
};

#ifdef __AVX2__
// Two blocks per call: each 128-bit lane holds one block's schedule.
struct KivSha1Ops256 {
    using V = __m256i;
    static constexpr int kBlocks = 2;

    static V LoadWords(const std::uint8_t* data, int group)
    {
        const V bigEndian = _mm256_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8,
                                            9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 64 + 16 * group));
        return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), bigEndian);
    }
    static void Store(std::uint32_t* words, V v) { _mm256_store_si256(reinterpret_cast<V*>(words), v); }
    static V Constant(std::uint32_t k) { return _mm256_set1_epi32(static_cast<int>(k)); }
    static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V Rol(V v, int n) { return _mm256_or_si256(_mm256_slli_epi32(v, n), _mm256_srli_epi32(v, 32 - n)); }
    static V AlignTwoWords(V high, V low) { return _mm256_alignr_epi8(high, low, 8); }
    static V ShiftDownOneWord(V v) { return _mm256_srli_si256(v, 4); }
    static V ShiftUpThreeWords(V v) { return _mm256_slli_si256(v, 12); }
};
#endif

template <class Ops>
class KivSha1Simd {
public:
    using V = typename Ops::V;
    static constexpr int kBlocks = Ops::kBlocks;

    // Runs the compression over `runs` (at least one) runs of kBlocks
    // consecutive 64-byte blocks.
    static void Compress(std::uint32_t* state, const std::uint8_t* data, std::size_t runs)
    {
        // W[t] + K for the rounds: per group of four words, four per block.
        alignas(32) std::uint32_t wk[20 * kWordsPerGroup];
        V w[8]; // the last eight groups of W
        for (int g = 0; g < 4; ++g)
            LoadGroup(w, wk, data, g);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        for (; runs > 0; --runs, data += 64 * kBlocks) {
            // The last rounds load the first groups of the next run (of this
            // one again after the last, to keep the loop free of branches).
            const std::uint8_t* next = runs > 1 ? data + 64 * kBlocks : data;
            // The rounds read the words through a pointer the compiler cannot
            // follow, so it loads each from memory (one instruction) instead of
            // taking it out of the vector register it was stored from (two).
            const std::uint32_t* words = wk;
            __asm__("" : "+r"(words));
            Lanes(state, a, b, c, d, e, w, wk, words, next, std::make_integer_sequence<int, kBlocks>{});
        }
    }

private:
    static constexpr std::uint32_t kK[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    static constexpr int kWordsPerGroup = 4 * kBlocks;

    static constexpr std::uint32_t Rol(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

    // Group g (0 to 3) of W from the message, and its W + K.
    KIV_SHA1_INLINE static void LoadGroup(V (&w)[8], std::uint32_t* wk, const std::uint8_t* data, int g)
    {
        w[g] = Ops::LoadWords(data, g);
        Ops::Store(wk + g * kWordsPerGroup, Ops::Add(w[g], Ops::Constant(kK[0])));
    }

    // Group G of W from the groups before it, and its W + K.
    template <int G>
    KIV_SHA1_INLINE static void Schedule(V (&w)[8], std::uint32_t* wk)
    {
        V& out = w[G & 7];
        if constexpr (G < 8) {
            // W[t] = rol1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]). The last
            // word's W[t-3] is the first word of this group: added after.
            const V x = Ops::Xor(Ops::Xor(Ops::ShiftDownOneWord(w[(G - 1) & 7]), w[(G - 2) & 7]),
                                 Ops::Xor(Ops::AlignTwoWords(w[(G - 3) & 7], w[(G - 4) & 7]), w[(G - 4) & 7]));
            out = Ops::Xor(Ops::Rol(x, 1), Ops::Rol(Ops::ShiftUpThreeWords(x), 2));
        } else {
            // W[t] = rol2(W[t-6] ^ W[t-16] ^ W[t-28] ^ W[t-32]), valid from t = 32.
            const V x = Ops::Xor(Ops::Xor(Ops::AlignTwoWords(w[(G - 1) & 7], w[(G - 2) & 7]), w[(G - 4) & 7]),
                                 Ops::Xor(w[(G - 7) & 7], out));
            out = Ops::Rol(x, 2);
        }
        Ops::Store(wk + G * kWordsPerGroup, Ops::Add(out, Ops::Constant(kK[G / 5])));
    }

    // Round T. The sum of the older terms is fixed before the newest word a
    // is added, so each round waits only for a's rotate and one add.
    template <int T>
    KIV_SHA1_INLINE static void Round(std::uint32_t a, std::uint32_t& b, std::uint32_t c, std::uint32_t d,
                                      std::uint32_t& e, std::uint32_t wk)
    {
        e += wk;
        if constexpr (T < 20) {
#ifdef __BMI__
            e += (b & c) + (~b & d); // two independent terms with and-not
#else
            e += ((c ^ d) & b) ^ d;
#endif
        } else if constexpr (T < 40 || T >= 60) {
            e += b ^ c ^ d;
        } else {
            // Majority: the two terms share no bits, so they are added one
            // after the other as each is ready.
            e += b & c;
            e += (b ^ c) & d;
        }
        __asm__("" : "+r"(e));
        e += Rol(a, 5);
        b = Rol(b, 30);
    }

    template <int L>
    KIV_SHA1_INLINE static std::uint32_t Word(const std::uint32_t* wk, int t)
    {
        return wk[(t / 4) * kWordsPerGroup + L * 4 + t % 4];
    }

    // The 80 rounds of each block of the run, the state updated after each.
    // The first block's rounds compute the schedule of all; the last
    // block's load the first groups of the next run.
    template <int... L>
    KIV_SHA1_INLINE static void Lanes(std::uint32_t* state, std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                                      std::uint32_t& d, std::uint32_t& e, V (&w)[8], std::uint32_t* wk,
                                      const std::uint32_t* words, const std::uint8_t* next,
                                      std::integer_sequence<int, L...>)
    {
        ((AllRounds<L>(a, b, c, d, e, w, wk, words, next, std::make_integer_sequence<int, 16>{}),
          a = state[0] += a, b = state[1] += b, c = state[2] += c, d = state[3] += d, e = state[4] += e),
         ...);
    }

    template <int L, int... R>
    KIV_SHA1_INLINE static void AllRounds(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                                          std::uint32_t& e, V (&w)[8], std::uint32_t* wk, const std::uint32_t* words,
                                          const std::uint8_t* next, std::integer_sequence<int, R...>)
    {
        (Rounds5<L, 5 * R>(a, b, c, d, e, w, wk, words, next), ...);
    }

    // Five rounds from T, the working words renamed instead of moved.
    template <int L, int T>
    KIV_SHA1_INLINE static void Rounds5(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                                        std::uint32_t& e, V (&w)[8], std::uint32_t* wk, const std::uint32_t* words,
                                        const std::uint8_t* next)
    {
        Step<L, T>(a, b, c, d, e, w, wk, words, next);
        Step<L, T + 1>(e, a, b, c, d, w, wk, words, next);
        Step<L, T + 2>(d, e, a, b, c, w, wk, words, next);
        Step<L, T + 3>(c, d, e, a, b, w, wk, words, next);
        Step<L, T + 4>(b, c, d, e, a, w, wk, words, next);
    }

    // Every fourth round first does vector work: in the first block's
    // rounds 0 to 63 it computes the group four ahead; in the last block's
    // rounds 64 to 79 it loads a first group of the next run, in the place
    // of a group whose words were used by the rounds before.
    template <int L, int T>
    KIV_SHA1_INLINE static void Step(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                                     std::uint32_t& e, V (&w)[8], std::uint32_t* wk, const std::uint32_t* words,
                                     const std::uint8_t* next)
    {
        if constexpr (L == 0 && T % 4 == 0 && T < 64)
            Schedule<T / 4 + 4>(w, wk);
        if constexpr (L == kBlocks - 1 && T % 4 == 0 && T >= 64)
            LoadGroup(w, wk, next, (T - 64) / 4);
        Round<T>(a, b, c, d, e, Word<L>(words, T));
    }
};

} // namespace
