/*
 * Gathers what action code needs again and again: rectangle arithmetic, component lookups,
 * weighted choice, animation-end tests, layer masks, mouse picking, self-check texts and gated
 * logging. Most helpers depend on nothing but their arguments; the solid texture and the mouse
 * pick share one lazily built static state. A pick query first passes through
 * ActionUtilEnsurePick, which casts a new ray through RefreshMousePick if the stored one does not
 * fit, and then reads the stored hit. The self-checks answer with an empty string for no
 * complaint, and the pick checks share one test and differ in their message.
 */
#include "Scripts/StateMachine/FsmActionUtil.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
// The pick fields form one cache entry: pickHit is the result of the ray cast in frame pickFrame
// with pickMask and pickDistance, so the four must change together.
struct ActionUtilState
{
    scripting::Ref<QuarnEngine::Object> solidTexture;
    QuarnEngine::RaycastHit pickHit;
    float pickFrame = 0.0f;
    float pickDistance = 0.0f;
    int32_t pickMask = 0;
};

ActionUtilState& ActionUtil()
{
    // Built on the first call, so no engine handle is constructed during static initialisation.
    static ActionUtilState s_State;
    return s_State;
}

float ActionUtilXMax(const QuarnEngine::Rect& r)
{
    return r.x + r.width;
}

float ActionUtilYMax(const QuarnEngine::Rect& r)
{
    return r.y + r.height;
}

// The engine's float equality, under which two NaNs are equal.
bool ActionUtilSameFrame(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

const scripting::ScriptClass* ActionUtilEngineClass(const char* typeName)
{
    return scripting::ScriptRegistry::Get().FindType(typeName);
}

// A null type counts as an absent component, so a class lookup that finds nothing can be passed
// straight in.
bool ActionUtilHasComponent(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const scripting::ScriptClass* type)
{
    return type != nullptr && static_cast<bool>(gameObject->GetComponent(type));
}

// A null or destroyed object gives no message: there is nothing to judge yet. One of the two
// components is enough, and the message is returned only when both are absent.
std::string ActionUtilPickCheck(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const char* message)
{
    if (!FsmIsAlive(gameObject.Get()))
        return std::string();
    if (ActionUtilHasComponent(gameObject, scripting::ClassOf<QuarnEngine::Collider>()) ||
        ActionUtilHasComponent(gameObject, ActionUtilEngineClass("QuarnEngine.Rigidbody, QuarnEngine")))
        return std::string();
    return message;
}
} // namespace

bool FsmActionUtil::RectContainsPoint(const QuarnEngine::Rect& rect, float px, float py)
{
    // All four comparisons are strict, so a rectangle of zero width or height contains no point.
    // For x 0 and width 10, px 5 can be inside while 0 and 10 are not.
    return px > rect.x && px < ActionUtilXMax(rect) && py > rect.y && py < ActionUtilYMax(rect);
}

bool FsmActionUtil::RectContainsRect(const QuarnEngine::Rect& a, const QuarnEngine::Rect& b)
{
    // Shared edges are allowed here, so a rectangle contains itself.
    return a.x <= b.x && a.y <= b.y && ActionUtilXMax(a) >= ActionUtilXMax(b) && ActionUtilYMax(a) >= ActionUtilYMax(b);
}

bool FsmActionUtil::RectsOverlap(const QuarnEngine::Rect& a, const QuarnEngine::Rect& b)
{
    // On each axis, neither rectangle may start after the other ends. With a spanning 0 to 10 and
    // b starting at 10, the x test still passes.
    return b.x <= ActionUtilXMax(a) && ActionUtilXMax(b) >= a.x && b.y <= ActionUtilYMax(a) && ActionUtilYMax(b) >= a.y;
}

QuarnEngine::Rect FsmActionUtil::RectUnion(const QuarnEngine::Rect& a, const QuarnEngine::Rect& b)
{
    // Works on corners because widths cannot be combined directly: (0, 0, 2, 2) and (5, 1, 1, 4)
    // have far corners (2, 2) and (6, 5), which gives a union from (0, 0) to (6, 5).
    return QuarnEngine::Rect::FromMinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(ActionUtilXMax(a), ActionUtilXMax(b)),
                                         std::max(ActionUtilYMax(a), ActionUtilYMax(b)));
}

QuarnEngine::Rect FsmActionUtil::ScaleRect(const QuarnEngine::Rect& rect, float scale)
{
    // The position is scaled along with the size, so the rectangle moves relative to the origin:
    // (10, 20, 30, 40) by 2 becomes (20, 40, 60, 80).
    return QuarnEngine::Rect(rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale);
}

QuarnEngine::Rect FsmActionUtil::RectAtLeast(const QuarnEngine::Rect& rect, float minWidth, float minHeight)
{
    // The x and y edges stay put; missing size is added at the far edges.
    return QuarnEngine::Rect(rect.x, rect.y, std::max(rect.width, minWidth), std::max(rect.height, minHeight));
}

QuarnEngine::Rect FsmActionUtil::RectAtLeastAlt(const QuarnEngine::Rect& rect, float minWidth, float minHeight)
{
    return RectAtLeast(rect, minWidth, minHeight);
}

scripting::Ref<QuarnEngine::Object> FsmActionUtil::SolidTexture()
{
    ActionUtilState& state = ActionUtil();
    if (FsmIsAlive(state.solidTexture.Get()))
        return state.solidTexture;
    scripting::Ref<QuarnEngine::Texture2D> made = QuarnEngine::Texture2D::New(1, 1, QuarnEngine::TextureFormat::ARGB32, true);
    made->SetPixel(0, 0, QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    made->Apply(true, false);
    scripting::Ref<QuarnEngine::Object> texture(made.Get());
    // Cached only after the pixel was set and applied, so an error raised earlier leaves no
    // half-made texture for later callers.
    state.solidTexture = texture;
    return texture;
}

scripting::Ref<QuarnEngine::Component> FsmActionUtil::GetComponentOfVariable(const FsmGameObject* variable,
                                                                             const scripting::ScriptClass* componentClass)
{
    const scripting::Ref<QuarnEngine::GameObject>& gameObject = FsmRequire(variable).ReadValue();
    if (!FsmIsAlive(gameObject.Get()))
        return nullptr;
    return gameObject->GetComponent(componentClass);
}

bool FsmActionUtil::IsRendererVisible(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    if (!FsmIsAlive(gameObject.Get()))
        return false;
    scripting::Ref<QuarnEngine::Renderer> renderer =
        scripting::RefCast<QuarnEngine::Renderer>(gameObject->GetComponent(scripting::ClassOf<QuarnEngine::Renderer>()));
    return FsmIsAlive(renderer.Get()) && renderer->get_isVisible();
}

scripting::Ref<PlovanFSM> FsmActionUtil::FindFsmComponent(const scripting::Ref<QuarnEngine::GameObject>& gameObject,
                                                          const std::string& machineName)
{
    scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::Component>> components =
        FsmRequire(gameObject.Get()).GetComponents(scripting::ClassOf<PlovanFSM>());
    if (!components || components->Length() == 0)
        return nullptr;
    // Kept as the answer for an empty name and as the fallback. It is not tested for a machine, so
    // a caller can receive a component whose GetMachine is null.
    scripting::Ref<PlovanFSM> first = scripting::RefCast<PlovanFSM>((*components)[0]);
    if (machineName.empty())
        return first;
    for (int32_t i = 0; i < components->Length(); ++i)
    {
        scripting::Ref<PlovanFSM> component = scripting::RefCast<PlovanFSM>((*components)[i]);
        // Components without a machine are skipped before their name is read. The match is exact,
        // including case, and the earliest one in the array wins.
        if (component && component->GetMachine() != nullptr && component->GetMachineName() == machineName)
            return component;
    }
    // A name no machine has falls back to the first machine component.
    return first;
}

QuarnEngine::Vector3 FsmActionUtil::TargetPosition(const FsmGameObject* target, const FsmVector3* offset)
{
    const scripting::Ref<QuarnEngine::GameObject>& gameObject = FsmRequire(target).ReadValue();
    // Both variables are required before the target's liveness is looked at, so a null offset
    // raises even when there is no live target.
    const FsmVector3& offsetVariable = FsmRequire(offset);
    if (!FsmIsAlive(gameObject.Get()))
        return offsetVariable.ReadValue();
    scripting::Ref<QuarnEngine::Transform> transform = gameObject->get_transform();
    if (offsetVariable.IsUnset())
        return transform->get_position();
    return transform->TransformPoint(offsetVariable.ReadValue());
}

void FsmActionUtil::JoinAndApply(FsmVariableBase* target, const std::string& value)
{
    FsmVariableBase& variable = FsmRequire(target);
    variable.SetTooltip(variable.ToString() + kJoinSeparator + value);
}

int32_t FsmActionUtil::WeightedRandomIndex(const scripting::Array<scripting::Ref<FsmFloat>>* weights)
{
    const scripting::Array<scripting::Ref<FsmFloat>>& list = FsmRequire(weights);
    float sum = 0.0f;
    // This pass also checks each element for null, which is why the second pass can dereference
    // them directly.
    for (int32_t j = 0; j < list.Length(); ++j)
        sum += FsmRequire(list[j].Get()).ReadValue();
    float r = QuarnEngine::Random::Range(0.0f, sum);
    int32_t lastPositive = -1;
    // Walks the weights as adjoining slices of 0 to sum, keeping r relative to the start of the
    // current slice. Weights 1, 0, 3 give sum 4; a draw of 2.5 fails against 1, becomes 1.5, fails
    // against 0, and is below 3, so index 2 is returned. An empty array skips both loops and gives
    // -1.
    for (int32_t j = 0; j < list.Length(); ++j)
    {
        const float weight = list[j]->ReadValue();
        if (r < weight)
            return j;
        r -= weight;
        if (weight > 0.0f)
            lastPositive = j;
    }
    // Range includes its top: a draw whose 23 random bits are all 0 gives r = sum exactly, and the
    // float subtractions above can leave r at or above the last weight for other draws too. The
    // strict test then passes every weight and -1 would come back for weights that are all positive:
    // SendRandomEvent would send no event and its state would wait for a transition that never comes
    // (the random audio, colour and vector picks would pick nothing). The last weight that could be
    // chosen takes such a draw; -1 stays the answer for weights that are all 0.
    return lastPositive;
}

bool FsmActionUtil::IsLoopingWrapMode(int32_t wrapMode)
{
    return wrapMode == 2 || wrapMode == 4;
}

bool FsmActionUtil::AnimationFinished(int32_t wrapMode, float length, float previousTime, float currentTime)
{
    if (IsLoopingWrapMode(wrapMode))
        return false;
    // For these modes, a time that drops from above 0 to exactly 0 also counts as the end, since
    // the length may never be seen. With length 2, going from 1.9 to 0 is a finish.
    if ((wrapMode == 0 || wrapMode == 1) && previousTime > 0.0f && currentTime == 0.0f)
        return true;
    // Reports the end only on the step that crosses it. With length 2, going from 1.9 to 2.1 is
    // true, but 2.1 to 2.2 is false because the end was already passed.
    if (previousTime >= length)
        return false;
    return currentTime >= length;
}

void FsmActionUtil::RefreshMousePick(int32_t layerMask, float distance)
{
    scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (!FsmIsAlive(camera.Get()))
        return;
    ActionUtilState& state = ActionUtil();
    QuarnEngine::Vector3 mouse;
    QuarnEngine::Input::INTERNAL_get_mousePosition(mouse);
    const QuarnEngine::Ray ray = QuarnEngine::Camera::INTERNAL_CALL_ScreenPointToRay(camera, mouse);
    QuarnEngine::Physics::Raycast(ray, state.pickHit, distance, layerMask);
    // The key is recorded with the values of the ray just cast; ActionUtilEnsurePick compares
    // later queries against it.
    state.pickMask = layerMask;
    state.pickDistance = distance;
    state.pickFrame = static_cast<float>(QuarnEngine::Time::get_frameCount());
}

namespace
{
void ActionUtilEnsurePick(int32_t layerMask, float distance)
{
    const ActionUtilState& state = ActionUtil();
    // A longer stored ray can serve a shorter query, but not the reverse: after a ray of 100, a
    // query for 50 reuses it and one for 200 casts again. The mask must match exactly.
    const bool fresh = ActionUtilSameFrame(state.pickFrame, static_cast<float>(QuarnEngine::Time::get_frameCount())) &&
                       !(state.pickDistance < distance) && state.pickMask == layerMask;
    if (!fresh)
        FsmActionUtil::RefreshMousePick(layerMask, distance);
}
} // namespace

scripting::Ref<QuarnEngine::GameObject> FsmActionUtil::MousePickObject(int32_t layerMask, float distance)
{
    ActionUtilEnsurePick(layerMask, distance);
    const QuarnEngine::RaycastHit& hit = ActionUtil().pickHit;
    // The stored ray may be longer than this query asks for, so the hit is tested against the
    // caller's own distance. A hit at 70 from a ray of 100 is no object for a query of 50.
    if (!FsmIsAlive(hit.collider.Get()) || !(distance > hit.distance))
        return nullptr;
    return hit.collider->get_gameObject();
}

QuarnEngine::RaycastHit FsmActionUtil::MousePickHit(int32_t layerMask, float distance)
{
    ActionUtilEnsurePick(layerMask, distance);
    // Returned by value, so a later refresh does not alter the hit a caller holds.
    return ActionUtil().pickHit;
}

bool FsmActionUtil::IsMouseOver(const scripting::Ref<QuarnEngine::GameObject>& gameObject, int32_t layerMask, float distance)
{
    // Returning early saves a ray and keeps a null argument from being compared with the null that
    // a missed pick yields.
    if (!FsmIsAlive(gameObject.Get()))
        return false;
    return QuarnEngine::Object::SameNativeObject(gameObject.Get(), MousePickObject(layerMask, distance).Get());
}

int32_t FsmActionUtil::LayersToMask(const scripting::Array<scripting::Ref<FsmInteger>>* layers, bool invert)
{
    uint32_t mask = 0;
    // The masking keeps the shift within 0 to 31, as a larger shift would be undefined: layer 33
    // sets bit 1 and layer -1 sets bit 31. Layers 0 and 3 give 9, or -10 once inverted.
    for (const scripting::Ref<FsmInteger>& layer : FsmRequire(layers))
        mask |= 1u << (static_cast<uint32_t>(FsmRequire(layer.Get()).ReadValue()) & 31u);
    if (invert)
        mask = ~mask;
    // Reached by an empty array without invert, or by an inverted array that names all 32 layers.
    // An empty array with invert gives -1, every layer.
    return mask == 0 ? -5 : static_cast<int32_t>(mask);
}

std::string FsmActionUtil::CheckPositive(float value)
{
    // NaN fails the comparison and so gets the message too.
    return value > 0.0f ? std::string() : std::string(kNotPositiveText);
}

std::string FsmActionUtil::CheckEventHasTransition(FsmStateNode* state, const std::string& eventName)
{
    if (state == nullptr)
        return kNoStateText;
    if (eventName.empty())
        return std::string();
    // A null array has no links, and null entries within an array are passed over, so partly
    // filled transition lists can be checked.
    auto takenOn = [&](const scripting::Ref<FsmStateLinkArray>& links) {
        if (!links)
            return false;
        for (int32_t i = 0; i < links->Length(); ++i)
            if ((*links)[i] && (*links)[i]->GetEventName() == eventName)
                return true;
        return false;
    };
    // The machine's global transitions count as well as the state's own, so an event handled by
    // either is accepted. A state without a machine is judged by its own links alone.
    if (FsmInstance* machine = state->GetFsm(); machine != nullptr && takenOn(machine->GetGlobalTransitions()))
        return std::string();
    if (takenOn(state->GetTransitions()))
        return std::string();
    return kNoTransitionText + eventName;
}

std::string FsmActionUtil::CheckObjectPickable(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    return ActionUtilPickCheck(gameObject, kObjectNotPickableText);
}

std::string FsmActionUtil::CheckOwnerPickable(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    return ActionUtilPickCheck(gameObject, kOwnerNotPickableText);
}

std::string FsmActionUtil::CheckPhysicsSetup(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    return ActionUtilPickCheck(gameObject, kNoPhysicsSetupText);
}

std::string FsmActionUtil::CheckPickTarget(const FsmOwnerOrObject* selector)
{
    if (selector == nullptr)
        return std::string();
    // A selector without an object variable yields a null object, for which the checks below
    // return an empty text.
    const scripting::Ref<QuarnEngine::GameObject> held =
        selector->GetObjectVariable() ? selector->GetObjectVariable()->ReadValue() : scripting::Ref<QuarnEngine::GameObject>();
    return selector->SelectsOwner() ? CheckOwnerPickable(held) : CheckObjectPickable(held);
}

void FsmActionUtil::LogAtLevel(FsmInstance* machine, int32_t level, const std::string& text)
{
    if (!FsmDebugLog::GetLoggingEnabled() || level < 0 || level > 2)
        return;
    // The machine is required only past the gate above, so a null machine raises only when logging
    // is on and the level is 0 to 2.
    FsmRequire(machine).GetDebugLog()->AddActionLine(level, text);
}
} // namespace Quarn::StateMachine
