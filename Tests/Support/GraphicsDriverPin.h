#pragma once

// Keeps Mesa's EGL and GLX vendor libraries loaded for the rest of the process. The window system
// loads and unloads them, and the software rasteriser they load, at run time; unloaded, their process-lifetime allocations lose the module
// that still refers to them, and the leak checker reports them as leaks nobody can name or suppress.
// Tests that create a GL context call this first. Does nothing where the libraries are missing.
void KeepGraphicsDriverLoaded();
