#include "Scripts/Kits/Wobblix/Demo/WobblixFollower.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
WobblixFollower::~WobblixFollower() = default;

void WobblixFollower::Update()
{
    // A body that has not started yet, or built no points (a refused grid), has nothing to follow.
    const scripting::Ref<WobblixPointList> points = body->get_points();
    if (!points || points->Count() == 0)
        return;
    const QuarnEngine::Vector3 point = points->Get(0)->transform->get_position();
    const scripting::Ref<QuarnEngine::Transform> own = get_transform();
    own->set_position(QuarnEngine::Vector3(point.x, point.y, own->get_position().z));
}
} // namespace Wobblix

SCRIPT_REGISTER_DECLARED_CLASS(Wobblix::WobblixFollower, FsmStoredNames::kSoftBodyKit, "WobblixFollower", WOBBLIX_FOLLOWER_FIELDS)
{
    using Wobblix::WobblixFollower;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&WobblixFollower::Update>("Update");
}
