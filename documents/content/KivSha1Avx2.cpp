// Built with AVX2, BMI1 and BMI2 enabled: see KivSha1Engines.h.
#include "KivSha1Engines.h"
#include "KivSha1Simd.h"

void Sha1TransformAvx2(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    if (blocks >= 2)
        KivSha1Simd<KivSha1Ops256>::Compress(state, data, blocks / 2);
    if (blocks % 2 != 0)
        KivSha1Simd<KivSha1Ops128>::Compress(state, data + 64 * (blocks - 1), 1);
}
