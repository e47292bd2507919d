/*
 * Binds a synchronizer entry to a state-machine variable and copies values between it and the
 * entry's tree variable. One table maps a kind index to a machine class and a value type, and both
 * steps go through it: Prepare tries the indices in order and leaves the matching one on the
 * entry, and Synchronize reads it back to recover the types. Prepare therefore has to return
 * kReady before Synchronize is called on the same entry. The binding lives in the entry alone; the
 * class itself holds no state.
 */
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanSynchronizerLink.h"

#include <string>
#include <type_traits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanValues.h"
#include "Scripts/BehaviourTree/TypedSharedVariable.h"
#include "Scripts/BehaviourTree/VariableSynchronizer.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::BehaviourTree::Tasks::Plovan
{
namespace
{
namespace Sm = Quarn::StateMachine;

// Empty tag passed by value, so a generic lambda can read both types from its argument's type.
template<class V, class T>
struct LinkKind
{
    using Machine = V;
    using Value = T;
};

// The kinds in index order.
template<class F>
bool LinkForKind(int32_t index, F&& each)
{
    // Each case calls the lambda with another type, so the lambda must compile for every kind and
    // return bool. Entries hold these numbers between Prepare and Synchronize, so both have to use
    // the same order.
    switch (index)
    {
    case 0: return each(LinkKind<Sm::FsmBool, bool>());
    case 1: return each(LinkKind<Sm::FsmColor, QuarnEngine::Color>());
    case 2: return each(LinkKind<Sm::FsmFloat, float>());
    case 3: return each(LinkKind<Sm::FsmGameObject, scripting::Ref<QuarnEngine::GameObject>>());
    case 4: return each(LinkKind<Sm::FsmInteger, int32_t>());
    case 5: return each(LinkKind<Sm::FsmObject, scripting::Ref<QuarnEngine::Object>>());
    case 6: return each(LinkKind<Sm::FsmQuaternion, QuarnEngine::Quaternion>());
    case 7: return each(LinkKind<Sm::FsmRect, QuarnEngine::Rect>());
    case 8: return each(LinkKind<Sm::FsmString, std::string>());
    case 9: return each(LinkKind<Sm::FsmVector2, QuarnEngine::Vector2>());
    case 10: return each(LinkKind<Sm::FsmVector3, QuarnEngine::Vector3>());
    default: return false;
    }
}
// Has to equal the number of cases above: 11 makes Prepare try 0 to 10, and a kind added as case
// 11 would not be matched until this is raised.
constexpr int32_t kLinkKindCount = 11;

// Exactly the kind's machine class: material and texture variables, which derive from the object
// kind, have no tree counterpart.
template<class V>
V* LinkMachineVariable(Sm::FsmVariableBase* variable)
{
    auto* typed = dynamic_cast<V*>(variable);
    if constexpr (std::is_same_v<V, Sm::FsmObject>)
        if (dynamic_cast<Sm::FsmMaterialObject*>(variable) != nullptr || dynamic_cast<Sm::FsmTextureObject*>(variable) != nullptr)
            return nullptr;
    return typed;
}
} // namespace

int32_t PlovanSynchronizerLink::Prepare(const scripting::Ref<VariableSyncEntry>& entry)
{
    if (entry == nullptr)
        throw System::NullReferenceException("");
    // A null target casts to null, so an entry for the global set needs no target.
    auto* component = dynamic_cast<Sm::PlovanFSM*>(entry->Target.Get());
    Sm::FsmVariableSet* globals = Sm::FsmGlobalsAsset::GetVariableSet();
    scripting::Ref<Sm::FsmVariableSet> set;
    // An entry marked global falls back to its target's own set when there is no global set.
    if (entry->TargetIsGlobal && globals != nullptr)
        set = scripting::Ref<Sm::FsmVariableSet>(globals);
    else if (component != nullptr && QuarnEngine::Object::OperatorBool(entry->Target))
        set = component->GetVariableSet();
    if (set == nullptr)
        return kNoVariable;
    scripting::Ref<Sm::FsmVariableBase> variable = set->LookupAnyVariable(entry->TargetName);
    if (variable == nullptr)
        return kNoVariable;
    SharedVariable* shared = entry->Variable.Get();
    for (int32_t index = 0; index < kLinkKindCount; ++index)
    {
        // Both sides must fit the same kind. An FsmFloat paired with an int32_t tree variable
        // fails at index 2 on the tree side and at 4 on the machine side, so the result is
        // kNoMatchingKind; so does a null tree variable at every index.
        const bool matched = LinkForKind(index, [&](auto kind) {
            using Kind = decltype(kind);
            return LinkMachineVariable<typename Kind::Machine>(variable.Get()) != nullptr &&
                   dynamic_cast<TypedSharedVariable<typename Kind::Value>*>(shared) != nullptr;
        });
        if (matched)
        {
            // Written only on a match, so a failed Prepare leaves earlier bridge values as they
            // were.
            entry->BridgeValue = scripting::Box(index);
            entry->BridgeVariable = scripting::Value(variable);
            return kReady;
        }
    }
    return kNoMatchingKind;
}

void PlovanSynchronizerLink::Synchronize(const scripting::Ref<VariableSyncEntry>& entry)
{
    if (entry == nullptr)
        throw System::NullReferenceException("");
    const int32_t index = scripting::Unbox<int32_t>(entry->BridgeValue);
    LinkForKind(index, [&](auto kind) {
        using Kind = decltype(kind);
        using V = typename Kind::Machine;
        using T = typename Kind::Value;
        // BridgeVariable is an untyped value, so its class is checked again on each call.
        auto* variable = LinkMachineVariable<V>(dynamic_cast<Sm::FsmVariableBase*>(entry->BridgeVariable.GetObject()));
        if (variable == nullptr)
            scripting::detail::ThrowInvalidCast(entry->BridgeVariable, scripting::ClassOf<V>());
        if (entry->Variable == nullptr)
            throw System::NullReferenceException("");
        // True copies from machine to tree. The conversion to T makes the boxed type exactly the
        // kind's value type, whatever ReadValue returns.
        if (entry->IntoVariable)
            entry->Variable->SetValue(scripting::Box(T(variable->ReadValue())));
        else
            variable->WriteValue(MachineValueOf<T>(entry->Variable->GetValue()));
        return true;
    });
}
} // namespace Quarn::BehaviourTree::Tasks::Plovan

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::Tasks::Plovan::PlovanSynchronizerLink, Quarn::BehaviourTree::Tasks::Plovan::kPlovanTasks.assembly,
                      Quarn::BehaviourTree::Tasks::Plovan::kPlovanTasks.nameSpace, "PlovanSynchronizerLink")
{
    using Quarn::BehaviourTree::Tasks::Plovan::PlovanSynchronizerLink;
    c.Method<&PlovanSynchronizerLink::Prepare>("Prepare");
    c.Method<&PlovanSynchronizerLink::Synchronize>("Synchronize");
}
