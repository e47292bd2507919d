#pragma once

#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class Texture;
}

namespace Ruskel2
{
// The marker images of the super touch zones' touch emulators; the active instance (current) draws the
// markers of every zone of the active rig in its GUI pass.
class EmulatorMarkerSettings : public QuarnEngine::ScriptBehaviour
{
public:
    void OnEnable();
    void OnDisable();
    void OnGUI() { DrawActiveRigMarkers(); }
    // Nothing without an active rig.
    static void DrawActiveRigMarkers();
    // The live current instance, or null.
    static EmulatorMarkerSettings* GetCurrent();

    scripting::Ref<QuarnEngine::Texture> fingerMarker;
    scripting::Ref<QuarnEngine::Texture> spreadMarker;
    scripting::Ref<QuarnEngine::Texture> twistMarker;

    static scripting::Ref<EmulatorMarkerSettings> current;
};
} // namespace Ruskel2
