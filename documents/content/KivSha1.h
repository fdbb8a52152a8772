#pragma once
// SHA-1 (FIPS 180-1). The block function is chosen at run time: the x86 SHA
// instructions when the processor has them, else portable C++.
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

enum class Sha1Engine { Portable, ShaExtensions };

// True when this processor can run the SHA-extension engine.
bool Sha1HasShaExtensions();
Sha1Engine Sha1ActiveEngine();
// Makes every later hash use the engine; false (and no change) when the
// processor cannot run it.
bool Sha1SelectEngine(Sha1Engine engine);
