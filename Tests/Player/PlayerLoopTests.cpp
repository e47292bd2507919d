/*
 * Runs the real PlayerLoop against a controlled clock, a recording device and a hook table filled
 * with recorders, then compares what each frame did with what it should have done. Hooks,
 * delayed-call passes and device frame calls append their names to one shared list, so the order
 * across all three can be checked as well as presence. The fixture installs its managers, hooks
 * and device in process-wide tables, runs a few warm-up frames and clears the records before a
 * test body begins. A test then moves the clock through RunFrame and reads the list, the frame
 * timings kept at each present, the log or the time manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/FrameTimingStats.h"
#include "Runtime/Core/GraphicsContextCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/PlayerLifecycle/PlayerLoop.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Time/TimeManager.h"
#include "SettingsTestSupport.h"

namespace
{
// Everything the frame did, in order: hook slots by name, delayed-call passes as "delayed <mask>" and
// the device's frame calls.
std::vector<std::string> g_LoopSteps;
// Seconds. RunFrame only moves it forward and nothing sets it back between tests, so each SetUp
// must reset its time manager against wherever the clock stands.
double g_LoopClock = 50.0;
int g_LoopVSyncCount = 0;
float g_LoopRefreshRate = 60.0f;

// The clock and the hook slots take plain function pointers, which carry no state, so the values
// they report live in globals that a test can change.
double LoopClockNow() { return g_LoopClock; }
int LoopVSyncCount() { return g_LoopVSyncCount; }
float LoopRefreshRate() { return g_LoopRefreshRate; }

// The slot's own name is turned into the recorded text, so the step names in the expectations must
// match the hook members letter for letter.
#define QUARN_LOOP_RECORDER(slot) \
    void LoopNote_##slot() { g_LoopSteps.push_back(#slot); }
QUARN_LOOP_RECORDER(physicsResetPoses)
QUARN_LOOP_RECORDER(physicsSimulate)
QUARN_LOOP_RECORDER(physicsInterpolate)
QUARN_LOOP_RECORDER(physicsFrameUpdate)
QUARN_LOOP_RECORDER(physics2DSimulate)
QUARN_LOOP_RECORDER(physics2DInterpolate)
QUARN_LOOP_RECORDER(animatorFixedFirstPass)
QUARN_LOOP_RECORDER(animatorFixedSecondPass)
QUARN_LOOP_RECORDER(animatorFrameFirstPass)
QUARN_LOOP_RECORDER(animatorFrameSecondPass)
QUARN_LOOP_RECORDER(animationUpdate)
QUARN_LOOP_RECORDER(canvasPrepare)
QUARN_LOOP_RECORDER(canvasCameraSpaceUpdate)
QUARN_LOOP_RECORDER(canvasWillRender)
QUARN_LOOP_RECORDER(canvasWorldSpaceBatch)
QUARN_LOOP_RECORDER(canvasCameraSpaceBatch)
QUARN_LOOP_RECORDER(canvasRenderOverlay)
QUARN_LOOP_RECORDER(textMeshCacheTrim)
QUARN_LOOP_RECORDER(particlesBeginUpdate)
QUARN_LOOP_RECORDER(particlesEndUpdate)
QUARN_LOOP_RECORDER(legacyParticlesUpdate)
QUARN_LOOP_RECORDER(treeWindUpdate)
QUARN_LOOP_RECORDER(illuminationUpdate)
QUARN_LOOP_RECORDER(cloudServicesUpdate)
QUARN_LOOP_RECORDER(proceduralMaterialsUpdate)
QUARN_LOOP_RECORDER(updateMouseInsideScreen)
QUARN_LOOP_RECORDER(integrateAllWebStreams)
QUARN_LOOP_RECORDER(renderSceneEndFrameVisibility)
QUARN_LOOP_RECORDER(releaseUnusedTemporaryRenderTextures)
QUARN_LOOP_RECORDER(audioFixedUpdate)
QUARN_LOOP_RECORDER(audioUpdate)
QUARN_LOOP_RECORDER(audioRenderUpdate)
QUARN_LOOP_RECORDER(guiProcessInputEvents)
QUARN_LOOP_RECORDER(guiRepaint)
QUARN_LOOP_RECORDER(guiClearEventQueue)
QUARN_LOOP_RECORDER(legacyNetworkUpdate)
QUARN_LOOP_RECORDER(particleRendererStep)
QUARN_LOOP_RECORDER(updateSkinnedMeshes)
QUARN_LOOP_RECORDER(deliverPluginMessages)
QUARN_LOOP_RECORDER(renderOffscreenCameras)
QUARN_LOOP_RECORDER(renderOnscreenCameras)
QUARN_LOOP_RECORDER(clearIntermediateRenderers)
QUARN_LOOP_RECORDER(shaderDeferredReleases)
QUARN_LOOP_RECORDER(deliverGameCenterCallback)
#undef QUARN_LOOP_RECORDER

bool LoopApplyResolution()
{
    // This slot returns a value, so the void recorder macro cannot make its function. False is
    // also what the slot gives when no resolution request is waiting.
    g_LoopSteps.push_back("applyPendingResolution");
    return false;
}

// Fills the table in place. A slot that is not named here keeps what it held, and its call would
// leave no trace in the step list.
void FillRecordingHooks(PlayerLoopHooks& hooks)
{
// The name is used both as the member and as the end of the recorder's name, so a slot without a
// recorder fails to compile instead of staying silently empty.
#define QUARN_LOOP_SLOT(slot) hooks.slot = &LoopNote_##slot;
    QUARN_LOOP_SLOT(physicsResetPoses)
    QUARN_LOOP_SLOT(physicsSimulate)
    QUARN_LOOP_SLOT(physicsInterpolate)
    QUARN_LOOP_SLOT(physicsFrameUpdate)
    QUARN_LOOP_SLOT(physics2DSimulate)
    QUARN_LOOP_SLOT(physics2DInterpolate)
    QUARN_LOOP_SLOT(animatorFixedFirstPass)
    QUARN_LOOP_SLOT(animatorFixedSecondPass)
    QUARN_LOOP_SLOT(animatorFrameFirstPass)
    QUARN_LOOP_SLOT(animatorFrameSecondPass)
    QUARN_LOOP_SLOT(animationUpdate)
    QUARN_LOOP_SLOT(canvasPrepare)
    QUARN_LOOP_SLOT(canvasCameraSpaceUpdate)
    QUARN_LOOP_SLOT(canvasWillRender)
    QUARN_LOOP_SLOT(canvasWorldSpaceBatch)
    QUARN_LOOP_SLOT(canvasCameraSpaceBatch)
    QUARN_LOOP_SLOT(canvasRenderOverlay)
    QUARN_LOOP_SLOT(textMeshCacheTrim)
    QUARN_LOOP_SLOT(particlesBeginUpdate)
    QUARN_LOOP_SLOT(particlesEndUpdate)
    QUARN_LOOP_SLOT(legacyParticlesUpdate)
    QUARN_LOOP_SLOT(treeWindUpdate)
    QUARN_LOOP_SLOT(illuminationUpdate)
    QUARN_LOOP_SLOT(cloudServicesUpdate)
    QUARN_LOOP_SLOT(proceduralMaterialsUpdate)
    QUARN_LOOP_SLOT(updateMouseInsideScreen)
    QUARN_LOOP_SLOT(integrateAllWebStreams)
    QUARN_LOOP_SLOT(renderSceneEndFrameVisibility)
    QUARN_LOOP_SLOT(releaseUnusedTemporaryRenderTextures)
    QUARN_LOOP_SLOT(audioFixedUpdate)
    QUARN_LOOP_SLOT(audioUpdate)
    QUARN_LOOP_SLOT(audioRenderUpdate)
    QUARN_LOOP_SLOT(guiProcessInputEvents)
    QUARN_LOOP_SLOT(guiRepaint)
    QUARN_LOOP_SLOT(guiClearEventQueue)
    QUARN_LOOP_SLOT(legacyNetworkUpdate)
    QUARN_LOOP_SLOT(particleRendererStep)
    QUARN_LOOP_SLOT(updateSkinnedMeshes)
    QUARN_LOOP_SLOT(deliverPluginMessages)
    QUARN_LOOP_SLOT(renderOffscreenCameras)
    QUARN_LOOP_SLOT(renderOnscreenCameras)
    QUARN_LOOP_SLOT(clearIntermediateRenderers)
    QUARN_LOOP_SLOT(shaderDeferredReleases)
    QUARN_LOOP_SLOT(deliverGameCenterCallback)
#undef QUARN_LOOP_SLOT
    hooks.applyPendingResolution = &LoopApplyResolution;
    // These two only answer questions, so they record nothing and the expected step lists do not
    // mention them.
    hooks.vSyncCount = &LoopVSyncCount;
    hooks.screenRefreshRate = &LoopRefreshRate;
}

// The delayed-call manager, noting the mask of every pass.
class LoopDelayedCalls : public DelayedCallManager
{
public:
    using DelayedCallManager::DelayedCallManager;
    // The mask is noted before the base class runs the calls, so whatever a delayed call records
    // would come after its own pass.
    void Update(int32_t mask) override
    {
        g_LoopSteps.push_back("delayed " + std::to_string(mask));
        DelayedCallManager::Update(mask);
    }
};

// The test device: its frame calls join the step list, its present notes the frame timings it was
// handed, and its context can be lost with or without a working recovery.
class LoopDevice : public NullGfxDevice
{
public:
    // Noted first and then passed on, so the base device still keeps its own frame state.
    void BeginFrame() override
    {
        g_LoopSteps.push_back("device BeginFrame");
        NullGfxDevice::BeginFrame();
    }
    void EndFrame() override
    {
        g_LoopSteps.push_back("device EndFrame");
        NullGfxDevice::EndFrame();
    }
    // The timings are copied at this moment because the loop zeroes the record once the present is
    // done; read after the frame, the fixed step count would be 0. The call is not passed on to
    // the base device.
    void PresentFrame() override
    {
        g_LoopSteps.push_back("device PresentFrame");
        presented.push_back(GetFrameTimingStats());
    }
    void SetStereoTarget(int eye) override { g_LoopSteps.push_back("device SetStereoTarget " + std::to_string(eye)); }
    // Returns the same answer as the state it leaves: on success the context is valid again before
    // the loop looks at it, on failure it stays lost. The attempt is counted either way.
    bool RecoverDisturbedContext() override
    {
        ++recoveries;
        if (recoveryWorks)
            SetContextValid(true);
        return recoveryWorks;
    }

    // One entry per present, so its size is the number of presented frames since the last
    // ClearRecords.
    std::vector<FrameTimingStats> presented;
    bool recoveryWorks = true;
    int recoveries = 0;
};

// The hook table, manager slots and device pointer are shared by the whole process, so whatever
// SetUp installs, TearDown has to take out again before the fixture and its device member are
// gone.
class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: ProduceObject below makes the time manager from its class ID and needs
        // the class registered.
        EnsureSettingsClassesRegistered();
        g_LoopSteps.clear();
        g_LoopVSyncCount = 0;
        g_LoopRefreshRate = 60.0f;
        FillRecordingHooks(GetPlayerLoopHooks());
        m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Time, nullptr);
        SetGlobalManager(kTimeManagerSlot, m_Time);
        // The test clock goes in before the reset, so that the manager does not start from a time
        // taken from another clock.
        m_Time->SetClock(&LoopClockNow);
        m_Time->ResetTime(true);
        // Made as the class factories make objects, so that DestroyObjectNow frees it the same way.
        void* memory = AllocateWithLabel(sizeof(LoopDelayedCalls), kMemBaseObject, 16, "", __LINE__);
        // Built by hand because ProduceObject goes by class ID and nothing here registers this
        // recording subclass under one. The instance ID is assigned here for the same reason.
        m_Calls = static_cast<LoopDelayedCalls*>(AssignNewInstanceID(::new (memory) LoopDelayedCalls(kMemBaseObject)));
        SetGlobalManager(kDelayedCallManagerSlot, m_Calls);
        SetGfxDevice(&m_Device);
        // The first frames after a reset run fixed-length steps; from here on the clock decides.
        for (int frame = 0; frame < 3; ++frame)
            RunFrame(0.02);
        // The warm-up frames have filled the step list and the present list; without this every
        // expectation would see their steps too.
        ClearRecords();
    }
    void TearDown() override
    {
        // Pointers leave the shared tables before the objects behind them are destroyed, so that
        // no slot names a dead object. The device is a member of the fixture and would otherwise
        // be left behind as a dangling pointer.
        SetGfxDevice(nullptr);
        // A fresh table empties every slot at once, including any that a test replaced with a
        // function of its own.
        GetPlayerLoopHooks() = PlayerLoopHooks();
        SetGlobalManager(kDelayedCallManagerSlot, nullptr);
        SetGlobalManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Calls);
        DestroyObjectNow(m_Time);
        ReleasePreloadManager();
        // The target frame rate is also process-wide, and the frame rate test leaves it at its
        // last case's value.
        SetTargetFrameRate(-1);
    }
    // Clears only the two lists. The clock, the recovery count and the context callback count
    // carry on, so tests that need those at zero set them themselves.
    void ClearRecords()
    {
        g_LoopSteps.clear();
        m_Device.presented.clear();
    }
    // One frame after the clock moved on by the given real seconds.
    void RunFrame(double seconds, bool batchMode = false, bool performRendering = true)
    {
        // The clock moves before the loop runs, so the frame about to start is the one that sees
        // the elapsed time.
        g_LoopClock += seconds;
        PlayerLoop(batchMode, performRendering, nullptr);
    }
    // Matches the whole step name and tells only that it ran at least once; tests that care about
    // number or order look at the list directly.
    static bool Ran(const std::string& step)
    {
        return std::find(g_LoopSteps.begin(), g_LoopSteps.end(), step) != g_LoopSteps.end();
    }

    TimeManager* m_Time = nullptr;
    LoopDelayedCalls* m_Calls = nullptr;
    LoopDevice m_Device;
};

// Two fixed steps fit into 45 ms at the default 20 ms step.
TEST_F(PlayerLoopTest, FrameRunsItsStepsInOrder)
{
    RunFrame(0.045);
    // One fixed step as the loop runs it, with its delayed-call pass last. It is inserted once for
    // each step that falls due: 45 ms holds two steps of 20 ms, with 5 ms left over.
    const std::vector<std::string> fixedStep = {"audioFixedUpdate", "animatorFixedFirstPass", "animationUpdate",
                                                "physicsSimulate", "physics2DSimulate", "animatorFixedSecondPass", "delayed 1"};
    // What comes before the first fixed step. The poses are reset once for the frame, not once per
    // step.
    std::vector<std::string> expected = {"proceduralMaterialsUpdate", "cloudServicesUpdate", "updateMouseInsideScreen",
                                         "integrateAllWebStreams", "renderSceneEndFrameVisibility",
                                         "releaseUnusedTemporaryRenderTextures", "textMeshCacheTrim", "canvasPrepare",
                                         "delayed 4", "physicsResetPoses"};
    expected.insert(expected.end(), fixedStep.begin(), fixedStep.end());
    expected.insert(expected.end(), fixedStep.begin(), fixedStep.end());
    // What follows the fixed steps. The pass with mask 2 runs twice, on either side of the
    // animator and particle start, while the overlay, the GUI repaint and the mask 32 pass must
    // fall between the device's BeginFrame and EndFrame.
    const std::vector<std::string> rest = {
        "physicsInterpolate", "physics2DInterpolate", "guiProcessInputEvents", "treeWindUpdate", "delayed 2",
        "animatorFrameFirstPass", "animationUpdate", "animatorFrameSecondPass", "legacyNetworkUpdate",
        "particlesBeginUpdate", "delayed 2", "audioUpdate", "legacyParticlesUpdate", "physicsFrameUpdate",
        "particlesEndUpdate", "particleRendererStep", "illuminationUpdate", "updateSkinnedMeshes",
        "deliverPluginMessages", "audioRenderUpdate", "canvasCameraSpaceUpdate", "canvasWillRender",
        "canvasWorldSpaceBatch", "canvasCameraSpaceBatch", "renderOffscreenCameras", "renderOnscreenCameras",
        "device BeginFrame", "canvasRenderOverlay", "guiRepaint", "delayed 32", "device EndFrame",
        "device PresentFrame", "clearIntermediateRenderers", "applyPendingResolution", "guiClearEventQueue",
        "shaderDeferredReleases", "deliverGameCenterCallback"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The whole list is compared, so a step that is added, dropped, doubled or moved in the loop
    // fails here and the lists above have to follow.
    EXPECT_EQ(g_LoopSteps, expected);

    // The present saw this frame's fixed steps and then zeroed the record.
    ASSERT_EQ(m_Device.presented.size(), 1u);
    EXPECT_EQ(m_Device.presented[0].fixedUpdateCount, 2);
    EXPECT_EQ(GetFrameTimingStats().fixedUpdateCount, 0);
    EXPECT_FALSE(IsInPlayerLoop());
    // The rendered flag is down again once the loop returns, while the presented one remains set.
    EXPECT_FALSE(IsFrameRendered());
    EXPECT_TRUE(WasFramePresentedOnce());
}

TEST_F(PlayerLoopTest, FrameShortOfAFixedStepStillInterpolates)
{
    // 5 ms is less than one 20 ms step, so no fixed step falls due. The pose reset goes with the
    // steps and is skipped too, but interpolation stands outside them and has to run in every such
    // frame to keep motion smooth.
    RunFrame(0.005);
    ASSERT_EQ(m_Device.presented.size(), 1u);
    EXPECT_EQ(m_Device.presented[0].fixedUpdateCount, 0);
    EXPECT_FALSE(Ran("physicsSimulate"));
    EXPECT_FALSE(Ran("physicsResetPoses"));
    EXPECT_FALSE(Ran("delayed 1"));
    EXPECT_TRUE(Ran("physicsInterpolate"));
    EXPECT_TRUE(Ran("physics2DInterpolate"));
}

// A nested frame: reported, and neither its time update nor any of its steps happen.
void LoopNestedFrame()
{
    // Records the name of the hook it replaces, so the outer frame's step list reads as usual.
    g_LoopSteps.push_back("treeWindUpdate");
    PlayerLoop();
}

TEST_F(PlayerLoopTest, NestedFrameIsRefusedAndTheOuterFrameCompletes)
{
    // This slot is called in the middle of a frame, after the time update and the fixed steps, so
    // the inner call arrives while the outer loop is still running.
    GetPlayerLoopHooks().treeWindUpdate = &LoopNestedFrame;
    const int32_t framesBefore = m_Time->GetFrameCount();
    LogCapture log;
    RunFrame(0.045);
    EXPECT_EQ(log.Count("PlayerLoop called recursively!"), 1u);
    // Had the inner call updated the time, the count would have gone up by 2.
    EXPECT_EQ(m_Time->GetFrameCount(), framesBefore + 1);
    EXPECT_EQ(std::count(g_LoopSteps.begin(), g_LoopSteps.end(), "cloudServicesUpdate"), 1);
    EXPECT_EQ(std::count(g_LoopSteps.begin(), g_LoopSteps.end(), "device PresentFrame"), 1);
    // The refusal must not end the outer frame early: its last step still comes last.
    EXPECT_EQ(g_LoopSteps.back(), "deliverGameCenterCallback");
    EXPECT_FALSE(IsInPlayerLoop());
}

TEST_F(PlayerLoopTest, BatchModeRunsTheUpdatesButRendersAndPresentsNothing)
{
    // Rendering is asked for as well, which shows that batch mode alone is enough to hold it back.
    RunFrame(0.045, true, true);
    for (const char* absent : {"device BeginFrame", "device EndFrame", "device PresentFrame", "renderOffscreenCameras",
                               "renderOnscreenCameras", "canvasRenderOverlay", "guiRepaint", "updateMouseInsideScreen"})
        EXPECT_FALSE(Ran(absent)) << absent;
    // The mask 32 pass runs although the device's frame around it does not; with rendering turned
    // off, as in the next test, it is left out.
    for (const char* present : {"physicsSimulate", "delayed 2", "audioUpdate", "updateSkinnedMeshes", "delayed 32",
                                "clearIntermediateRenderers", "guiClearEventQueue", "deliverGameCenterCallback"})
        EXPECT_TRUE(Ran(present)) << present;
    EXPECT_TRUE(m_Device.presented.empty());
}

TEST_F(PlayerLoopTest, WithoutRenderingNeitherRenderStepsNorEndOfFrameCallsRun)
{
    RunFrame(0.045, false, false);
    for (const char* absent : {"renderSceneEndFrameVisibility", "physicsFrameUpdate", "updateSkinnedMeshes",
                               "audioRenderUpdate", "device BeginFrame", "delayed 32", "device PresentFrame"})
        EXPECT_FALSE(Ran(absent)) << absent;
    // The mouse step depends on batch mode and not on rendering, so it runs here, and the
    // intermediate renderers are cleared even though nothing was drawn.
    EXPECT_TRUE(Ran("updateMouseInsideScreen"));
    EXPECT_TRUE(Ran("clearIntermediateRenderers"));
}

// A screen that shows each eye its own image.
class LoopStereoScreen : public ScreenManager
{
public:
    bool IsStereoscopic() const override { return true; }
};

TEST_F(PlayerLoopTest, StereoscopicScreenRendersTheCamerasOncePerEye)
{
    // Keeps the camera passes and the eye switches in their order. rfind with position 0 tests for
    // a prefix; the second test for "Cameras" leaves out renderSceneEndFrameVisibility, which also
    // begins with "render".
    auto cameraPasses = [] {
        std::vector<std::string> passes;
        for (const std::string& step : g_LoopSteps)
            if (step.rfind("render", 0) == 0 && step.find("Cameras") != std::string::npos)
                passes.push_back(step);
            else if (step.rfind("device SetStereoTarget", 0) == 0)
                passes.push_back(step);
        return passes;
    };
    ReplaceScreenManager(new LoopStereoScreen());
    RunFrame(0.045);
    // The first eye is drawn without a switch, as target 0 is the resting state; the loop then
    // selects 1, draws again and goes back to 0 so that the overlay and the next frame start from
    // there.
    EXPECT_EQ(cameraPasses(), (std::vector<std::string>{"renderOffscreenCameras", "renderOnscreenCameras",
                                                          "device SetStereoTarget 1", "renderOffscreenCameras",
                                                          "renderOnscreenCameras", "device SetStereoTarget 0"}));
    // The overlay and the present still happen once a frame.
    EXPECT_EQ(std::count(g_LoopSteps.begin(), g_LoopSteps.end(), "canvasRenderOverlay"), 1);
    EXPECT_EQ(m_Device.presented.size(), 1u);

    // With no screen manager at all the loop must fall back to a single pass. The records are
    // cleared because cameraPasses reads the shared list, which still holds the stereo frame.
    ReleaseScreenManager();
    ClearRecords();
    RunFrame(0.045);
    EXPECT_EQ(cameraPasses(), (std::vector<std::string>{"renderOffscreenCameras", "renderOnscreenCameras"}));
}

int g_LoopContextRecoveredCount = 0;
void NoteLoopContextRecovered() { ++g_LoopContextRecoveredCount; }

TEST_F(PlayerLoopTest, LostDeviceSkipsTheFrameOrRecovers)
{
    // Areas that rebuild after a recovered context are told once per recovery, and only then.
    GetGraphicsContextCallbacks().clearTextMeshCache.Register(&NoteLoopContextRecovered);
    // The same function sits in two callback lists, so one recovery raises the count by 2; that is
    // the 2 expected below.
    GetGraphicsContextCallbacks().rebuildFontTextures.Register(&NoteLoopContextRecovered);
    struct Case
    {
        bool recoveryWorks;
        bool frameRuns;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        SCOPED_TRACE(c.recoveryWorks);
        ClearRecords();
        m_Device.SetContextValid(false);
        m_Device.recoveryWorks = c.recoveryWorks;
        m_Device.recoveries = 0;
        g_LoopContextRecoveredCount = 0;
        const int32_t framesBefore = m_Time->GetFrameCount();
        LogCapture log;
        RunFrame(0.03);
        // One attempt per frame, whether or not it works; a failed one is not repeated within the
        // frame.
        EXPECT_EQ(m_Device.recoveries, 1);
        EXPECT_EQ(g_LoopContextRecoveredCount, c.recoveryWorks ? 2 : 0);
        EXPECT_EQ(Ran("device PresentFrame"), c.frameRuns);
        EXPECT_EQ(Ran("cloudServicesUpdate"), c.frameRuns);
        EXPECT_EQ(log.Count("Skipped frame because GfxDevice is in invalid state (device lost)"), c.frameRuns ? 0u : 1u);
        // Time moves on either way: a skipped frame still counts.
        EXPECT_EQ(m_Time->GetFrameCount(), framesBefore + 1);
        EXPECT_FALSE(IsInPlayerLoop());
        // After the failed case the context is still lost; the frame below the loop needs a valid
        // one.
        m_Device.SetContextValid(true);
    }
    g_LoopContextRecoveredCount = 0;
    RunFrame(0.03);
    EXPECT_EQ(g_LoopContextRecoveredCount, 0) << "a valid context rebuilds nothing";
    // The callback lists outlive the fixture, so the function is taken out again or later
    // recoveries in the process would still call it.
    GetGraphicsContextCallbacks().clearTextMeshCache.Unregister(&NoteLoopContextRecovered);
    GetGraphicsContextCallbacks().rebuildFontTextures.Unregister(&NoteLoopContextRecovered);
}

// A device that claims every recovery works while its context stays lost must not hold the frame.
TEST_F(PlayerLoopTest, DeviceThatNeverRecoversDespiteSayingSoSkipsTheFrame)
{
    // Answers true but leaves the context invalid, so the frame is skipped only if the loop checks
    // the context itself after the recovery instead of relying on the answer.
    class StubbornDevice : public NullGfxDevice
    {
    public:
        bool RecoverDisturbedContext() override { return true; }
    } device;
    device.SetContextValid(false);
    SetGfxDevice(&device);
    LogCapture log;
    RunFrame(0.03);
    // The local device ends with this test body, before TearDown runs, so the shared pointer must
    // go back to the fixture's device first.
    SetGfxDevice(&m_Device);
    EXPECT_EQ(log.Count("Skipped frame because GfxDevice is in invalid state (device lost)"), 1u);
    EXPECT_FALSE(Ran("cloudServicesUpdate"));
}

TEST_F(PlayerLoopTest, FrameRateTheTimeManagerIsTold)
{
    struct Case
    {
        int vSyncCount;
        float refreshRate;
        int32_t targetFrameRate;
        // The rate expected from GetVSyncFrameRate. It is the refresh rate divided by the vsync
        // count, with the fraction dropped: 100 / 3 gives 33.
        int32_t stored;
    };
    // Without vsync 0 is stored. A refresh rate of 0 or less counts as 60, so 2 vsyncs give 30,
    // and 1500 is held to 1000. The target frame rate varies to show that it does not change the
    // stored value in these cases.
    const Case cases[] = {
        {0, 60.0f, -1, 0},    {0, 60.0f, 2000, 0}, {0, 60.0f, 30, 0},   {2, 60.0f, -1, 30},
        {2, 0.0f, -1, 30},    {2, -5.0f, 500, 30}, {1, 120.0f, -1, 120}, {1, 1500.0f, -1, 1000},
        {3, 100.0f, -1, 33},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vSyncCount << " " << c.refreshRate << " " << c.targetFrameRate);
        g_LoopVSyncCount = c.vSyncCount;
        g_LoopRefreshRate = c.refreshRate;
        SetTargetFrameRate(c.targetFrameRate);
        // Called directly, without a frame, so only the rate calculation is exercised and the test
        // clock stands still.
        UpdateFrameRateAndTime();
        EXPECT_EQ(m_Time->GetVSyncFrameRate(), c.stored);
    }
}

TEST_F(PlayerLoopTest, EmptySlotsAndAbsentManagersAreSkipped)
{
    // The slots that return values are emptied as well, so the loop has to manage without a vsync
    // count, a refresh rate or a resolution answer.
    GetPlayerLoopHooks() = PlayerLoopHooks();
    SetGlobalManager(kDelayedCallManagerSlot, nullptr);
    RunFrame(0.045);
    // Only the device's own calls are left, as the device is reached through its own pointer and
    // not through a hook.
    EXPECT_EQ(g_LoopSteps, (std::vector<std::string>{"device BeginFrame", "device EndFrame", "device PresentFrame"}));
    SetGlobalManager(kDelayedCallManagerSlot, m_Calls);
}
}
