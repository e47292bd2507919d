/*
 * Exercises the path from a selected rendering API to a live graphics device: mapping the API to a
 * renderer, calling the registered back-end creator and installing the result. The creators are
 * replaced by functions that return null devices and note how they were called. Most of the state
 * involved is process-wide, so the fixture registers the creators first and clears the devices,
 * queries and overrides afterwards. Further tests cover the recording client laid over a real
 * device, and which device counts as the executing one while a render thread device is attached.
 */
#include <gtest/gtest.h>

#include "Platform/Shell/PlatformInfo.h"
#include "Platform/Shell/SystemInfo.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/AllocationLabelWatch.h"

namespace
{
int g_GlesCreations = 0;
// The value -1 means that no creator has run since the last reset.
int g_LastCreationArgument = -1;

// Reports OpenGLES3x whatever was asked for, so rows that request GLES20 or GLCore still expect a
// 3x device back.
GfxThreadableDevice* CreateTestGles(int argument)
{
    ++g_GlesCreations;
    g_LastCreationArgument = argument;
    return new NullGfxDevice(kGfxRendererOpenGLES3x);
}

GfxThreadableDevice* CreateTestMetal(int argument)
{
    g_LastCreationArgument = argument;
    return new NullGfxDevice(kGfxRendererMetal);
}

// Restores the process-wide device state each test changes.
class GfxDeviceSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, &CreateTestGles);
        RegisterApiGfxDeviceCreator(kGfxApiFamilyMetal, &CreateTestMetal);
        g_GlesCreations = 0;
        g_LastCreationArgument = -1;
        m_SavedArgc = GetCommandLineArgumentCount();
        m_SavedArgv = GetCommandLineArguments();
    }

    // Runs after tests that left a device installed as well as those that did not; deleting null
    // is harmless. The global pointer is cleared straight after the delete, because HasGfxDevice
    // and the next test would otherwise see a dead device.
    void TearDown() override
    {
        DestroyRenderThreadDevice();
        delete GetGfxDevicePtr();
        SetGfxDevice(nullptr);
        SetSelectedRenderingApi(0);
        SetGfxDeviceQueries(nullptr);
        RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
        RegisterApiGfxDeviceCreator(kGfxApiFamilyMetal, nullptr);
        SetProcessorCountOverride(0);
        SetupCommandLine(m_SavedArgc, m_SavedArgv);
    }

    int m_SavedArgc = 0;
    // The threading test installs argument arrays local to its own body, so the earlier command
    // line must be put back before they are gone.
    const char* const* m_SavedArgv = nullptr;
};

// Shows that three renderer kinds share the GLES creator, while Metal has its own. Kinds without a
// back end, including a number outside the known ones, must give null without calling a creator.
TEST_F(GfxDeviceSetupTest, RendererKindsAndCreators)
{
    const struct
    {
        int api;
        GfxDeviceRenderer renderer;
    } apis[] = {{2, kGfxRendererOpenGLES20}, {3, kGfxRendererOpenGLES3x}, {4, kGfxRendererMetal}, {0, kGfxRendererNone},
                {1, kGfxRendererNone}, {5, kGfxRendererNone}, {-1, kGfxRendererNone}};
    for (const auto& c : apis)
        EXPECT_EQ(RendererForRenderingApi(c.api), c.renderer) << c.api;

    const struct
    {
        GfxDeviceRenderer renderer;
        bool created;
        int argument;
        GfxDeviceRenderer made;
    } kinds[] = {
        {kGfxRendererOpenGLES20, true, 5, kGfxRendererOpenGLES3x}, {kGfxRendererOpenGLES3x, true, 5, kGfxRendererOpenGLES3x},
        {kGfxRendererOpenGLCore, true, 5, kGfxRendererOpenGLES3x}, {kGfxRendererMetal, true, 0, kGfxRendererMetal},
        {kGfxRendererNone, false, -1, kGfxRendererNone}, {kGfxRendererClientOnly, false, -1, kGfxRendererNone},
        {static_cast<GfxDeviceRenderer>(12), false, -1, kGfxRendererNone},
    };
    for (const auto& c : kinds)
    {
        // Without this reset, a kind that reaches no creator would still show the previous row's
        // argument.
        g_LastCreationArgument = -1;
        GfxDevice* device = CreateGfxDevice(c.renderer, kGfxCreateApiDevice | kGfxCreateThreaded);
        EXPECT_EQ(device != nullptr, c.created) << c.renderer;
        EXPECT_EQ(g_LastCreationArgument, c.argument) << c.renderer;
        if (device != nullptr)
        {
            EXPECT_EQ(device->GetRenderer(), c.made);
        }
        // CreateGfxDevice only returns the device and the caller owns it; nothing here installs it
        // as the current one.
        delete device;
    }

    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
    EXPECT_EQ(CreateApiGfxDevice(kGfxRendererOpenGLES3x, false), nullptr) << "no back end registered";
}

TEST_F(GfxDeviceSetupTest, InitializeInstallsTheApiDevice)
{
    EXPECT_FALSE(HasGfxDevice());
    EXPECT_EQ(GetGfxDevicePtr(), nullptr);
    SetSelectedRenderingApi(kShellRenderingApiGLES3);
    EXPECT_EQ(QuarnSelectedRenderingAPI(), kShellRenderingApiGLES3);
    // The pre-device hook list runs first, while there is no device yet.
    static bool s_HookSawNoDevice = false;
    // The hook lambda captures nothing, so what it sees is kept in statics. These survive a
    // repeated run of the test in one process, hence the reset that follows.
    static int s_HookCalls = 0;
    s_HookCalls = 0;
    auto beforeDevice = [] {
        ++s_HookCalls;
        // Checks the creation count as well as the pointer: a device that was already built but
        // not yet installed would fail here.
        s_HookSawNoDevice = !HasGfxDevice() && g_GlesCreations == 0;
    };
    GetEngineHookTable()->beforeGfxDeviceCreated.Register(beforeDevice);
    // Once the device exists, start-up decides whether deferred lighting is on offer.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are filled in before start-up because InitializeGfxDevice decides on
    // deferred lighting from them. They are global, so they are reset again once the result has
    // been read.
    caps.Reset();
    caps.shaderCaps = 30;
    caps.hasRenderTextures = true;
    caps.supportsRenderTextureFormat[1] = true;
    caps.hasPackedDepthStencil = caps.hasPackedDepthStencil2 = true;
    ASSERT_FALSE(caps.hasDeferredLighting);
    ASSERT_TRUE(InitializeGfxDevice());
    // Memory depends on the machine running the test, so the expectation is computed: 450 MB or
    // more is enough, and so is a reported 0.
    const bool enoughMemory = PhysicalMemoryMB() >= 450 || PhysicalMemoryMB() == 0;
    EXPECT_EQ(caps.hasDeferredLighting, enoughMemory);
    caps.Reset();
    // Must happen before the test ends, or the hook would also fire for later tests that create a
    // device.
    GetEngineHookTable()->beforeGfxDeviceCreated.Unregister(beforeDevice);
    EXPECT_EQ(s_HookCalls, 1);
    EXPECT_TRUE(s_HookSawNoDevice);
    EXPECT_TRUE(HasGfxDevice());
    EXPECT_EQ(g_GlesCreations, 1);
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES3x);
    EXPECT_EQ(&GetExecutingGfxDevice(), &GetGfxDevice()) << "no render thread runs";
    EXPECT_NE(GetTextureIdMap(), nullptr);
}

// The settings layer asks the device through queries that only the device's start-up installs; left
// uninstalled they would silently answer "no device" forever.
TEST_F(GfxDeviceSetupTest, StartUpInstallsTheDeviceQueries)
{
    SetGfxDeviceQueries(nullptr);
    SetSelectedRenderingApi(0);
    // Start-up fails here for want of a renderer, yet the queries must be installed all the same,
    // so that callers get a real answer of no device.
    EXPECT_FALSE(InitializeGfxDevice());
    EXPECT_NE(GetGfxDeviceQueries().hasDevice, nullptr);
    EXPECT_NE(GetGfxDeviceQueries().supportsLinearColorSpace, nullptr);
    EXPECT_FALSE(QueryHasGfxDevice());
    EXPECT_FALSE(QueryGfxSupportsLinearColorSpace());

    // Only the Metal device renders in linear colour space.
    const struct
    {
        int api;
        bool linear;
    } cases[] = {{kShellRenderingApiGLES2, false}, {kShellRenderingApiGLES3, false}, {kShellRenderingApiMetal, true}};
    for (const auto& c : cases)
    {
        // Dropping the queries in each row proves that every start-up installs them anew, instead
        // of relying on the previous row.
        SetGfxDeviceQueries(nullptr);
        SetSelectedRenderingApi(c.api);
        ASSERT_TRUE(InitializeGfxDevice()) << c.api;
        EXPECT_TRUE(QueryHasGfxDevice()) << c.api;
        EXPECT_EQ(QueryGfxSupportsLinearColorSpace(), c.linear) << c.api;
        delete GetGfxDevicePtr();
        SetGfxDevice(nullptr);
        // The queries stay installed but follow the current device, so clearing the pointer alone
        // turns the answer to false.
        EXPECT_FALSE(QueryHasGfxDevice()) << c.api;
    }
}

TEST_F(GfxDeviceSetupTest, NoRendererGivesNoDevice)
{
    for (int api : {0, 1, 7})
    {
        SetSelectedRenderingApi(api);
        EXPECT_FALSE(InitializeGfxDevice()) << api;
        EXPECT_FALSE(HasGfxDevice());
    }
    EXPECT_EQ(g_GlesCreations, 0);
}

// Threading needs more than one processor and neither -batchmode nor -automated: four processors
// with a plain command line give true, and either switch turns that into false. The decision is
// only reported; InitializeGfxDevice installs the same kind of device in each row.
TEST_F(GfxDeviceSetupTest, ThreadingDecisionNeverChangesTheDevice)
{
    const char* plain[] = {"player"};
    const char* batch[] = {"player", "-batchmode"};
    const char* automated[] = {"player", "-automated"};
    const struct
    {
        int processors;
        const char* const* argv;
        int argc;
        bool threaded;
    } cases[] = {{4, plain, 1, true}, {1, plain, 1, false}, {4, batch, 2, false}, {4, automated, 2, false}, {2, automated, 2, false}};
    for (const auto& c : cases)
    {
        SetProcessorCountOverride(c.processors);
        SetupCommandLine(c.argc, c.argv);
        EXPECT_EQ(ShouldUseThreadedGfxDevice(), c.threaded) << c.processors << " " << c.argv[c.argc - 1];
        SetSelectedRenderingApi(kShellRenderingApiGLES2);
        ASSERT_TRUE(InitializeGfxDevice());
        EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES3x) << "always the API device itself";
        EXPECT_EQ(dynamic_cast<GfxDeviceClient*>(GetGfxDevicePtr()), nullptr) << "start-up never makes the recording client";
        // Each row creates its own device, so this one is freed and the global cleared before the
        // next start-up.
        delete GetGfxDevicePtr();
        SetGfxDevice(nullptr);
    }
}

// The flags choose how the client works. Threaded gives mode 1 and a render thread, the
// calling-thread flag keeps mode 1 but drops the thread, and without the threaded flag the mode is
// 2. Client-only creates no API device at all, so the creator's count stays 0.
TEST_F(GfxDeviceSetupTest, ClientPathMakesTheRecordingClientOverTheApiDevice)
{
    const struct
    {
        uint32_t flags;
        int mode;
        bool apiDevice;
        bool renderThread;
    } cases[] = {
        {kGfxCreateThreaded, 1, true, true},
        {kGfxCreateThreaded | kGfxCreateWorkerOnCallingThread, 1, true, false},
        {0, 2, true, false},
        {kGfxCreateClientOnly, 2, false, false},
    };
    for (const auto& c : cases)
    {
        g_GlesCreations = 0;
        GfxDevice* created = CreateGfxDevice(kGfxRendererOpenGLES3x, c.flags);
        auto* client = dynamic_cast<GfxDeviceClient*>(created);
        ASSERT_NE(client, nullptr) << c.flags;
        EXPECT_EQ(GetGfxThreadingMode(), c.mode) << c.flags;
        EXPECT_EQ(g_GlesCreations, c.apiDevice ? 1 : 0) << c.flags;
        EXPECT_EQ(client->GetRealDevice() != nullptr, c.apiDevice) << c.flags;
        // The worker may be null, so it is tested before being asked for its thread; both cases
        // count as having no render thread.
        EXPECT_EQ(client->GetWorker() != nullptr && client->GetWorker()->HasRenderThread(), c.renderThread) << c.flags;
        // The client answers as its device; without one it answers as a client alone.
        EXPECT_EQ(client->GetRenderer(), c.apiDevice ? kGfxRendererOpenGLES3x : kGfxRendererClientOnly) << c.flags;
        // Installed only for the executing-device checks: with an API device beneath it that
        // device executes, otherwise the client itself does.
        SetGfxDevice(client);
        if (c.apiDevice)
            EXPECT_EQ(&GetExecutingGfxDevice(), static_cast<GfxDevice*>(client->GetRealDevice())) << c.flags;
        else
            EXPECT_EQ(&GetExecutingGfxDevice(), created) << c.flags;
        // The client must stop being the current device before it is deleted. The null executing
        // device afterwards shows that deleting the client also took its API device away.
        SetGfxDevice(nullptr);
        delete client;
        EXPECT_EQ(GetExecutingGfxDevicePtr(), nullptr) << "the worker destroyed its device";
    }
    {
        // The client is the device's memory: allocated and freed under its label, 32-byte aligned.
        AllocationLabelWatch watch;
        GfxDevice* alone = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateClientOnly);
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(watch.AllocatedLabel(alone), kMemGfxDevice);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(alone) % 32, 0u);
        delete alone;
        EXPECT_EQ(watch.FreedLabel(alone), kMemGfxDevice);
    }
    // A renderer no back end makes leaves no client behind.
    EXPECT_EQ(CreateGfxDevice(kGfxRendererNone, kGfxCreateThreaded), nullptr);
    // A failed creation must not leave the threading mode of a client that does not exist.
    EXPECT_EQ(GetGfxThreadingMode(), 0);
}

TEST_F(GfxDeviceSetupTest, RenderThreadDeviceExecutes)
{
    // Owned by the global device pointer from the next line on, so TearDown deletes it; the worker
    // below is deleted through DestroyRenderThreadDevice.
    NullGfxDevice* client = new NullGfxDevice;
    SetGfxDevice(client);
    EXPECT_FALSE(IsRenderThread());
    GfxDevice* worker = CreateApiGfxDevice(kGfxRendererMetal, false);
    AttachRenderThreadDevice(worker);
    EXPECT_EQ(&GetExecutingGfxDevice(), worker);
    EXPECT_EQ(&GetGfxDevice(), client);
    // Attaching makes the calling thread count as the render thread, without any thread being
    // started.
    EXPECT_TRUE(IsRenderThread());
    DestroyRenderThreadDevice();
    EXPECT_EQ(&GetExecutingGfxDevice(), client);
    EXPECT_FALSE(IsRenderThread());
    // A second call with nothing attached must do no harm, since TearDown makes the same call
    // after every test.
    DestroyRenderThreadDevice();
}
} // namespace
