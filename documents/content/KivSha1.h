#pragma once
// SHA-1 (FIPS 180-1). The block function is chosen at run time: the x86 SHA
// instructions when the processor has them, else the vector message
// schedule with AVX2 or SSSE3, else portable C++.
#include <array>
#include <cstddef>
#include <cstdint>

using KivSha1Digest = std::array<std::uint8_t, 20>;

struct Sha1Context {
    std::uint32_t state[5];
    std::uint32_t count[2]; // message length in bits, low word first
    std::uint8_t buffer[64];
};

void Sha1Init(Sha1Context& context);
void Sha1Update(Sha1Context& context, const void* data, std::size_t size);
void Sha1Final(Sha1Context& context, KivSha1Digest& digest);

// Runs the compression over `blocks` consecutive 64-byte blocks.
void Sha1Transform(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks);

enum class Sha1Engine { Portable, Ssse3, Avx2, ShaExtensions };
inline constexpr Sha1Engine kSha1Engines[] = {Sha1Engine::Portable, Sha1Engine::Ssse3, Sha1Engine::Avx2,
                                             Sha1Engine::ShaExtensions};
const char* Sha1EngineName(Sha1Engine engine);

// True when this processor can run the engine.
bool Sha1EngineSupported(Sha1Engine engine);
// The fastest engine this processor runs: the one hashing starts with.
Sha1Engine Sha1BestEngine();
Sha1Engine Sha1ActiveEngine();
// Tests and benchmarks: makes every later hash use the engine; false (and
// no change) when the processor cannot run it.
bool Sha1SelectEngine(Sha1Engine engine);
