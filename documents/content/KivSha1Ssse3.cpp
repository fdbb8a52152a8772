// Built with SSSE3 enabled: see KivSha1Engines.h.
#include "KivSha1Engines.h"
#include "KivSha1Simd.h"

void Sha1TransformSsse3(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    if (blocks > 0)
        KivSha1Simd<KivSha1Ops128>::Compress(state, data, blocks);
}
