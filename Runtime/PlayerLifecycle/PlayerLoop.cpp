/*
 * Runs one frame of the player by calling engine services and the optional modules' hooks in a
 * fixed order. PlayerLoop first updates the time and recovers the graphics device, then goes
 * through input, fixed steps, script updates, rendering and the clears. Modules are reached
 * through the shared hook table, where an empty slot is passed over, and phases add their
 * durations to the shared frame timings. Three file-level flags carry the loop's state to other
 * code. The order matters: presenting zeroes the timings, and the input is cleared only after the
 * updates have run.
 */
#include "Runtime/PlayerLifecycle/PlayerLoop.h"

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Core/FrameTimingStats.h"
#include "Runtime/Core/GraphicsContextCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Memory/AllocationRouter.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// Must be cleared on every way out of PlayerLoop, the device-lost return included: left set, it
// would have each later frame refused as recursive.
bool g_InPlayerLoop = false;
// Set at the end of PlayerRenderFrame; cleared by PresentFrame or by an applied resolution change.
bool g_FrameRendered = false;
// Set only by the loop's own present, not by PlayerRenderFrame(true) or a direct PresentFrame.
bool g_PresentedOnce = false;

// A device that keeps answering "recovered" while its context stays invalid would hold the frame
// forever; after this many tries the frame is skipped as if recovery had failed.
constexpr int kPlayerLoopRecoveryAttempts = 8;

// Adds the time from construction to destruction to one field of the frame timings.
class PlayerLoopPhaseTimer
{
public:
    explicit PlayerLoopPhaseTimer(uint64_t& field) : m_Field(field), m_Start(FrameTimingNow()) {}
    // Adds rather than assigns, so phases sharing a field sum up: a behaviour update of 30 ticks
    // and a late update of 12 leave 42 in behaviourTime.
    ~PlayerLoopPhaseTimer() { m_Field += FrameTimingNow() - m_Start; }
    PlayerLoopPhaseTimer(const PlayerLoopPhaseTimer&) = delete;
    PlayerLoopPhaseTimer& operator=(const PlayerLoopPhaseTimer&) = delete;

private:
    // A reference, so the field must outlive the timer.
    uint64_t& m_Field;
    uint64_t m_Start;
};

void PlayerLoopCall(PlayerLoopHooks::Hook hook)
{
    if (hook != nullptr)
        hook();
}

void PlayerLoopDelayedCalls(int32_t mask)
{
    DelayedCallManager* calls = GetDelayedCallManager();
    if (calls == nullptr)
        return;
    // Starts after the null check, so a frame without the manager adds nothing.
    PlayerLoopPhaseTimer timer(GetFrameTimingStats().delayedCallTime);
    calls->Update(mask);
}

// Only asks and never recovers. No device counts as invalid here, while PlayerLoopRecoverDevice
// lets a missing device pass.
bool PlayerLoopContextValid()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && device->IsContextValid();
}

// False when the device's context is invalid and stays so after recovery.
bool PlayerLoopRecoverDevice()
{
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device there is nothing to recover, and the frame's other work still runs.
    if (device == nullptr)
        return true;
    bool recovered = false;
    for (int attempt = 0; !device->IsContextValid(); ++attempt)
    {
        // The limit is tested before the recovery call: attempts 0 to 7 may each recover, and if
        // the context is still invalid after the eighth, attempt 8 gives up without another call.
        if (attempt == kPlayerLoopRecoveryAttempts || !device->RecoverDisturbedContext())
            return false;
        recovered = true;
    }
    // The callbacks run once, however many tries it took, and only when the context is valid
    // again. A context that was valid from the start runs none.
    if (recovered)
        RunGraphicsContextRecoveredCallbacks();
    return true;
}

void PlayerLoopSendMouseEvents(const PlayerLoopHooks& hooks)
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr || !settings->usesOnMouseEvents)
        return;
    ScriptingInvocation invocation("QuarnEngine.dll", "QuarnEngine", "SendMouseEvents", "DoSendMouseEvents");
    // A lookup that found no such method skips the events without an error.
    if (invocation.method == nullptr)
        return;
    // The loop's order calls the two arguments booleans; the script-side dispatcher, which owns the
    // entry point, declares both as 32-bit integers used as flags, and a boolean would not convert.
    invocation.Arguments().PushInt(hooks.guiUsedMouse != nullptr && hooks.guiUsedMouse() ? 1 : 0);
    invocation.Arguments().PushInt(1);
    invocation.Invoke();
}

void PlayerLoopNetworkStaticUpdate()
{
    // The script bridge finds the entry in the assemblies the data names, again at every start: a
    // second start on other data may have the multiplayer library where the first had none.
    const ScriptingManager* manager = GetScriptingManager();
    // Either a missing scripting manager or a missing entry gives null, and the step is skipped.
    if (const scripting::ScriptMethod* method = manager != nullptr ? manager->GetCommonClasses().networkIdentityStaticUpdate : nullptr)
        ScriptingInvocationNoArgs(method).Invoke();
}
}

bool IsInPlayerLoop() { return g_InPlayerLoop; }
bool IsFrameRendered() { return g_FrameRendered; }
bool WasFramePresentedOnce() { return g_PresentedOnce; }

void UpdateFrameRateAndTime()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    const int vSyncCount = hooks.vSyncCount != nullptr ? hooks.vSyncCount() : 0;
    float rate;
    if (vSyncCount >= 1)
    {
        float refresh = hooks.screenRefreshRate != nullptr ? hooks.screenRefreshRate() : 0.0f;
        // Written as a negated comparison so that NaN is replaced too, along with zero and
        // negative rates.
        if (!(refresh > 0.0f))
            refresh = 60.0f;
        // A screen of 60 Hz with a count of 2 gives 30 frames per second.
        rate = refresh / static_cast<float>(vSyncCount);
    }
    else
    {
        rate = static_cast<float>(GetTargetFrameRate());
    }
    // The rate ends up above 0 and at most 1000. Zero, negative and NaN values become 1000, so a
    // target of -1 means 1000 here.
    if (!(rate > 0.0f) || rate > 1000.0f)
        rate = 1000.0f;
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return;
    // The time manager gets 0 when vertical sync is off, not the rate worked out above. The cast
    // drops the fraction: 75 Hz with a count of 2 is 37.5 and is passed as 37.
    time->SetVSyncFrameRate(vSyncCount > 0 ? static_cast<int32_t>(rate) : 0);
    time->Update();
}

void PresentFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->PresentFrame();
    g_FrameRendered = false;
    // Assigned in place, so the reference PlayerLoop holds across the present stays valid and sees
    // the zeroed fields.
    GetFrameTimingStats() = FrameTimingStats{};
}

void PlayerRenderScreenshotScene()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    PlayerLoopCall(hooks.renderOnscreenCameras);
    PlayerLoopCall(hooks.canvasRenderOverlay);
}

void PlayerRenderFrame(bool present)
{
    // Checked again although PlayerLoop has done so: the context can be lost during the frame's
    // updates, and this function can be called on its own.
    if (!PlayerLoopRecoverDevice())
    {
        LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
        return;
    }
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    GfxDevice* device = GetGfxDevicePtr();
    // A stereoscopic screen gets the cameras once per eye: the device is told the second eye's target
    // before the second pass and the plain target after it.
    const ScreenManager* screen = GetScreenManagerPtr();
    const bool stereo = device != nullptr && screen != nullptr && screen->IsStereoscopic();
    PlayerLoopCall(hooks.renderOffscreenCameras);
    PlayerLoopCall(hooks.renderOnscreenCameras);
    if (stereo)
    {
        device->SetStereoTarget(1);
        PlayerLoopCall(hooks.renderOffscreenCameras);
        PlayerLoopCall(hooks.renderOnscreenCameras);
        device->SetStereoTarget(0);
    }
    // The frame may already be open after the camera passes; it is begun here only if it is not,
    // so that the overlay and the GUI draw inside one.
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
    PlayerLoopCall(hooks.canvasRenderOverlay);
    if (hooks.guiRepaint != nullptr)
    {
        // The GUI draws in plain colour whatever the cameras wrote.
        const bool sRGBWrite = device != nullptr && device->GetSRGBWriteMode();
        // The mode is saved before and put back after the repaint, so later drawing keeps the
        // setting the cameras left.
        if (device != nullptr)
            device->SetSRGBWriteMode(false);
        hooks.guiRepaint();
        if (device != nullptr)
            device->SetSRGBWriteMode(sRGBWrite);
    }
    // Geometry jobs must be finished before the frame counts as rendered and can be ended.
    if (device != nullptr)
        device->WaitAllGeometryJobs();
    g_FrameRendered = true;
    // With present false, the caller owes both EndFrame and PresentFrame, as PlayerLoop does after
    // its end-of-frame calls.
    if (present)
    {
        if (device != nullptr)
            device->EndFrame();
        PresentFrame();
    }
}

void PlayerLoop(bool batchMode, bool performRendering, PlayerLoopWorldUpdate* worldUpdateHook)
{
    // The guard comes before the time update: a nested call must leave the running frame's time alone.
    if (g_InPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return;
    }
    g_InPlayerLoop = true;
    // Comes before the device check, so time is updated even for a frame that is then skipped.
    UpdateFrameRateAndTime();

    if (!PlayerLoopRecoverDevice())
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        g_InPlayerLoop = false;
        return;
    }

    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    FrameTimingStats& timings = GetFrameTimingStats();
    // Asked once and used for the whole frame, so every behaviour step of a frame runs or none
    // does.
    const bool haveBehaviours = BehaviourManagersExist();

    PlayerLoopCall(hooks.proceduralMaterialsUpdate);
    PlayerLoopCall(hooks.cloudServicesUpdate);
    if (!batchMode)
        PlayerLoopCall(hooks.updateMouseInsideScreen);
    PlayerLoopCall(hooks.integrateAllWebStreams);
    GetPreloadManager().UpdateLoadQueue();
    if (performRendering)
        PlayerLoopCall(hooks.renderSceneEndFrameVisibility);
    PlayerLoopCall(hooks.releaseUnusedTemporaryRenderTextures);
    PlayerLoopCall(hooks.textMeshCacheTrim);
    PlayerLoopCall(hooks.canvasPrepare);
    UpdateInput();
    PlayerLoopDelayedCalls(kRunAtFrameStart);
    DispatchDeferredShellEvents();

    // The fixed-step simulation, as often as the fixed clock lags behind the frame clock.
    int32_t fixedSteps = 0;
    TimeManager* time = GetTimeManager();
    // If NextFixedStep answers true, true, false, the body runs twice, the poses are reset once
    // and fixedUpdateCount becomes 2. A first answer of false runs no step at all, yet the
    // interpolation below still runs.
    while (time != nullptr && time->NextFixedStep())
    {
        if (fixedSteps == 0)
            PlayerLoopCall(hooks.physicsResetPoses);
        PlayerLoopCall(hooks.audioFixedUpdate);
        if (haveBehaviours)
        {
            PlayerLoopPhaseTimer timer(timings.fixedBehaviourTime);
            GetFixedBehaviourManager().Update();
        }
        {
            PlayerLoopPhaseTimer timer(timings.animationTime);
            PlayerLoopCall(hooks.animatorFixedFirstPass);
            PlayerLoopCall(hooks.animationUpdate);
        }
        {
            PlayerLoopPhaseTimer timer(timings.physicsTime);
            PlayerLoopCall(hooks.physicsSimulate);
            PlayerLoopCall(hooks.physics2DSimulate);
        }
        PlayerLoopCall(hooks.animatorFixedSecondPass);
        PlayerLoopDelayedCalls(kRunAfterFixedStep);
        ++fixedSteps;
    }
    timings.fixedUpdateCount = fixedSteps;
    PlayerLoopCall(hooks.physicsInterpolate);
    PlayerLoopCall(hooks.physics2DInterpolate);

    PlayerLoopCall(hooks.guiProcessInputEvents);
    PlayerLoopSendMouseEvents(hooks);
    PlayerLoopCall(hooks.treeWindUpdate);
    if (haveBehaviours)
    {
        PlayerLoopPhaseTimer timer(timings.behaviourTime);
        GetBehaviourManager().Update();
    }
    PlayerLoopDelayedCalls(kRunAfterUpdate);
    {
        PlayerLoopPhaseTimer timer(timings.animationTime);
        PlayerLoopCall(hooks.animatorFrameFirstPass);
        PlayerLoopCall(hooks.animationUpdate);
        PlayerLoopCall(hooks.animatorFrameSecondPass);
    }
    PlayerLoopCall(hooks.legacyNetworkUpdate);
    PlayerLoopNetworkStaticUpdate();
    PlayerLoopCall(hooks.particlesBeginUpdate);
    if (haveBehaviours)
    {
        PlayerLoopPhaseTimer timer(timings.behaviourTime);
        GetLateBehaviourManager().Update();
    }
    // The same mask as after the behaviours' update, run a second time now that the late
    // behaviours are done.
    PlayerLoopDelayedCalls(kRunAfterUpdate);
    PlayerLoopCall(hooks.audioUpdate);
    PlayerLoopCall(hooks.legacyParticlesUpdate);
    // The context is asked about afresh before each such step, since earlier work in the frame may
    // have disturbed it; an invalid one skips just that step.
    if (performRendering && PlayerLoopContextValid())
        PlayerLoopCall(hooks.physicsFrameUpdate);
    PlayerLoopCall(hooks.particlesEndUpdate);
    PlayerLoopCall(hooks.particleRendererStep);
    PlayerLoopCall(hooks.illuminationUpdate);
    if (worldUpdateHook != nullptr)
        worldUpdateHook->Update();
    // The slot is tested here, not through PlayerLoopCall, so that no timer runs for an empty one.
    if (performRendering && PlayerLoopContextValid() && hooks.updateSkinnedMeshes != nullptr)
    {
        PlayerLoopPhaseTimer timer(timings.skinningTime);
        hooks.updateSkinnedMeshes();
    }
    PlayerLoopCall(hooks.deliverPluginMessages);
    if (haveBehaviours)
        GetUpdateManager().Update();
    if (worldUpdateHook != nullptr)
        worldUpdateHook->Update();
    if (performRendering && PlayerLoopContextValid())
        PlayerLoopCall(hooks.audioRenderUpdate);
    PlayerLoopCall(hooks.canvasCameraSpaceUpdate);
    PlayerLoopCall(hooks.canvasWillRender);
    PlayerLoopCall(hooks.canvasWorldSpaceBatch);
    PlayerLoopCall(hooks.canvasCameraSpaceBatch);

    if (performRendering)
    {
        // The present zeroes the timings, so the render time is added up here and stored after it.
        const uint64_t renderStart = FrameTimingNow();
        if (!batchMode)
            PlayerRenderFrame(false);
        // Runs between drawing and present, so these calls still find the frame unpresented. Batch
        // mode draws nothing but runs them too.
        PlayerLoopDelayedCalls(kRunAtEndOfFrame);
        if (!batchMode)
        {
            if (GfxDevice* device = GetGfxDevicePtr())
                device->EndFrame();
            PresentFrame();
            g_PresentedOnce = true;
        }
        timings.renderTime += FrameTimingNow() - renderStart;
    }

    PlayerLoopCall(hooks.clearIntermediateRenderers);
    // An applied change drops both flags: what was rendered or presented belongs to the old
    // resolution.
    if (hooks.applyPendingResolution != nullptr && hooks.applyPendingResolution())
    {
        g_FrameRendered = false;
        g_PresentedOnce = false;
    }
    // Input of this frame must last until here, as the fixed steps, behaviours and end-of-frame
    // calls above can read it.
    ClearFrameInput();
    PlayerLoopCall(hooks.guiClearEventQueue);
    PlayerLoopCall(hooks.shaderDeferredReleases);
    GetAllocationRouter().PerFrameUpkeep(false);
    PlayerLoopCall(hooks.deliverGameCenterCallback);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResetFrameStats();
    g_InPlayerLoop = false;
}
