#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture.h"

// The texture through which the shell shows a frame rendered below the display's resolution: it
// names the device texture of that frame's colour surface, whose size the shell writes. Not a class
// of its own; the screen manager makes it on first use.
class LowerResBlitTexture : public Texture
{
public:
    explicit LowerResBlitTexture(MemoryLabel label) : Texture(label) {}
    ~LowerResBlitTexture() override;

    int GetDimension() const override { return 2; }
    bool ReadImage(const ImageView&, int) override { return false; }
    int GetSourceWidth() const override { return m_Width; }
    int GetSourceHeight() const override { return m_Height; }
    bool HasMips() const override { return false; }
    int GetMipCount() const override { return 1; }
    void ApplySamplerSettings() override {}
    void ReleaseGpuCopy(bool) override {}
    void ReuploadGpuCopy() override {}

    void SetSize(int width, int height) { m_Width = width; m_Height = height; }
    void SetTexelSize(float x, float y) { texelSizeX = x; texelSizeY = y; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// One display mode.
struct ScreenResolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;

    friend bool operator==(const ScreenResolution&, const ScreenResolution&) = default;
};

// Screen orientations: 1 portrait, 2 portrait upside down, 3 and 4 the two landscapes; 5 asks for
// automatic rotation. The autorotation mask has 1 for orientation 1, 2 for 2, 4 for 3, 8 for 4.
enum ScreenOrientation : int32_t
{
    kScreenOrientationUnknown = 0,
    kScreenOrientationPortrait = 1,
    kScreenOrientationPortraitUpsideDown = 2,
    kScreenOrientationLandscape3 = 3,
    kScreenOrientationLandscape4 = 4,
    kScreenOrientationAutoRotation = 5,
};

// The engine's one source of truth about the screen: its size, full-screen state, refresh rate,
// orientation and the orientations automatic rotation may choose, the cursor, focus and the sleep
// timeout. Resolution requests wait until the player loop applies them. This base answers as a screen
// without a device behind it; the platform's manager overrides what the device answers. Main thread.
class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    virtual void RequestResolution(int width, int height, int fullscreen, int refreshRate);
    // Applies a pending request (values left at -1 come from the current state) and clears it; false
    // only when none was pending: a request the screen refused counts as applied.
    virtual bool ApplyPendingResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    virtual std::vector<ScreenResolution> GetResolutions() const;
    virtual ScreenResolution GetDisplayResolution() const;
    virtual ScreenResolution GetCurrentResolution() const;
    virtual bool GetCursorVisible() const;
    virtual void SetCursorVisible(bool visible);
    virtual int GetCursorLockState() const;
    virtual void SetCursorLockState(int state);
    virtual bool GetOptionalFeatureA() const;
    virtual void SetOptionalFeatureA(bool value);
    virtual int GetSleepTimeout() const;
    virtual void SetSleepTimeout(int timeout);
    virtual bool GetOptionalFeatureB() const;
    virtual void SetOptionalFeatureB(bool value);
    virtual bool GetHasFocus() const;
    virtual void SetHasFocus(bool focus);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual float GetDPI() const;
    virtual bool GetIsFullscreen() const;
    virtual bool IsStereoscopic() const;
    virtual bool GetOptionalFeatureC() const;
    virtual void RequestOrientation(int orientation);
    virtual int GetScreenOrientation() const;
    virtual void SetScreenOrientation(int orientation);
    // Rounds to whole pixels (each value + 0.5, truncated).
    virtual void SetSizeFromFloats(float width, float height);
    // Sets or clears bits of the autorotation mask, then asks the platform to look at the device's
    // orientation again.
    virtual void SetAllowedAutorotation(int bits, bool enabled);

    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // Made on first use (and again if it was destroyed).
    LowerResBlitTexture* GetLowerResBlitTexture();
    // The player settings' four autorotation flags become the mask.
    void InitAllowedAutorotations();
    // The player settings' default-orientation index 0 to 3 becomes a request for 1, 2, 4 or 3.
    void RequestDefaultOrientation(int index);
    int GetAllowedAutorotations() const { return m_AllowedAutorotations; }
    // Bit (orientation - 1) of the mask, for orientations 1 to 4.
    bool IsOrientationEnabled(int orientation) const;
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    bool HasPendingResolution() const;
    // Whether the mouse is over the screen (the player loop keeps it; pausing and quitting clear it).
    bool GetMouseInsideScreen() const { return m_MouseInsideScreen; }
    void SetMouseInsideScreen(bool inside) { m_MouseInsideScreen = inside; }

protected:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullscreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_HasFocus = false;
    bool m_IsFullscreen = false;
    bool m_MouseInsideScreen = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_AllowedAutorotations = 0;
    int32_t m_ScreenOrientation = kScreenOrientationPortrait;
    int32_t m_RequestedOrientation = 0;
    // By instance ID: the object model may destroy the texture (at shutdown) before the manager.
    int32_t m_LowerResBlitTextureID = 0;
};

// How the platform is asked to follow the device's orientation again: the shell installs it.
using AutorotationRecheckFunction = void (*)();
void SetAutorotationRecheck(AutorotationRecheckFunction recheck);
AutorotationRecheckFunction GetAutorotationRecheck();

// The one screen manager: the platform's, made by InitScreenManager.
ScreenManager& GetScreenManager();
// Null before InitScreenManager and after ReleaseScreenManager.
ScreenManager* GetScreenManagerPtr();
void InitScreenManager();
void ReleaseScreenManager();
// Puts another screen manager in place of the current one, which is destroyed; the new one is owned
// from then on (released by ReleaseScreenManager). Null leaves none.
void ReplaceScreenManager(ScreenManager* manager);
