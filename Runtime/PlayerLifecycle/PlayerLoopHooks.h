#pragma once

// The per-frame work of optional engine modules. Each module stores its functions here when it
// registers and clears them when it goes; the player loop calls a slot only when it is set, so an
// empty slot is a module this build does not have. Main thread only.
struct PlayerLoopHooks
{
    using Hook = void (*)();

    // 3D physics.
    Hook physicsResetPoses = nullptr;
    Hook physicsSimulate = nullptr;
    Hook physicsInterpolate = nullptr;
    Hook physicsFrameUpdate = nullptr;
    // 2D physics.
    Hook physics2DSimulate = nullptr;
    Hook physics2DInterpolate = nullptr;
    // Animators that animate in the fixed step, then those that animate per frame.
    Hook animatorFixedFirstPass = nullptr;
    Hook animatorFixedSecondPass = nullptr;
    Hook animatorFrameFirstPass = nullptr;
    Hook animatorFrameSecondPass = nullptr;
    // Legacy animation: the list of the current time mode (fixed inside the fixed-step loop).
    Hook animationUpdate = nullptr;
    // UI canvases.
    Hook canvasPrepare = nullptr;
    Hook canvasCameraSpaceUpdate = nullptr;
    Hook canvasWillRender = nullptr;
    Hook canvasWorldSpaceBatch = nullptr;
    Hook canvasCameraSpaceBatch = nullptr;
    Hook canvasRenderOverlay = nullptr;
    // Text rendering: frees cached text meshes unused for more than 5 frames.
    Hook textMeshCacheTrim = nullptr;
    // Particles.
    Hook particlesBeginUpdate = nullptr;
    Hook particlesEndUpdate = nullptr;
    Hook legacyParticlesUpdate = nullptr;
    Hook treeWindUpdate = nullptr;
    Hook illuminationUpdate = nullptr;
    Hook cloudServicesUpdate = nullptr;

    // Steps owned by engine services that register here like the modules above.
    Hook proceduralMaterialsUpdate = nullptr;       // the procedural-material system's main-thread step
    Hook updateMouseInsideScreen = nullptr;         // the screen manager's mouse-inside flag
    Hook integrateAllWebStreams = nullptr;          // finished web-stream jobs
    Hook renderSceneEndFrameVisibility = nullptr;   // pending renderer visibility changes
    Hook releaseUnusedTemporaryRenderTextures = nullptr; // textures unused for more than 15 frames
    Hook audioFixedUpdate = nullptr;
    Hook audioUpdate = nullptr;
    Hook audioRenderUpdate = nullptr;
    Hook createGUIManager = nullptr;                // at engine initialisation: the immediate-mode GUI manager and its state
    Hook loadAlwaysIncludedShaders = nullptr;       // at graphics initialisation: the graphics settings' always-included shaders
    Hook guiProcessInputEvents = nullptr;           // queued GUI input events
    bool (*guiUsedMouse)() = nullptr;               // whether the GUI took the mouse this frame
    Hook guiRepaint = nullptr;                      // the repaint event to the scripts' GUI handlers
    Hook guiClearEventQueue = nullptr;
    Hook legacyNetworkUpdate = nullptr;             // the legacy network managers
    Hook particleRendererStep = nullptr;
    Hook updateSkinnedMeshes = nullptr;             // skinning for rendering
    Hook deliverPluginMessages = nullptr;
    Hook renderOffscreenCameras = nullptr;
    Hook renderOnscreenCameras = nullptr;
    Hook clearIntermediateRenderers = nullptr;      // renderers made during this frame
    bool (*applyPendingResolution)() = nullptr;     // true when a pending resolution change was applied
    Hook shaderDeferredReleases = nullptr;
    Hook deliverGameCenterCallback = nullptr;

    // Pausing: the audio module's pause (true pauses) and the screen manager's step when the player
    // pauses fully (the mouse left the screen, the cursor unlocked).
    void (*audioSetPause)(bool paused) = nullptr;
    Hook screenManagerPause = nullptr;

    // The modules' steps when the application quits.
    Hook audioApplicationQuit = nullptr;
    Hook legacyNetworkQuit = nullptr;
    Hook screenManagerQuit = nullptr; // cursor visible and unlocked, mouse outside the screen

    // The modules' clean-up at shutdown, in the order the shutdown runs them. The player leaves the
    // five marked "empty" unset: the screen services destroy the texture pool with its textures
    // before any object goes, and the object clean-up deletes every material, the blit material and
    // the built-in objects, so nothing is left for those steps.
    Hook illuminationClear = nullptr;               // before any object is destroyed
    Hook textReleaseCachedData = nullptr;           // after the scene's game objects are gone
    Hook releaseTemporaryRenderTextures = nullptr;  // every pooled texture, at once (empty)
    Hook releaseMaterialEngineData = nullptr;       // of every material that is left (empty)
    Hook releaseBlitResources = nullptr;            // the two shared render resources blits use (empty)
    Hook destroyTemporaryRenderTexturePool = nullptr; // (empty)
    Hook destroyGUIManager = nullptr;               // the immediate-mode GUI manager and its state
    Hook releaseBuiltinShaders = nullptr;           // the built-in shaders' engine data (empty)

    // Where the frame rate comes from: the current quality level's vertical-sync count (0 when
    // unset) and the screen's refresh rate in Hz (60 when unset or not positive).
    int (*vSyncCount)() = nullptr;
    float (*screenRefreshRate)() = nullptr;
    // The screen manager's width and height in pixels (before the main surface gives it one, the size
    // the shell asked it to render at), read by the hardware report (the shell's main screen size when
    // unset).
    void (*screenSize)(int* width, int* height) = nullptr;
};

// The process's table; all slots empty at start.
PlayerLoopHooks& GetPlayerLoopHooks();
