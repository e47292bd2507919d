#pragma once

class ShellApplication;

// The application controller's steps into its views and displays, in the order it calls them.
// Main thread.

// At launch, before graphics: the layer class for the chosen API, the display manager, the window,
// the main view (which also takes the application's touches), the main display over them, the root
// view controller, and the display-surface bridge the OpenGL ES device starts through.
void StartShellViews(ShellApplication& application, int renderingApi);
// As soon as the graphics device runs, before the first scene loads: the surface capabilities and
// the main display's surface built over the main view, which gives the screen manager the screen's
// size, so that the first scene's scripts read it when they wake.
void ShellViewsGraphicsInited();
// Once the first scene is loaded: the engine's display list, and the game shown (the main view's
// surface brought up to date and a first frame drawn without presenting it).
void ShellViewsGraphicsStarted();
// At the start of every repaint: the orientation the engine asks for, a surface rebuild when one is
// due, and the main view's content orientation handed to the motion sensors.
void ShellViewsPrepareFrame();
// When the player draws the repaint's frame: the frame starts on every display.
void ShellViewsBeginFrame();
// After the frame: the frame ends on every display.
void ShellViewsEndFrame();
// At termination, before the graphics device goes: every display's surface released, the bridge
// removed, the views and the display manager ended.
void StopShellViews();
