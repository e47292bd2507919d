/*
 * Keeps the target frame rate and passes each value set, even an unchanged one, to the listener.
 */
#include "Platform/Shell/TargetFrameRate.h"

namespace
{
int g_TargetFrameRate = -1;
TargetFrameRateListener g_TargetFrameRateListener = nullptr;
void* g_TargetFrameRateContext = nullptr;
}

void SetTargetFrameRate(int rate)
{
    // Stored first, so a listener that calls GetTargetFrameRate sees the new rate.
    g_TargetFrameRate = rate;
    if (g_TargetFrameRateListener != nullptr)
        g_TargetFrameRateListener(rate, g_TargetFrameRateContext);
}

int GetTargetFrameRate() { return g_TargetFrameRate; }

void SetTargetFrameRateListener(TargetFrameRateListener listener, void* context)
{
    g_TargetFrameRateListener = listener;
    g_TargetFrameRateContext = listener != nullptr ? context : nullptr;
}
