// Display announcements as the discovery listener handles them: the input
// is one datagram, from one of a few senders, into one known-display map.
#include <cstddef>
#include <cstdint>
#include <QString>
#include "KivFuzzSupport.h"
#include "core/KivAppState.h"
#include "publish/KivDeviceDiscovery.h"

namespace {

CKivAppState* g_state = nullptr;
CKivDeviceDiscovery* g_discovery = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Initialize();
    g_state = new CKivAppState;
    g_discovery = new CKivDeviceDiscovery(*g_state);
    g_discovery->SetAcceptTypes(true, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > DISCOVERY_MAX_DATAGRAM)
        return 0;
    const QString sender = QStringLiteral("10.0.0.%1").arg(size % 4);
    g_discovery->HandleDatagram(reinterpret_cast<const char*>(data), static_cast<int>(size), sender);
    return 0;
}
