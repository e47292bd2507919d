#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
class FsmInstance;
class FsmOwnerOrObject;
class FsmStateNode;
class PlovanFSM;

// Helpers the action libraries share. Class-wide state (the shared texture, the mouse-pick cache) is
// main-thread only and unsynchronised.
class FsmActionUtil
{
public:
    // Rectangles: edges are x and x + width, y and y + height.
    // Inside, edges excluded.
    static bool RectContainsPoint(const QuarnEngine::Rect& rect, float px, float py);
    static bool RectContainsRect(const QuarnEngine::Rect& outer, const QuarnEngine::Rect& inner);
    // Touching counts as overlapping.
    static bool RectsOverlap(const QuarnEngine::Rect& a, const QuarnEngine::Rect& b);
    static QuarnEngine::Rect RectUnion(const QuarnEngine::Rect& a, const QuarnEngine::Rect& b);
    static QuarnEngine::Rect ScaleRect(const QuarnEngine::Rect& rect, float scale);
    static QuarnEngine::Rect RectAtLeast(const QuarnEngine::Rect& rect, float minWidth, float minHeight);
    static QuarnEngine::Rect RectAtLeastAlt(const QuarnEngine::Rect& rect, float minWidth, float minHeight);

    // A shared 1 x 1 white texture, made again after it was destroyed. The engine's error of a
    // texture it cannot make passes to the caller.
    static scripting::Ref<QuarnEngine::Object> SolidTexture();
    // The component of the class on the variable's live game object, or null. A null variable raises
    // System.NullReferenceException.
    static scripting::Ref<QuarnEngine::Component> GetComponentOfVariable(const FsmGameObject* variable,
                                                                        const scripting::ScriptClass* componentClass);
    template<class T>
    static scripting::Ref<T> GetComponentOfVariable(const FsmGameObject* variable)
    {
        return scripting::RefCast<T>(GetComponentOfVariable(variable, scripting::ClassOf<T>()));
    }
    static bool IsRendererVisible(const scripting::Ref<QuarnEngine::GameObject>& gameObject);
    // The first machine component of the object whose machine has the name. With no name, or a name
    // no machine of the object has, the first machine component (null when there is none).
    static scripting::Ref<PlovanFSM> FindFsmComponent(const scripting::Ref<QuarnEngine::GameObject>& gameObject,
                                                      const std::string& machineName);
    // The offset's value without a live target; the target's position when the offset is unset;
    // else the offset taken from the target's local space into world space. Null variables raise
    // System.NullReferenceException.
    static QuarnEngine::Vector3 TargetPosition(const FsmGameObject* target, const FsmVector3* offset);

    // "<target's text><separator><value>" handed to the target's tooltip setter.
    static void JoinAndApply(FsmVariableBase* target, const std::string& value);
    static constexpr const char* kJoinSeparator = " ";

    // A random index with chances in proportion to the weights; zero weights are never chosen and
    // all-zero weights give -1. A null array or element raises System.NullReferenceException.
    static int32_t WeightedRandomIndex(const scripting::Array<scripting::Ref<FsmFloat>>* weights);

    // Wrap modes: 2 loop and 4 ping-pong repeat forever.
    static bool IsLoopingWrapMode(int32_t wrapMode);
    // Whether a clip of the wrap mode and length ended between the two times of its state.
    static bool AnimationFinished(int32_t wrapMode, float length, float previousTime, float currentTime);

    // The mouse pick: one ray through the mouse position from the main camera per frame, reused by
    // every query of the frame with the same mask and no longer distance.
    static scripting::Ref<QuarnEngine::GameObject> MousePickObject(int32_t layerMask, float distance);
    static QuarnEngine::RaycastHit MousePickHit(int32_t layerMask, float distance);
    static bool IsMouseOver(const scripting::Ref<QuarnEngine::GameObject>& gameObject, int32_t layerMask, float distance);
    static void RefreshMousePick(int32_t layerMask, float distance);

    // The bits of the layers (each taken modulo 32), complemented with invert; -5 (every layer but
    // 2) for a mask of 0.
    static int32_t LayersToMask(const scripting::Array<scripting::Ref<FsmInteger>>* layers, bool invert);

    // Self-check texts of actions: empty when there is nothing to report.
    static std::string CheckPositive(float value);
    static std::string CheckEventHasTransition(FsmStateNode* state, const std::string& eventName);
    static std::string CheckObjectPickable(const scripting::Ref<QuarnEngine::GameObject>& gameObject);
    static std::string CheckOwnerPickable(const scripting::Ref<QuarnEngine::GameObject>& gameObject);
    static std::string CheckPickTarget(const FsmOwnerOrObject* selector);
    // Collision and trigger messages reach only an object with a collider or a rigid body.
    static std::string CheckPhysicsSetup(const scripting::Ref<QuarnEngine::GameObject>& gameObject);

    // An action line at level 0, 1 or 2 in the machine's debug log; nothing while logging is off or
    // for another level.
    static void LogAtLevel(FsmInstance* machine, int32_t level, const std::string& text);

    static constexpr const char* kNotPositiveText = "Value must be greater than zero.";
    static constexpr const char* kNoStateText = "No state to check.";
    static constexpr const char* kNoTransitionText = "No transition is taken on the event: ";
    static constexpr const char* kObjectNotPickableText = "The object needs a collider or a rigidbody to be picked.";
    static constexpr const char* kOwnerNotPickableText = "The owner needs a collider or a rigidbody to be picked.";
    static constexpr const char* kNoPhysicsSetupText = "The owner needs a collider or a rigidbody to get collision and trigger messages.";
};
} // namespace Quarn::StateMachine
