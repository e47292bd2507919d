/*
 * Implements the base screen manager and holds the one global instance. Resolution requests wait
 * in four fields until ApplyPendingResolution hands them to the virtual SetResolutionImmediate,
 * which the platform's manager can override. Size, focus and orientation are plain stored state,
 * and changes to the autorotation mask are announced through an installed function pointer.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include <new>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
ScreenManager* g_ScreenManager = nullptr;
// Kept outside the manager, so an installed function stays in place when the manager is released
// or replaced.
AutorotationRecheckFunction g_AutorotationRecheck = nullptr;
constexpr uint32_t kScreenBlitTextureHideFlags = 61;
} // namespace

LowerResBlitTexture::~LowerResBlitTexture()
{
    // The device texture is only unbound here, not destroyed. At shutdown the device may already
    // be gone, hence the null check.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->UnbindOutsideTexture(texID);
}

ScreenManager::~ScreenManager() = default;

// A new request overwrites all four values, so requests do not merge: (1280, 720, -1, -1) followed
// by (-1, -1, 1, -1) leaves only the full-screen change pending.
void ScreenManager::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::HasPendingResolution() const
{
    return m_RequestedWidth != -1 || m_RequestedHeight != -1 || m_RequestedFullscreen != -1 || m_RequestedRefreshRate != -1;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (!HasPendingResolution())
        return false;
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    // Only 1 turns full screen on; any other value except -1 turns it off.
    const bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : GetIsFullscreen();
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    // True once a pending request was handed on, whatever the screen answered.
    SetResolutionImmediate(width, height, fullscreen, refreshRate);
    // Cleared after the call, so a request made from inside SetResolutionImmediate would be wiped
    // too.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int) { return false; }
std::vector<ScreenResolution> ScreenManager::GetResolutions() const { return {}; }
ScreenResolution ScreenManager::GetDisplayResolution() const { return GetCurrentResolution(); }
ScreenResolution ScreenManager::GetCurrentResolution() const { return ScreenResolution{GetWidth(), GetHeight(), 0}; }
bool ScreenManager::GetCursorVisible() const { return true; }
void ScreenManager::SetCursorVisible(bool) {}
int ScreenManager::GetCursorLockState() const { return 0; }
void ScreenManager::SetCursorLockState(int) {}
bool ScreenManager::GetOptionalFeatureA() const { return true; }
void ScreenManager::SetOptionalFeatureA(bool) {}
int ScreenManager::GetSleepTimeout() const { return -1; }
void ScreenManager::SetSleepTimeout(int) {}
bool ScreenManager::GetOptionalFeatureB() const { return true; }
void ScreenManager::SetOptionalFeatureB(bool) {}
bool ScreenManager::GetHasFocus() const { return m_HasFocus; }

void ScreenManager::SetHasFocus(bool focus)
{
    m_HasFocus = focus;
    // Writes back the value just read, so that an overriding SetCursorVisible runs again on every
    // focus change; the base setter does nothing.
    SetCursorVisible(GetCursorVisible());
}

int ScreenManager::GetWidth() const { return m_Width; }
int ScreenManager::GetHeight() const { return m_Height; }
float ScreenManager::GetDPI() const { return 0.0f; }
bool ScreenManager::GetIsFullscreen() const { return m_IsFullscreen; }
bool ScreenManager::IsStereoscopic() const { return false; }
bool ScreenManager::GetOptionalFeatureC() const { return false; }
void ScreenManager::RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
int ScreenManager::GetScreenOrientation() const { return m_ScreenOrientation; }
void ScreenManager::SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }

void ScreenManager::SetSizeFromFloats(float width, float height)
{
    // With 0.5 added, truncation rounds: 639.4 gives 639 and 639.5 gives 640. Sizes must not be
    // negative, because converting a float of -1 or less to unsigned is undefined.
    m_Width = int32_t(uint32_t(width + 0.5f));
    m_Height = int32_t(uint32_t(height + 0.5f));
}

void ScreenManager::SetAllowedAutorotation(int bits, bool enabled)
{
    if (enabled)
        m_AllowedAutorotations |= bits;
    else
        m_AllowedAutorotations &= ~bits;
    // Runs after the mask is updated, so the function sees the new value, and also when the mask
    // did not change.
    if (g_AutorotationRecheck != nullptr)
        g_AutorotationRecheck();
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    // Forbidding the lock also ends a current one; allowing it again does not restore it.
    if (!allow)
        SetCursorLockState(0);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    // An ID whose texture is gone, or that resolves to another type, falls through and a new
    // texture is made.
    if (m_LowerResBlitTextureID != 0)
        if (auto* existing = dynamic_cast<LowerResBlitTexture*>(ResolvePPtr(m_LowerResBlitTextureID)))
            return existing;
    void* memory = AllocateWithLabel(sizeof(LowerResBlitTexture), kMemTexture, 16, "", __LINE__);
    auto* texture = new (memory) LowerResBlitTexture(kMemTexture);
    AssignNewInstanceID(texture);
    texture->ResetToDefaults();
    texture->PostLoad(kPostLoadCreated);
    texture->SetHideFlags(kScreenBlitTextureHideFlags);
    m_LowerResBlitTextureID = texture->GetInstanceID();
    return texture;
}

void ScreenManager::InitAllowedAutorotations()
{
    const PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr)
        return;
    // Each call triggers the recheck, so it can see a half-built mask. Portrait and landscape left
    // alone end as 1 | 4 = 5.
    SetAllowedAutorotation(1, settings->allowedAutorotateToPortrait);
    SetAllowedAutorotation(2, settings->allowedAutorotateToPortraitUpsideDown);
    SetAllowedAutorotation(8, settings->allowedAutorotateToLandscapeRight);
    SetAllowedAutorotation(4, settings->allowedAutorotateToLandscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int index)
{
    static const int kOrientationForIndex[4] = {1, 2, 4, 3};
    // Other indices leave the earlier request standing.
    if (index >= 0 && index <= 3)
        RequestOrientation(kOrientationForIndex[index]);
}

bool ScreenManager::IsOrientationEnabled(int orientation) const
{
    // The range check comes first and keeps the shift count within 0 to 3. With mask 5,
    // orientation 3 tests bit 4 and is enabled, while orientation 4 tests bit 8 and is not.
    return orientation >= 1 && orientation <= 4 && (m_AllowedAutorotations & (1 << (orientation - 1))) != 0;
}

void SetAutorotationRecheck(AutorotationRecheckFunction recheck) { g_AutorotationRecheck = recheck; }
AutorotationRecheckFunction GetAutorotationRecheck() { return g_AutorotationRecheck; }

ScreenManager& GetScreenManager()
{
    // After a release, or a replacement with null, the next call here makes a new platform
    // manager; GetScreenManagerPtr just returns null.
    if (g_ScreenManager == nullptr)
        InitScreenManager();
    return *g_ScreenManager;
}

ScreenManager* GetScreenManagerPtr() { return g_ScreenManager; }

void InitScreenManager()
{
    if (g_ScreenManager == nullptr)
        g_ScreenManager = new ScreenManagerIPhone();
}

void ReleaseScreenManager()
{
    delete g_ScreenManager;
    g_ScreenManager = nullptr;
}

void ReplaceScreenManager(ScreenManager* manager)
{
    // Without this check, passing the current manager would delete it and keep the dangling
    // pointer.
    if (manager == g_ScreenManager)
        return;
    delete g_ScreenManager;
    g_ScreenManager = manager;
}
