// Built with AVX2, BMI1 and BMI2 enabled: see KivSha1Engines.h.
#include "KivSha1Engines.h"
#include "KivSha1Simd.h"

void Sha1TransformAvx2(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    for (; blocks >= 2; blocks -= 2, data += 128)
        KivSha1Simd<KivSha1Ops256>::Compress(state, data);
    if (blocks > 0)
        KivSha1Simd<KivSha1Ops128>::Compress(state, data);
}
