#pragma once
#include <cstdint>

// Something the caller of the loop wants run twice in the frame: after the particle and illumination
// updates, and after the native per-frame updates.
class PlayerLoopWorldUpdate
{
public:
    virtual ~PlayerLoopWorldUpdate() = default;
    virtual void Update() = 0;
};

// One frame of the player: frame rate and time, finished background work, the fixed-step simulation
// as often as the fixed clock lags, the scripts' and modules' updates in a fixed order, rendering and
// present (unless batchMode, or without performRendering), and the per-frame clears. A call from
// inside a running frame reports "PlayerLoop called recursively!" and does nothing else. Main thread.
void PlayerLoop(bool batchMode = false, bool performRendering = true, PlayerLoopWorldUpdate* worldUpdateHook = nullptr);

// Renders the frame; with present, also ends and presents it.
void PlayerRenderFrame(bool present);
// The scene once more, as a super-sized screenshot renders it: the on-screen cameras, then the overlay
// canvases.
void PlayerRenderScreenshotScene();
// The first step of every frame: the frame rate the time manager is told, then its update.
void UpdateFrameRateAndTime();
// Presents the rendered frame and zeroes the frame timings.
void PresentFrame();

// Loop state: within a frame; a rendered frame waits for its present; a present was asked for at
// least once since the last resolution change.
bool IsInPlayerLoop();
bool IsFrameRendered();
bool WasFramePresentedOnce();
