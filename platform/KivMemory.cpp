#include "KivMemory.h"

#include <malloc.h>

void KivTuneAllocator()
{
    mallopt(M_MXFAST, 0);
}
