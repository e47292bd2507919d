#pragma once
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/RaycastResultInfo.h"

namespace Fingrel
{
// What lies under a screen position a gesture reported: the UI (through the active event system's ray
// casters, cast at most once per game-time value) and the 2D or 3D physics object a camera ray through
// the point hits. Class-wide only; the component itself does nothing.
class ScreenPointQuery final : public QuarnEngine::ScriptBehaviour
{
public:
    ScreenPointQuery() = default;
    ~ScreenPointQuery() override;

    // Game time of the last UI cast, and its hits. Queries in the same game time answer from that
    // cast, whatever position they ask about.
    static float lastQueryTime;
    static scripting::Ref<QuarnEngine::UI::RaycastResultList> uiHits;

    static bool IsOverUI(QuarnEngine::Vector2 position);
    static scripting::Ref<QuarnEngine::GameObject> GetUIObjectAt(QuarnEngine::Vector2 position);
    // A null camera means the main camera; none at all answers null.
    static scripting::Ref<QuarnEngine::GameObject> PickObject2D(scripting::Ref<QuarnEngine::Camera> camera, QuarnEngine::Vector2 position);
    static scripting::Ref<QuarnEngine::GameObject> PickObject3D(scripting::Ref<QuarnEngine::Camera> camera, QuarnEngine::Vector2 position);

private:
    // False without an active event system.
    static bool CastUI(QuarnEngine::Vector2 position);
};
} // namespace Fingrel
