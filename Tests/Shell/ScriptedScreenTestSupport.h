#pragma once
#include <memory>

#include "Platform/Shell/ShellSettings.h"

class DisplayConnection;
class QuarnView;
class ScriptedShellBackend;

// A scripted window system in place of the shell's screen: the screen settings name one width x height
// screen at scale 1 and the backend opens its main window at that size. Returns the settings as they
// were, for EndScriptedTestScreen, which takes the backend out again and puts them back.
ScreenSettings StartScriptedTestScreen(ScriptedShellBackend& backend, int width, int height);
void EndScriptedTestScreen(const ScreenSettings& previous);

// The display manager started, with the main display over a view of the main window's drawable.
DisplayConnection& StartScriptedTestDisplays(ScriptedShellBackend& backend, std::unique_ptr<QuarnView>& view, int width, int height);
