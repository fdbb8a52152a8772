#pragma once
// The block functions of the vector engines, each in a source of its own
// built for its instruction set. Call one only when the processor has it.
#include <cstddef>
#include <cstdint>

// SSSE3: the message schedule of one block in 128-bit registers.
void Sha1TransformSsse3(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);
// AVX2 with BMI1 and BMI2: the schedules of two blocks in one 256-bit register.
void Sha1TransformAvx2(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);
