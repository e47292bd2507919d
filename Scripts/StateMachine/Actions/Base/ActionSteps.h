#pragma once
#include <string>
#include <type_traits>
#include <utility>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariableBase.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
class FsmDelayedEvent;
class FsmNamedEvent;
class FsmOwnerOrObject;
}

// What the standard actions share in how they find their target and schedule their work.
namespace Quarn::StateMachine::Actions
{
// The object the selector names for the action's machine: the owner for mode 0, else the object its
// variable holds. An absent selector, or an action not yet in a machine, gives none.
scripting::Ref<QuarnEngine::GameObject> ResolveTarget(const FsmAction& action, const FsmOwnerOrObject* selector);

// Once or every frame: Enter works once and finishes unless everyFrame; Tick repeats the work.
template<class Work>
void EnterOnceOrEveryFrame(FsmAction& action, bool everyFrame, Work&& work)
{
    work();
    if (!everyFrame)
        action.MarkFinished();
}

// Actions with both everyFrame and lateUpdate. Enter works (and finishes) only when neither is set;
// otherwise the first work happens in the first frame or late step after entering. Tick works
// unless lateUpdate; LateTick works when lateUpdate and then finishes unless everyFrame.
template<class Work>
void EnterWithLateOption(FsmAction& action, bool everyFrame, bool lateUpdate, Work&& work)
{
    if (everyFrame || lateUpdate)
        return;
    work();
    action.MarkFinished();
}
template<class Work>
void TickWithLateOption(bool lateUpdate, Work&& work)
{
    if (!lateUpdate)
        work();
}
template<class Work>
void LateTickWithLateOption(FsmAction& action, bool everyFrame, bool lateUpdate, Work&& work)
{
    if (!lateUpdate)
        return;
    work();
    if (!everyFrame)
        action.MarkFinished();
}

// A parameter's value, or the fallback when state data left the parameter out.
template<class V, class D>
auto ValueOr(const scripting::Ref<V>& variable, D&& fallback) -> std::decay_t<decltype(variable->ReadValue())>
{
    if (!variable)
        return std::forward<D>(fallback);
    return variable->ReadValue();
}

// The resetOnExit parameter of the actions that put back on leaving what they changed: off when
// state data left it out.
inline bool ResetsOnExit(const scripting::Ref<FsmBool>& resetOnExit)
{
    return ValueOr(resetOnExit, false);
}
// The text a string parameter holds; the empty text when state data left the parameter out.
inline std::string TextOf(const scripting::Ref<FsmString>& text)
{
    return text ? text->ReadValue() : std::string();
}
// A parameter that is present and not switched to a variable with none chosen.
inline bool IsGiven(const FsmVariableBase* variable)
{
    return variable != nullptr && !variable->IsUnset();
}
// A new parameter switched to a variable with none chosen: None.
template<class V>
scripting::Ref<V> NoneOf()
{
    scripting::Ref<V> variable = scripting::MakeRef<V>();
    variable->SetUseVariable(true);
    return variable;
}
// Writes an output unless it is absent or None.
template<class V, class T>
void Store(const scripting::Ref<V>& variable, T&& value)
{
    if (IsGiven(variable.Get()))
        variable->WriteValue(std::forward<T>(value));
}
// A value, and a vector axis by axis, replaced by the float parameter's value when that is present and
// not None.
float Overridden(const scripting::Ref<FsmFloat>& component, float current);
QuarnEngine::Vector3 OverriddenVector(QuarnEngine::Vector3 v, const scripting::Ref<FsmFloat>& x, const scripting::Ref<FsmFloat>& y,
                                      const scripting::Ref<FsmFloat>& z);
// Writes the vector and its three axes to those outputs that are present and not None.
void StoreComponents(const QuarnEngine::Vector3& v, const scripting::Ref<FsmVector3>& vector, const scripting::Ref<FsmFloat>& x,
                     const scripting::Ref<FsmFloat>& y, const scripting::Ref<FsmFloat>& z);

// A list of layer numbers, as the layer-mask parameters hold it; a new one is empty.
using FsmLayerArray = scripting::Array<scripting::Ref<FsmInteger>>;
scripting::Ref<FsmLayerArray> NoLayers();

// Raises the event in the action's machine; an absent or nameless event raises nothing.
void RaiseInMachine(FsmAction& action, FsmNamedEvent* event);

// Whether the engine object is there and not destroyed.
inline bool IsLiveObject(const scripting::Ref<QuarnEngine::Object>& object)
{
    return QuarnEngine::Object::OperatorBool(object);
}
// Keeps the component of the object the selector names (none when the object has none); a selector
// that names no live object keeps the component found before. True when this lookup found one.
template<class Component>
bool CacheComponentOf(const FsmAction& action, const FsmOwnerOrObject* selector, scripting::Ref<Component>& component)
{
    const scripting::Ref<QuarnEngine::GameObject> resolved = ResolveTarget(action, selector);
    if (!IsLiveObject(resolved))
        return false;
    component = resolved->template GetComponent<Component>();
    return IsLiveObject(component);
}
// A new selector of a given object whose variable is None: an optional target left empty.
scripting::Ref<FsmOwnerOrObject> GivenObjectNone();
// The game object a game-object parameter holds; none for an absent parameter.
scripting::Ref<QuarnEngine::GameObject> GameObjectIn(const FsmGameObject* variable);

// Delays below this many seconds raise at once; the comparison is in single precision, so the
// threshold itself is a delay.
inline constexpr float kSmallestDelay = 0.001f;
inline bool RaisesAtOnce(float delay)
{
    return delay < kSmallestDelay;
}
// Raises the event in the action's machine and finishes the action when the delay raises at once
// (giving none); else queues the event for the delay and gives the queued event (none for no event).
scripting::Ref<FsmDelayedEvent> RaiseAtOnceOrQueue(FsmAction& action, const scripting::Ref<FsmNamedEvent>& event, float delay);
} // namespace Quarn::StateMachine::Actions
