#pragma once
#include <memory>

#include "Platform/Shell/ShellSettings.h"

class DisplayConnection;
class GfxDeviceGLES;
class QuarnView;
class ScriptedShellBackend;

// A scripted window system in place of the shell's screen: the screen settings name one width x height
// screen at scale 1 and the backend opens its main window at that size. Returns the settings as they
// were, for EndScriptedTestScreen, which takes the backend out again and puts them back.
ScreenSettings StartScriptedTestScreen(ScriptedShellBackend& backend, int width, int height);
void EndScriptedTestScreen(const ScreenSettings& previous);

// The display manager started, with the main display over a view of the main window's drawable.
DisplayConnection& StartScriptedTestDisplays(ScriptedShellBackend& backend, std::unique_ptr<QuarnView>& view, int width, int height);

// The OpenGL ES 3 device started through the display-surface bridge, as the player starts it, over an
// open GLES context with the main display made; null, with the test failed, when it does not start.
// StopScriptedTestGles deletes the current device and takes the GLES creator and the API choice back.
GfxDeviceGLES* StartScriptedTestGles();
void StopScriptedTestGles();

// Destroys the screen manager's lower-resolution blit texture, which a frame shown below the screen's
// size makes and the screen manager keeps; called while the device it was pointed through still exists.
void DestroyScreenBlitTexture();
