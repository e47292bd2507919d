#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Wobblix
{
#define WOBBLIX_DEMO_CONTROLLER_FIELDS(FIELD)                                          \
    FIELD(public, bool, pointsShown, false)                                            \
    FIELD(private, scripting::Ref<QuarnEngine::GameObjectArray>, taggedObjects, )      \
    FIELD(private, bool, markersBuilt, false)                                          \
    FIELD(public, scripting::Ref<QuarnEngine::Material>, markerMaterial, )

// The soft-body demo scene's controller: at start it lists the objects carrying the demo tag and sets
// the scene's 3D gravity; on screen it shows one button (at 20, 20, 200 by 20 GUI pixels) that shows
// and hides a disc on every outer reference point of the listed bodies. The discs are built on the
// first press that shows them.
class WobblixDemoController final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(WobblixDemoController, WOBBLIX_DEMO_CONTROLLER_FIELDS);
    // The button's rectangle in GUI pixels from the screen's top left.
    static constexpr float kButtonX = 20.0f;
    static constexpr float kButtonY = 20.0f;
    static constexpr float kButtonWidth = 200.0f;
    static constexpr float kButtonHeight = 20.0f;
    // Draw order of the markers, above the bodies.
    static constexpr int32_t kMarkerSortingOrder = 500;
    static constexpr int32_t kMarkerRimVertices = 32;

    WobblixDemoController() = default;
    ~WobblixDemoController() override;

    void Start();
    void OnGUI();

    // A disc of the radius round the origin in the xy plane: vertex 0 the centre, then the rim
    // counter-clockwise from +x, one triangle per rim edge, all white.
    static scripting::Ref<QuarnEngine::Mesh> MakeDiscMesh(float radius);

    bool AreMarkersBuilt() const { return markersBuilt; }

private:
    void BuildMarkers();
    void ApplyVisibility();
};
} // namespace Wobblix
