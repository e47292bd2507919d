/*
 * Derives dots per inch, dots per centimetre and their inverses from the engine's screen size and
 * reported density, and keeps them in static fields. The density getters first call
 * UpdateIfChanged, which compares the cached inputs with the live ones and runs Recompute when one
 * differs. The setters for the fallback settings run Recompute themselves. Cursor queries and
 * changes are passed on to CursorController.
 */
#include "Scripts/Kits/TouchControls/Internal/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Kits/TouchControls/Internal/CursorController.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2::Internal
{
bool ScreenMetrics::useFallbackDpi = false;
float ScreenMetrics::fallbackScreenDiagonal = 7.0f;
float ScreenMetrics::s_FallbackDpi = 96.0f;
// A negative size matches no real screen, so the first density getter recomputes and the initial
// values below are not returned.
float ScreenMetrics::s_CachedWidth = -1.0f;
float ScreenMetrics::s_CachedHeight = -1.0f;
float ScreenMetrics::s_CachedDeviceDpi = -1.0f;
float ScreenMetrics::s_Dpi = 100.0f;
float ScreenMetrics::s_Dpcm = 100.0f;
float ScreenMetrics::s_InchesPerDot = 1.0f;
float ScreenMetrics::s_CmPerDot = 1.0f;

float ScreenMetrics::GetDpi()
{
    UpdateIfChanged();
    return s_Dpi;
}

float ScreenMetrics::GetDpcm()
{
    UpdateIfChanged();
    return s_Dpcm;
}

float ScreenMetrics::GetInchesPerDot()
{
    UpdateIfChanged();
    return s_InchesPerDot;
}

float ScreenMetrics::GetCmPerDot()
{
    UpdateIfChanged();
    return s_CmPerDot;
}

float ScreenMetrics::GetWidth() { return static_cast<float>(QuarnEngine::Screen::get_width()); }
float ScreenMetrics::GetHeight() { return static_cast<float>(QuarnEngine::Screen::get_height()); }

void ScreenMetrics::SetUseFallbackDpi(bool use)
{
    useFallbackDpi = use;
    // UpdateIfChanged does not compare the fallback settings, so a change to them has to recompute
    // here. Writing the public field directly skips this step.
    Recompute();
}

void ScreenMetrics::SetFallbackScreenDiagonal(float inches)
{
    // The lower bound keeps the divisor in Recompute at 1 or more: 0.5 is stored as 1.
    fallbackScreenDiagonal = std::max(1.0f, inches);
    s_CachedWidth = -1.0f;
    Recompute();
}

void ScreenMetrics::UpdateIfChanged()
{
    if (s_CachedWidth == GetWidth() && s_CachedHeight == GetHeight() && s_CachedDeviceDpi == QuarnEngine::Screen::get_dpi())
        return;
    Recompute();
}

void ScreenMetrics::Recompute()
{
    s_CachedWidth = GetWidth();
    s_CachedHeight = GetHeight();
    s_CachedDeviceDpi = QuarnEngine::Screen::get_dpi();
    // Diagonal in dots over diagonal in inches: 1920 by 1080 is about 2203 dots, which over 7
    // inches gives about 315.
    s_FallbackDpi = std::sqrt(s_CachedWidth * s_CachedWidth + s_CachedHeight * s_CachedHeight) / fallbackScreenDiagonal;
    // A reported density below 1 is replaced before the divisions below use it.
    s_Dpi = (s_CachedDeviceDpi < 1.0f || useFallbackDpi) ? s_FallbackDpi : s_CachedDeviceDpi;
    s_Dpcm = s_Dpi / 2.54f;
    // At 254 dots per inch, s_Dpcm is 100, this is about 0.0039 and s_CmPerDot is 0.01.
    s_InchesPerDot = 1.0f / s_Dpi;
    s_CmPerDot = 1.0f / s_Dpcm;
}

bool ScreenMetrics::IsCursorLocked() { return CursorController::GetLockState() == QuarnEngine::CursorLockMode::Locked; }

void ScreenMetrics::SetCursorLocked(bool locked)
{
    // Unlocking selects None whatever mode was set before; the earlier mode is not remembered.
    CursorController::SetLockState(locked ? QuarnEngine::CursorLockMode::Locked : QuarnEngine::CursorLockMode::None);
}

bool ScreenMetrics::IsCursorVisible() { return CursorController::GetVisible(); }
void ScreenMetrics::SetCursorVisible(bool visible) { CursorController::SetVisible(visible); }
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::ScreenMetrics, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "ScreenMetrics")
{
    using Ruskel2::Internal::ScreenMetrics;
    c.StaticField("useFallbackDpi", &ScreenMetrics::useFallbackDpi);
    c.StaticField("fallbackScreenDiagonal", &ScreenMetrics::fallbackScreenDiagonal);
    c.Method<&ScreenMetrics::GetDpi>("GetDpi");
    c.Method<&ScreenMetrics::GetDpcm>("GetDpcm");
    c.Method<&ScreenMetrics::GetInchesPerDot>("GetInchesPerDot");
    c.Method<&ScreenMetrics::GetCmPerDot>("GetCmPerDot");
    c.Method<&ScreenMetrics::SetFallbackScreenDiagonal>("SetFallbackScreenDiagonal");
}
