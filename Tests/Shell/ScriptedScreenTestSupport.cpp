/*
 * Builds a scripted screen, its main display and an OpenGL ES device, and takes the screen and the
 * device down again. The settings, the screen backend, the display manager and the current device
 * are process-wide, so they outlast the function that sets them. A test starts the screen first,
 * then the displays over the backend's window, then the device.
 */
#include "Tests/Shell/ScriptedScreenTestSupport.h"

#include <gtest/gtest.h>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Classes/UI/QuarnView.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"

ScreenSettings StartScriptedTestScreen(ScriptedShellBackend& backend, int width, int height)
{
    const ScreenSettings previous = GetScreenSettings();
    ScreenSettings screen = previous;
    screen.width = width;
    screen.height = height;
    // At scale 1 points and pixels are the same numbers, so one width and height serve the
    // settings, the window and the view.
    screen.scale = 1.0f;
    SetScreenSettings(screen);
    ShellWindowParams params;
    params.width = width;
    params.height = height;
    backend.OpenWindow(params);
    SetShellScreenBackend(&backend);
    return previous;
}

void EndScriptedTestScreen(const ScreenSettings& previous)
{
    SetShellScreenBackend(nullptr);
    SetScreenSettings(previous);
}

DisplayConnection& StartScriptedTestDisplays(ScriptedShellBackend& backend, std::unique_ptr<QuarnView>& view, int width, int height)
{
    DisplayManager::Initialize();
    // The caller owns the view; the display is handed only a raw pointer to it.
    view = std::make_unique<QuarnView>(ShellRect{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)}, 1.0f);
    view->setLayer(backend.MainWindowDrawable());
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    main->createWithWindow(nullptr, view.get());
    return *main;
}

GfxDeviceGLES* StartScriptedTestGles()
{
    // InitializeGfxDevice takes no arguments, so the bridge, the creator and the API choice must
    // be in place before it runs.
    InstallDisplaySurfaceBridge();
    RegisterGfxDeviceGLES();
    SetSelectedRenderingApi(kShellRenderingApiGLES3);
    if (!InitializeGfxDevice())
    {
        ADD_FAILURE() << "the graphics device did not start";
        return nullptr;
    }
    auto* device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
    if (device == nullptr)
    {
        ADD_FAILURE() << "the graphics device is not the OpenGL ES one";
        return nullptr;
    }
    InitRenderingGLES();
    return device;
}

void StopScriptedTestGles()
{
    if (GfxDevice* current = GetGfxDevicePtr())
    {
        // Cleared before the delete, so that nothing running during destruction can fetch the
        // dying device through GetGfxDevicePtr.
        SetGfxDevice(nullptr);
        delete current;
    }
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
    SetSelectedRenderingApi(0);
}

void DestroyScreenBlitTexture()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        DestroyObjectNow(screen->GetLowerResBlitTexture());
}
