#include "Tests/Shell/ScriptedScreenTestSupport.h"

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/UI/QuarnView.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"

ScreenSettings StartScriptedTestScreen(ScriptedShellBackend& backend, int width, int height)
{
    const ScreenSettings previous = GetScreenSettings();
    ScreenSettings screen = previous;
    screen.width = width;
    screen.height = height;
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
    view = std::make_unique<QuarnView>(ShellRect{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)}, 1.0f);
    view->setLayer(backend.MainWindowDrawable());
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    main->createWithWindow(nullptr, view.get());
    return *main;
}
