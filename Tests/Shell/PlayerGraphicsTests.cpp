#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/QuarnAppController.h"
#include "Classes/ShellProcessState.h"
#include "Classes/UI/ShellView.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/LifeCycleListener.h"
#include "Platform/Shell/RenderPluginDelegate.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "PlayerScenario.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/GraphicsDriverPin.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MesaContext.h"


namespace
{
// Heard after the controller: makes a change that only the end's save can save, one after the pause's,
// and at the end, before the window closes, notes the frames it presented, and those while it was off
// the screen.
class WindowAtTheEnd : public LifeCycleListener
{
public:
    explicit WindowAtTheEnd(ScriptedShellBackend& backend) : m_Backend(backend) {}
    void WillResignActive(LifeCycleNotice) override { PrefsSetString("after", "resign"); }
    void WillTerminate(LifeCycleNotice) override
    {
        const auto* window = static_cast<const ScriptedDrawable*>(m_Backend.MainWindowDrawable());
        playerscenario::Note("presents=" + std::to_string(window->GetPresentCount()) + " unseen=" + std::to_string(window->GetUnseenPresentCount()));
    }

private:
    ScriptedShellBackend& m_Backend;
};
}

// The player's start-up on a window system that offers OpenGL ES contexts: the OpenGL ES device is
// made on the window's context, and frames present through the main display: four repaints (the
// start-up frame, two ticks and the frame drawn while resigning before termination), of which the
// start-up frame, drawn while the game is being shown, is not presented. The frame drawn while
// resigning is the last, and it is shown: the window then leaves the screen, before the pause's save
// and the end's (either may wait for a lock another process holds), and nothing is presented after it.
TEST(PlayerGraphicsDeathTest, TheOpenGLESDeviceRunsOnTheWindowContext)
{
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            playerscenario::GraphicsRun run(playerscenario::WriteBundle(nullptr, false), 2);
            playerscenario::NoteTheWindowAtEachSave(run.backend);
            PrefsSetString("during", "run");
            WindowAtTheEnd watch(run.backend);
            RegisterLifeCycleListener(&watch);
            run.application.Step();
            auto* device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
            // Pending shader changes run every frame while graphics run.
            std::fprintf(stderr, "device=%s provider=%d shared=%d shader-hook=%d\n", device != nullptr ? "GLES" : "other",
                         GetGLESContextProvider() == static_cast<GLESContextProvider*>(&run.backend),
                         ShellContextGLES() == run.backend.MainContext(),
                         GetPlayerLoopHooks().shaderDeferredReleases == &Shader::ProcessPendingChanges);
            run.Finish();
            std::fprintf(stderr, "repaints=%d presents=%d swaps=%d provider=%d shader-hook=%d\n", run.controller.GetRepaintCount(),
                         run.controller.GetPresentCount(), run.backend.GetSwapCount(), GetGLESContextProvider() != nullptr,
                         GetPlayerLoopHooks().shaderDeferredReleases != nullptr);
            playerscenario::End("done");
        },
        ::testing::ExitedWithCode(0),
        "device=GLES provider=1 shared=1 shader-hook=1\n.*-> applicationWillResignActive\\(\\)\nprobe: saved with the window gone\n"
        "-> applicationWillTerminate\\(\\)\nprobe: saved with the window gone\nprobe: presents=3 unseen=0\n"
        "repaints=4 presents=3 swaps=0 provider=0 shader-hook=0\nscenario: done\n");
}

namespace
{
// The application's render delegate: the base remembers the main display's surface it is told of.
class GraphicsTestsRenderDelegate : public RenderPluginDelegate
{
public:
    void OnFrameResolved() override { ++resolved; }
    int resolved = 0;
};
} // namespace

// Graphics start-up tells the render delegate the main display's surface, and the delegate hears each
// frame the main surface resolves. While the application is inactive and the player paused, a snapshot
// of the root view is the window's front view; becoming active again removes it and brings the root
// view to the front.
TEST(PlayerGraphicsDeathTest, TheDelegateGetsTheMainSurfaceAndASnapshotCoversTheWindowWhileInactive)
{
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            playerscenario::GraphicsRun run(playerscenario::WriteBundle(nullptr, false), 6);
            GraphicsTestsRenderDelegate delegate;
            run.controller.SetRenderDelegate(&delegate);
            run.application.Step();
            run.application.Step();
            std::fprintf(stderr, "surface=%d same=%d resolved=%d\n", delegate.mainDisplaySurface != nullptr,
                         delegate.mainDisplaySurface == GetMainDisplaySurface(), delegate.resolved > 0);
            ViewHandling* views = GetViewHandling();
            ShellWindow* window = views != nullptr ? views->window() : nullptr;
            if (window == nullptr)
                playerscenario::End("no window");
            const size_t shown = window->subviews().size();
            run.application.ResignActive();
            ShellView* snapshot = run.controller.GetSnapshotView();
            std::fprintf(stderr, "inactive: snapshot=%d front=%d in-window=%d root-kept=%d\n", snapshot != nullptr,
                         !window->subviews().empty() && window->subviews().back() == snapshot, snapshot != nullptr && snapshot->superview() == window,
                         views->rootView() != nullptr && views->rootView()->superview() == window);
            run.application.BecomeActive();
            std::fprintf(stderr, "active: snapshot=%d root-front=%d views=%d\n", run.controller.GetSnapshotView() != nullptr,
                         !window->subviews().empty() && window->subviews().back() == views->rootView(), window->subviews().size() == shown);
            run.Finish();
            run.controller.SetRenderDelegate(nullptr);
            playerscenario::End("done");
        },
        ::testing::ExitedWithCode(0),
        "surface=1 same=1 resolved=1\n.*inactive: snapshot=1 front=1 in-window=1 root-kept=1\n.*"
        "active: snapshot=0 root-front=1 views=1\n.*scenario: done\n");
}

// The views follow the rules of the system the shell runs on: on 7.1 the older rotation handlers and
// snapshot.
TEST(PlayerGraphicsDeathTest, TheViewsFollowTheSystemVersion)
{
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            SetSystemVersionFlags("7.1");
            playerscenario::GraphicsRun run(playerscenario::WriteBundle(nullptr, false), 2);
            const ViewHandling* views = GetViewHandling();
            std::fprintf(stderr, "views=%d at-least-8=%d\n", views != nullptr, views != nullptr && views->osAtLeast8);
            run.Finish();
            playerscenario::End("done");
        },
        ::testing::ExitedWithCode(0), "views=1 at-least-8=0\n.*scenario: done\n");
}

// The window's own context is the device's main context; presenting swaps the window.
TEST(PlayerGraphics, SdlWindowContextIsTheMainContext)
{
    KeepGraphicsDriverLoaded();
    SdlShellBackend backend;
    ShellWindowParams params;
    params.width = 16;
    params.height = 16;
    if (!backend.OpenWindow(params) || !backend.CreateMainContext(3))
    {
        const char* require = std::getenv("QUARN_REQUIRE_GL");
        if (require != nullptr && std::string(require) == "1")
            FAIL() << "QUARN_REQUIRE_GL=1 but no OpenGL ES through SDL: " << backend.LastError();
        GTEST_SKIP() << "this machine has no OpenGL ES through SDL: " << backend.LastError();
    }
    void* context = backend.MainContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(backend.CurrentContext(), context);
    EXPECT_TRUE(backend.CreateMainContext(3)) << "a second call adopts the same context";
    EXPECT_EQ(backend.MainContext(), context);
    EXPECT_NE(backend.GetProcAddress("glClear"), nullptr);
    backend.ClearCurrentContext();
    EXPECT_EQ(backend.CurrentContext(), nullptr);
    EXPECT_TRUE(backend.MakeMainContextCurrent());
    EXPECT_EQ(backend.CurrentContext(), context);
    backend.Present();
    backend.CloseWindow();
    EXPECT_FALSE(backend.MakeMainContextCurrent());
}


// Graphics start-up reads the built-in resource file that the Tools wrote into the bundle: the error
// and clear shaders are the file's objects and run on the device, the name map finds the blit shader
// there, and nothing is reported. Without the file the player cannot draw: one line names it, before
// anything starts, and the player ends with status 1.
TEST(PlayerGraphicsDeathTest, StartUpLoadsTheBuiltinResourceFileOfTheBundle)
{
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool withBuiltins : {true, false})
    {
        SCOPED_TRACE(withBuiltins);
        const std::string missing = "The built-in resources file '.*/Data/quarn default resources' is missing; without its "
                                    "shaders the player cannot draw\n";
        EXPECT_EXIT(
            {
                playerscenario::PrepareChild();
                // Without the file the launch ends the process, telling why on the console.
                playerscenario::GraphicsRun run(playerscenario::WriteBundle(nullptr, false, withBuiltins), 2);
                LogCapture log;
                run.application.Step();
                // What start-up reported; the look-ups below report again for a missing file.
                const size_t missing = log.Count("The resource Internal-ErrorShader.shader could not be loaded from the resource file!") +
                                       log.Count("The resource Internal-Clear.shader could not be loaded from the resource file!");
                const DefaultResourceTable& table = GetDefaultResourceTable();
                Shader* error = GetErrorShader();
                Shader* clear = GetClearShader();
                ScriptMapper* names = GetScriptMapper();
                Shader* blit = names != nullptr ? names->LookupShaderByName("Hidden/BlitCopy") : nullptr;
                std::fprintf(stderr, "error=%d clear=%d blit=%d missing=%zu unsupported=%d\n",
                             // The error shader's run-time shader is the one that stands in for the others.
                             error != nullptr && error->GetRuntimeShader() != nullptr &&
                                 error->GetRuntimeShader() == GetSharedDefaultRuntimeShader() &&
                                 error->GetInstanceID() == table.Lookup(ClassIDs::Shader, "Internal-ErrorShader.shader"),
                             clear != nullptr && clear->IsSupported() &&
                                 clear->GetInstanceID() == table.Lookup(ClassIDs::Shader, "Internal-Clear.shader"),
                             blit != nullptr && blit == table.Find(ClassIDs::Shader, "Internal-BlitCopy.shader"), missing,
                             log.printed.find("Unsupported: '") != std::string::npos);
                run.Finish();
                playerscenario::End("done");
            },
            ::testing::ExitedWithCode(withBuiltins ? 0 : 1),
            withBuiltins ? std::string("error=1 clear=1 blit=1 missing=0 unsupported=0\n.*scenario: done\n") : missing);
    }
}
