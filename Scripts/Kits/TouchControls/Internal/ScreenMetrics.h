#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Ruskel2::Internal
{
// The screen's density in the units the kit designs in (inches, centimetres), recomputed whenever the
// engine's screen size or reported density changes. A device that reports no density (below 1), or
// the fallback switch, gives the density of a screen with the fallback diagonal. Main thread only.
class ScreenMetrics : public scripting::ScriptObject
{
public:
    static float GetDpi();
    static float GetDpcm();
    static float GetInchesPerDot();
    static float GetCmPerDot();
    static float GetWidth();
    static float GetHeight();

    static bool GetUseFallbackDpi() { return useFallbackDpi; }
    static void SetUseFallbackDpi(bool use);
    static float GetFallbackScreenDiagonal() { return fallbackScreenDiagonal; }
    // Inches, at least 1.
    static void SetFallbackScreenDiagonal(float inches);

    static void UpdateIfChanged();
    static void Recompute();

    static bool IsCursorLocked();
    static void SetCursorLocked(bool locked);
    static bool IsCursorVisible();
    static void SetCursorVisible(bool visible);

    static bool useFallbackDpi;
    static float fallbackScreenDiagonal;

private:
    static float s_FallbackDpi;
    static float s_CachedWidth;
    static float s_CachedHeight;
    static float s_CachedDeviceDpi;
    static float s_Dpi;
    static float s_Dpcm;
    static float s_InchesPerDot;
    static float s_CmPerDot;
};
} // namespace Ruskel2::Internal
