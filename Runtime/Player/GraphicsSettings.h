#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Stands for the graphics settings (global manager slot 6): the shaders every build includes and the render
// pipeline's defaults. Its record is empty in this build, so that the main data can hold the manager and
// start-up can preload it; the settings it carries arrive with the code that acts on them.
class GraphicsSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)
    explicit GraphicsSettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : GlobalGameManager(label, mode) {}
};
