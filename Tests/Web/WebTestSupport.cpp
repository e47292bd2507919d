#include "WebTestSupport.h"

#include <chrono>

#include "Platform/Net/URLConnection.h"
#include "Tests/Support/ObjectModelFixture.h"

bool PumpWebUntil(const std::function<bool()>& condition, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        PumpURLConnections(0.05);
    }
    return true;
}

void PumpWebUntilIdle()
{
    PumpWebUntil([] { return GetActiveURLConnectionCount() == 0; });
    PumpURLConnections();
}

void EnsureWebObjectModel()
{
    EnsureObjectModelReady({
        &RegisterNativeClass_EditorExtension,
        &RegisterNativeClass_NamedObject,
        &RegisterNativeClass_GameManager,
        &RegisterNativeClass_GlobalGameManager,
        &RegisterNativeClass_GameObject,
        &RegisterNativeClass_Component,
        &RegisterNativeClass_Transform,
        &RegisterNativeClass_DelayedCallManager,
    });
}
