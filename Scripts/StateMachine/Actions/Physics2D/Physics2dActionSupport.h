#pragma once
#include <cstdint>
#include <limits>
#include <utility>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
class FsmAction;
class FsmNamedEvent;
} // namespace Quarn::StateMachine

// What the 2D physics actions share: optional parameters, positions offset by objects, layer masks
// and depth ranges, and the camera pick.
namespace Quarn::StateMachine::Actions::Physics2dSupport
{
using LayerArray = scripting::Array<scripting::Ref<FsmInteger>>;

// The shared parameter and event steps, under the names the 2D physics actions and their tests use.
using Actions::IsGiven;
using Actions::NoneOf;
using Actions::RaiseInMachine;
using Actions::Store;
// Whether the game object is present and not destroyed.
bool IsAlive(const scripting::Ref<QuarnEngine::GameObject>& gameObject);

// The offset's value (a None offset gives the value it holds; zero when absent) plus the x and y of
// the object's position when it is alive.
QuarnEngine::Vector2 OffsetPoint(const FsmVector2* offset, const scripting::Ref<QuarnEngine::GameObject>& gameObject);

int32_t LayerMask(const scripting::Ref<LayerArray>& layers, const scripting::Ref<FsmBool>& invert);

// The depth range of minDepth and maxDepth: each None or absent limit is open. limited is false when
// both are open, so the plain form of the query runs.
struct DepthRange
{
    bool limited = false;
    float lower = -std::numeric_limits<float>::infinity();
    float upper = std::numeric_limits<float>::infinity();
};
DepthRange DepthRangeOf(const FsmInteger* minDepth, const FsmInteger* maxDepth);

// The text written when a pick finds no main camera.
inline constexpr const char* kNoMainCameraText = "No main camera: tag a camera MainCamera to pick 2D objects on screen.";
// The 2D collider under a screen point (pixels; its z is kept) seen from the main camera, cast without
// length limit. False, and no hit, when there is no main camera.
bool PickFromMainCamera(QuarnEngine::Vector3 screenPoint, int32_t layerMask, QuarnEngine::RaycastHit2D& hit);
// The game object of the hit's collider; null without a collider.
scripting::Ref<QuarnEngine::GameObject> HitObject(const QuarnEngine::RaycastHit2D& hit);
// Whether the hit's transform (its rigid body's, else its collider's) belongs to the object.
bool HitBelongsTo(const QuarnEngine::RaycastHit2D& hit, const scripting::Ref<QuarnEngine::GameObject>& gameObject);
} // namespace Quarn::StateMachine::Actions::Physics2dSupport

// Registers an action class of the 2D physics family, declared through its field list, with its base
// class, category and tooltip. Used at file scope after the class's namespace is closed.
#define PHYSICS_2D_REGISTER_ACTION_AS(Type, FIELDS, BaseType, category, tooltip)                                            \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kAddOnActionsLibrary, #Type, FIELDS) \
    {                                                                                                                      \
        using namespace Quarn::StateMachine;                                                                               \
        c.Base<BaseType>();                                                                                                \
        c.ClassAttr<FsmCategoryAttribute>(category);                                                                       \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                         \
    }
// The common case: a plain action in the "Physics 2d" category.
#define PHYSICS_2D_REGISTER_ACTION(Type, FIELDS, tooltip) \
    PHYSICS_2D_REGISTER_ACTION_AS(Type, FIELDS, FsmAction, Actions::kPhysics2dCategory, tooltip)
