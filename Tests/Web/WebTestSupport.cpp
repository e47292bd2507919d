/*
 * Lets a test wait for web transfers by pumping them from the calling code, and turns a file path
 * into a URL.
 */
#include "WebTestSupport.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include "Platform/Net/URLConnection.h"
#include "Tests/Support/ObjectModelFixture.h"

bool PumpWebUntil(const std::function<bool()>& condition, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Tested before the deadline, so a condition that already holds returns true without a pump,
    // and one met by the last pump still counts.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        PumpURLConnections(0.05);
    }
    return true;
}

std::string FileUrlOf(const std::string& path)
{
    std::string url = "file://";
    // Unsigned, because std::isalnum is undefined for negative values other than EOF, and a byte
    // such as 0xE9 must print as %E9 rather than sign-extended.
    for (const unsigned char c : path)
    {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
        {
            url += static_cast<char>(c);
            continue;
        }
        char escaped[4];
        std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
        url += escaped;
    }
    return url;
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
