/*
 * Connects the screen manager and the temporary render-texture pool to the player loop, the level
 * loader and the touch table through plain function pointers. StartScreenServices creates both
 * objects before it fills the slots, and StopScreenServices empties the slots before it destroys
 * them. The functions in between look their object up at each call, so a slot used while the
 * object is missing does no harm to the frame. Stopping clears a slot only when it still holds the
 * function set here, which leaves a replacement installed by other code in place.
 */
#include "Runtime/PlayerLifecycle/PlayerScreenServices.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

namespace
{
constexpr int kScreenServicesFrameAge = 15;

void ScreenServicesAgeTemporaryTextures()
{
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->AgeAndCleanup(kScreenServicesFrameAge);
}

// Kept apart from the per-frame function because the two slots need different ages: the player
// loop passes 15, the level load 0.
void ScreenServicesReleaseTemporaryTextures()
{
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->AgeAndCleanup(0);
}

bool ScreenServicesApplyPendingResolution()
{
    ScreenManager* screen = GetScreenManagerPtr();
    // False covers both a missing screen manager and a false answer from it; the caller cannot
    // tell them apart.
    return screen != nullptr && screen->ApplyPendingResolution();
}

float ScreenServicesRefreshRate()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? float(screen->GetCurrentResolution().refreshRate) : 0.0f;
}

void ScreenServicesUpdateMouseInside()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const InputManager* input = GetInputManager();
    if (screen == nullptr || input == nullptr)
        return;
    const Vector2f& position = input->GetMousePosition();
    // Both edges count as inside: on a 1920 by 1080 screen the position (1920, 1080) passes, while
    // x = -1 does not.
    screen->SetMouseInsideScreen(position.x >= 0.0f && position.y >= 0.0f && position.x <= float(screen->GetWidth()) &&
                                 position.y <= float(screen->GetHeight()));
}

// Without a screen manager neither output is written and the caller's values stay, whereas the
// touch version below writes zeros.
void ScreenServicesSize(int* width, int* height)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        *width = screen->GetWidth();
        *height = screen->GetHeight();
        // While the graphics start, the main surface (which gives the screen its size) is not made
        // yet: the size the shell asked the screen to render at is the one the player draws at.
        if (*width <= 0 || *height <= 0)
            GetShellRenderingSize(width, height);
    }
}

// The touches map onto the screen the engine shows: with a lower rendering resolution, onto that.
void ScreenServicesTouchSize(int* width, int* height)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    *width = screen != nullptr ? screen->GetWidth() : 0;
    *height = screen != nullptr ? screen->GetHeight() : 0;
}

// Pausing leaves the cursor's visibility as it is; only the quit step below also shows it.
void ScreenServicesPause()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetMouseInsideScreen(false);
        screen->SetCursorLockState(0);
    }
}

void ScreenServicesQuit()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetCursorVisible(true);
        screen->SetMouseInsideScreen(false);
        screen->SetCursorLockState(0);
    }
}
} // namespace

void StartScreenServices()
{
    CreateTemporaryRenderTexturePool();
    InitScreenManager();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.releaseUnusedTemporaryRenderTextures = &ScreenServicesAgeTemporaryTextures;
    hooks.applyPendingResolution = &ScreenServicesApplyPendingResolution;
    hooks.screenRefreshRate = &ScreenServicesRefreshRate;
    hooks.updateMouseInsideScreen = &ScreenServicesUpdateMouseInside;
    hooks.screenManagerPause = &ScreenServicesPause;
    hooks.screenManagerQuit = &ScreenServicesQuit;
    hooks.screenSize = &ScreenServicesSize;
    SetTouchScreenSizeSource(&ScreenServicesTouchSize);
    // The slot shares its name with the player loop's, but this one takes the function that passes
    // 0.
    GetLevelLoadModules().releaseUnusedTemporaryRenderTextures = &ScreenServicesReleaseTemporaryTextures;
}

void StopScreenServices()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.releaseUnusedTemporaryRenderTextures == &ScreenServicesAgeTemporaryTextures)
        hooks.releaseUnusedTemporaryRenderTextures = nullptr;
    if (hooks.applyPendingResolution == &ScreenServicesApplyPendingResolution)
        hooks.applyPendingResolution = nullptr;
    if (hooks.screenRefreshRate == &ScreenServicesRefreshRate)
        hooks.screenRefreshRate = nullptr;
    if (hooks.updateMouseInsideScreen == &ScreenServicesUpdateMouseInside)
        hooks.updateMouseInsideScreen = nullptr;
    if (hooks.screenManagerPause == &ScreenServicesPause)
        hooks.screenManagerPause = nullptr;
    if (hooks.screenManagerQuit == &ScreenServicesQuit)
        hooks.screenManagerQuit = nullptr;
    if (hooks.screenSize == &ScreenServicesSize)
        hooks.screenSize = nullptr;
    // The touch table's source is not part of the hook table, so it is compared and reset through
    // its own pair of functions.
    if (GetTouchScreenSizeSource() == &ScreenServicesTouchSize)
        SetTouchScreenSizeSource(nullptr);
    LevelLoadModules& level = GetLevelLoadModules();
    if (level.releaseUnusedTemporaryRenderTextures == &ScreenServicesReleaseTemporaryTextures)
        level.releaseUnusedTemporaryRenderTextures = nullptr;
    // CleanupEngine destroys the pool itself before it calls this function, so this call has to
    // cope with a pool that is already gone.
    DestroyTemporaryRenderTexturePool();
    ReleaseScreenManager();
}
