#include "Platform/Shell/ShellBackend.h"

#include "Platform/Shell/ShellSettings.h"

std::vector<ShellScreenInfo> ShellBackend::Screens()
{
    const ScreenSettings& settings = GetScreenSettings();
    ShellScreenInfo main;
    main.id = kMainScreenId;
    main.width = settings.width;
    main.height = settings.height;
    main.scale = settings.scale;
    return {main};
}

ShellDrawable* ShellBackend::OpenScreenWindow(int) { return nullptr; }

void ShellBackend::CloseScreenWindow(ShellDrawable*) {}
