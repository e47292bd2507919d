#pragma once
// What the tween actions share in reading their fields and building the library's argument table.
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Tween/GlidraTweenActions.h"

namespace Quarn::StateMachine::Actions
{
template<class T>
bool IsLive(const scripting::Ref<T>& object)
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object));
}

// A field's value; the fallback when it is absent or None.
inline bool BoolOr(const scripting::Ref<FsmBool>& variable, bool fallback)
{
    return IsGiven(variable.Get()) ? variable->ReadValue() : fallback;
}
inline float FloatOr(const scripting::Ref<FsmFloat>& variable, float fallback)
{
    return IsGiven(variable.Get()) ? variable->ReadValue() : fallback;
}
inline QuarnEngine::Vector3 VectorOr(const scripting::Ref<FsmVector3>& variable)
{
    return IsGiven(variable.Get()) ? variable->ReadValue() : QuarnEngine::Vector3();
}
inline std::string TextOr(const scripting::Ref<FsmString>& variable)
{
    return IsGiven(variable.Get()) ? variable->ReadValue() : std::string();
}
// The object a game-object field holds, when it is given and the object exists.
inline scripting::Ref<QuarnEngine::GameObject> ObjectOf(const scripting::Ref<FsmGameObject>& variable)
{
    if (!IsGiven(variable.Get()))
        return nullptr;
    const scripting::Ref<QuarnEngine::GameObject>& object = variable->ReadValue();
    return IsLive(object) ? object : nullptr;
}

// The argument table, gathered as alternating keys and values and made by the library.
struct GlidraTweenTable
{
    void Put(const char* key, scripting::Value value)
    {
        items.emplace_back(key);
        items.push_back(std::move(value));
    }
    scripting::Ref<GlidraKit::GlidraArgs> Make() const;
    std::vector<scripting::Value> items;
};

// The timing fields of an action; punches and shakes have neither speed nor curve (null).
struct TweenTiming
{
    const scripting::Ref<FsmFloat>& time;
    const scripting::Ref<FsmFloat>& delay;
    const scripting::Ref<FsmFloat>* speed;
    const GlidraKit::GlidraEaseType* easeType;
    GlidraKit::GlidraLoopType loopType;
};
// The entries every tween carries, in their order: duration or speed, delay, curve, loop, the start
// and completion handlers with the action's tween id, and the real-time switch.
void PutTweenBlock(GlidraTweenTable& table, const GlidraTweenAction& action, const TweenTiming& timing);
} // namespace Quarn::StateMachine::Actions
