#pragma once
// The update-service library, libpravik.so beside the platform layer, with
// the libcurl and libcrypto it brings: loaded and started (pravik_init) by
// the first call a check makes, not at every start of the program. Where it
// does not load, every call fails (the line on stderr says why).
#include "KivSoftwareUpdate.h"

// The library's calls for the agent client; each loads and starts the library first.
KivUpdateService KivUpdateServiceLibrary();
// Ends what the first call started (pravik_clean), once no call runs; a
// later call starts it again.
void KivEndUpdateServiceLibrary();
