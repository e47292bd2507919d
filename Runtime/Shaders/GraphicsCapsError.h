#pragma once
#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GraphicsCaps;

// Why the GPU cannot run the engine, or the empty text when it can: only the OpenGL families are
// checked, against the OpenGL ES level that was requested (or OpenGL 3.2 for a desktop core context).
// Graphics start-up stops with the text when it is not empty.
std::string GetGraphicsCapsError(const GraphicsCaps& caps, GfxDeviceRenderer renderer);
// The same for the current device's renderer kind; empty without a device.
std::string GetGraphicsCapsError(const GraphicsCaps& caps);
