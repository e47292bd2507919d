/*
 * Copies values between tree variables and a second side: another tree variable, a property of an
 * object, an Animator parameter or a bridge class. Start turns the names in the entries into
 * references, bound accessors or a parameter hash, and drops entries that report a reason for
 * failing. Tick then works from those resolved members and looks up no names itself. The update
 * mode decides who calls Tick: the frame update, an interval coroutine or outside code. Resolution
 * has to come before the first tick, because an entry without its resolved members raises an error
 * there.
 */
#include "Scripts/BehaviourTree/VariableSynchronizer.h"

#include <string_view>
#include <utility>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/TypedSharedVariable.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/YieldInstruction.h"

namespace Quarn::BehaviourTree
{
namespace
{
constexpr int32_t kSynchronizerErrorLevel = 2;

scripting::Ref<SharedVariable> SynchronizerGlobalVariable(const std::string& name)
{
    scripting::Ref<GlobalVariableAsset> globals = GlobalVariableAsset::Instance();
    // The engine's own object test is used instead of a plain null check. When it fails the result
    // is null, which ResolveEntry reports just like an unknown name.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(globals.Get())))
        return nullptr;
    return globals->FindVariable(name);
}

// The value type's name, from the typed variable class the variable derives from (registered as
// "TypedSharedVariable`1[<type>]"); the variable's own class name when there is none.
std::string SynchronizerValueTypeName(const SharedVariable& variable)
{
    static constexpr std::string_view kPrefix = "TypedSharedVariable`1[";
    for (const scripting::ScriptClass* cls = variable.GetClass(); cls != nullptr; cls = cls->GetParent())
    {
        const std::string& name = cls->GetName();
        // The prefix is 22 characters long, so a class named "TypedSharedVariable`1[X.Y]" (26
        // characters) gives substr(22, 3), which is "X.Y".
        if (name.size() > kPrefix.size() && name.compare(0, kPrefix.size(), kPrefix) == 0 && name.back() == ']')
            return name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1);
    }
    return variable.GetClass() != nullptr ? variable.GetClass()->GetFullName() : std::string();
}

// Exactly a value of the type T, as the Animator's setters take it.
template<class T>
T SynchronizerExact(const scripting::Value& value)
{
    if (value.IsNull())
        throw System::NullReferenceException("");
    // No conversion takes place: a boxed int32_t offered for a float parameter raises the cast
    // error even though C++ itself would convert it.
    if (value.GetClass() != scripting::ClassOf<T>())
        scripting::detail::ThrowInvalidCast(value, scripting::ClassOf<T>());
    return scripting::Unbox<T>(value);
}

// What an entry that was never resolved (added after start) lacks: a null-reference error, which
// ends the tick like any other error.
template<class T>
T& SynchronizerResolved(T* resolved)
{
    if (resolved == nullptr)
        throw System::NullReferenceException("");
    return *resolved;
}

// A link's public static operation of the name taking the entry; null when it has none.
const scripting::ScriptMethod* SynchronizerLinkOperation(const scripting::ScriptClass& link, const char* name)
{
    const scripting::ScriptMethod* operation = link.FindMethod(name, 1);
    return operation != nullptr && operation->IsStatic() && operation->IsPublic() ? operation : nullptr;
}

// The counterpart of SynchronizerResolved for bound functions. Calling an empty std::function
// would throw std::bad_function_call; this raises the same null-reference error as other
// unresolved members.
template<class F>
const F& SynchronizerBound(const F& function)
{
    if (!function)
        throw System::NullReferenceException("");
    return function;
}
} // namespace

VariableSyncEntry::VariableSyncEntry() = default;

// Fills the stored fields alone. The resolved members stay empty until ResolveEntry has run on the
// entry.
VariableSyncEntry::VariableSyncEntry(int32_t kind, bool intoVariable, scripting::Ref<TreeOwnerBehavior> owner, std::string variableName,
                                     bool variableIsGlobal, scripting::Ref<QuarnEngine::Object> target, std::string targetName, bool targetIsGlobal)
{
    Kind = kind;
    IntoVariable = intoVariable;
    Owner = std::move(owner);
    VariableName = std::move(variableName);
    VariableIsGlobal = variableIsGlobal;
    Target = std::move(target);
    TargetName = std::move(targetName);
    TargetIsGlobal = targetIsGlobal;
}

VariableSyncEntry::~VariableSyncEntry() = default;

VariableSynchronizer::VariableSynchronizer() = default;
VariableSynchronizer::~VariableSynchronizer() = default;

void VariableSynchronizer::SetUpdateMode(int32_t mode)
{
    UpdateMode = mode;
    ApplyUpdateMode();
}

void VariableSynchronizer::SetUpdateInterval(float seconds)
{
    // Going through ApplyUpdateMode makes a new interval count at once: a running loop is stopped
    // and started again with a new wait object.
    UpdateInterval = seconds;
    ApplyUpdateMode();
}

void VariableSynchronizer::SetEntries(scripting::Ref<VariableSyncEntryList> entries)
{
    Entries = std::move(entries);
    set_enabled(true);
}

void VariableSynchronizer::ApplyUpdateMode()
{
    // Stopping comes first, whatever the new mode, so that repeated calls do not leave two loops
    // ticking side by side and a switch away from Interval ends the old loop.
    StopCoroutine(TreeStoredNames::kIntervalRoutineName);
    // The enum is qualified because the field UpdateMode hides its name inside the class.
    if (UpdateMode == static_cast<int32_t>(BehaviourTree::UpdateMode::Interval))
    {
        // Outside play no loop is started, yet the component is still disabled below, so the
        // stored state is the same in both cases.
        if (QuarnEngine::Application::get_isPlaying())
        {
            // The wait has to exist before the routine starts, since the loop yields this member
            // after its first tick. The same object serves each round until the mode is applied
            // again.
            m_Wait = scripting::MakeRef<QuarnEngine::WaitForSeconds>(UpdateInterval);
            StartCoroutine(TreeStoredNames::kIntervalRoutineName);
        }
        // Disabled so that "Update" does not tick as well.
        set_enabled(false);
        return;
    }
    // EveryFrame enables the component. Manual, like any value outside the enum, disables it,
    // which leaves ticking to whoever calls Tick.
    set_enabled(UpdateMode == static_cast<int32_t>(BehaviourTree::UpdateMode::EveryFrame));
}

void VariableSynchronizer::Start()
{
    // ResolveEntries also applies the update mode at its end, so ticking by frame or interval is
    // set up after the entries are ready.
    ResolveEntries();
}

void VariableSynchronizer::Update()
{
    // An error passes out of this call, unlike in IntervalLoop; the next frame begins again with
    // the first entry.
    Tick();
}

// Ticks before it waits, so the first copy does not have to sit through an interval. The loop has
// no end of its own and runs until ApplyUpdateMode stops it by name.
scripting::Ref<scripting::IEnumerator> VariableSynchronizer::IntervalLoop()
{
    for (;;)
    {
        // A failing tick is reported here: escaping, it would end the coroutine and with it every
        // later tick, where each frame's update tries again.
        try
        {
            Tick();
        }
        catch (...)
        {
            LogScriptException(std::current_exception(), GetObjectId());
        }
        // The yield stands after the handler because C++ does not allow co_yield inside one. A
        // tick that failed therefore waits just as long as one that succeeded.
        co_yield m_Wait;
    }
}

// Finds the tree variable first, as the other steps build on it, then prepares the second side
// according to Kind. The two ways of failing differ: a returned text makes ResolveEntries drop
// this entry and go on, while an exception ends the resolution of the whole list.
std::string VariableSynchronizer::ResolveEntry(VariableSyncEntry& entry)
{
    // An owner is needed for a tree's own variable; a global one is found without it.
    if (!entry.VariableIsGlobal && entry.Owner == nullptr)
        throw System::NullReferenceException("");
    entry.Variable = entry.VariableIsGlobal ? SynchronizerGlobalVariable(entry.VariableName) : entry.Owner->FindVariable(entry.VariableName);
    if (entry.Variable == nullptr)
        return kVariableNotFound;
    switch (entry.Kind)
    {
    case static_cast<int32_t>(SyncKind::TreeVariable):
    {
        auto* owner = dynamic_cast<TreeOwnerBehavior*>(entry.Target.Get());
        // The target must be a live tree owner even when TargetIsGlobal sends the lookup below to
        // the globals. A null Target also ends here, since dynamic_cast of null gives null.
        if (owner == nullptr || !QuarnEngine::Object::OperatorBool(entry.Target))
            return kTargetNotTreeOwner;
        entry.TargetVariable = entry.TargetIsGlobal ? SynchronizerGlobalVariable(entry.TargetName) : owner->FindVariable(entry.TargetName);
        if (entry.TargetVariable == nullptr)
            return kTargetVariableNotFound;
        return {};
    }
    case static_cast<int32_t>(SyncKind::Property):
    {
        if (entry.Target == nullptr)
            throw System::NullReferenceException("");
        const scripting::ScriptClass* cls = entry.Target->GetClass();
        // Static and non-public properties are not matched and are reported like a misspelled
        // name.
        const scripting::ScriptProperty* property = cls != nullptr ? cls->GetProperty(entry.TargetName, scripting::kBindingPublic | scripting::kBindingInstance) : nullptr;
        if (property == nullptr)
            return std::string(kPropertyNotFoundBefore) + entry.TargetName + kPropertyNotFoundAfter;
        const scripting::Ref<scripting::ScriptObject> target(entry.Target.Get());
        // Just the accessor for the entry's direction is bound. Flipping IntoVariable after
        // resolution would make Tick find an empty function and raise the null-reference error.
        if (entry.IntoVariable)
        {
            const scripting::ScriptMethod* getter = property->GetGetter();
            // A public property can still have a non-public accessor, so the accessor's own
            // visibility is checked as well.
            if (getter == nullptr || !getter->IsPublic())
                return kPropertyNotReadable;
            entry.GetterFunction = CreateGetter(target, getter);
        }
        else
        {
            const scripting::ScriptMethod* setter = property->GetSetter();
            if (setter == nullptr || !setter->IsPublic())
                return kPropertyNotWritable;
            entry.SetterFunction = CreateSetter(target, setter);
        }
        return {};
    }
    case static_cast<int32_t>(SyncKind::AnimatorParameter):
    {
        entry.Animator = scripting::Ref<QuarnEngine::Animator>(dynamic_cast<QuarnEngine::Animator*>(entry.Target.Get()));
        if (!QuarnEngine::Object::OperatorBool(entry.Animator))
            return kTargetNotAnimator;
        // The hash is computed once here, so a tick hands the Animator a number instead of the
        // name.
        entry.ParameterHash = QuarnEngine::Animator::StringToHash(entry.TargetName);
        // The tree variable's type picks the kind; the Animator is not asked what type its
        // parameter has. The casts also accept classes derived from the typed variables. A text
        // variable, for example, matches none of the three and is refused with its value type in
        // the message.
        if (dynamic_cast<TypedSharedVariable<bool>*>(entry.Variable.Get()) != nullptr)
            entry.ParameterKind = static_cast<int32_t>(AnimatorParameterKind::Bool);
        else if (dynamic_cast<TypedSharedVariable<float>*>(entry.Variable.Get()) != nullptr)
            entry.ParameterKind = static_cast<int32_t>(AnimatorParameterKind::Float);
        else if (dynamic_cast<TypedSharedVariable<int32_t>*>(entry.Variable.Get()) != nullptr)
            entry.ParameterKind = static_cast<int32_t>(AnimatorParameterKind::Int);
        else
            return kParameterTypeUnsupported + SynchronizerValueTypeName(*entry.Variable);
        return {};
    }
    case static_cast<int32_t>(SyncKind::BridgeA):
    case static_cast<int32_t>(SyncKind::BridgeB):
    {
        const bool first = entry.Kind == static_cast<int32_t>(SyncKind::BridgeA);
        // A fixed name of the program's own classes, never one from data.
        const scripting::ScriptClass* bridge = scripting::ScriptRegistry::Get().FindClass(first ? kBridgeAClassName : kBridgeBClassName);
        if (bridge == nullptr)
            return first ? kBridgeANotFound : kBridgeBNotFound;
        // Without a start or a synchronize operation the entry stays, unreported and with no tick
        // function: every tick then ends at it with the null-reference error.
        const scripting::ScriptMethod* start = SynchronizerLinkOperation(*bridge, kBridgeStartMethod);
        if (start == nullptr)
            return {};
        // The bridge receives the entry itself, with Variable already set, so it can keep its own
        // state in the entry's bridge members.
        const scripting::Value answer = start->Invoke(nullptr, {scripting::Value(scripting::Ref<VariableSyncEntry>(&entry))});
        if (answer.IsNull())
            throw System::NullReferenceException("");
        const int32_t result = scripting::Unbox<int32_t>(answer);
        // The answers 1 and 2 become a reason and drop the entry; any other number goes on to
        // binding the tick operation.
        if (result == 1)
            return first ? kBridgeAVariableNotFound : kBridgeBVariableNotFound;
        if (result == 2)
            return first ? kBridgeATypeMismatch : kBridgeBTypeMismatch;
        if (const scripting::ScriptMethod* tick = SynchronizerLinkOperation(*bridge, kBridgeTickMethod))
            entry.BridgeTick = [tick](VariableSyncEntry* each) { tick->Invoke(nullptr, {scripting::Value(scripting::Ref<VariableSyncEntry>(each))}); };
        return {};
    }
    // An unknown Kind counts as resolved and stays in the list; Tick passes over it in its own
    // default case.
    default:
        return {};
    }
}

// Resolves the list in place, then sets the component's state to match what is left. An exception
// on the way leaves the entries before that index unresolved and the update mode not applied.
void VariableSynchronizer::ResolveEntries()
{
    if (Entries == nullptr)
        throw System::NullReferenceException("");
    // Going backwards keeps the indices right while entries are removed. With three entries,
    // dropping index 1 moves the old index 2 into its place, which was already handled, and the
    // loop goes on with index 0.
    for (int32_t i = Entries->Count() - 1; i >= 0; --i)
    {
        scripting::Ref<VariableSyncEntry> entry = (*Entries)[i];
        if (entry == nullptr)
            throw System::NullReferenceException("");
        const std::string error = ResolveEntry(*entry);
        if (error.empty())
            continue;
        // For a variable named "health" and a missing property "speed" the text is "Unable to
        // synchronize health: the property speed could not be found."
        QuarnEngine::Debug::Internal_Log(kSynchronizerErrorLevel, kErrorPrefix + entry->VariableName + kErrorSeparator + error, this);
        Entries->RemoveAt(i);
    }
    // With nothing left to copy the component is switched off in any mode, and no interval loop is
    // started.
    if (Entries->Count() == 0)
        set_enabled(false);
    else
        ApplyUpdateMode();
}

void VariableSynchronizer::Tick()
{
    // The list and its count are read again each round, because setting a variable can notify code
    // that replaces or shortens the list.
    for (int32_t i = 0; Entries != nullptr && i < Entries->Count(); ++i)
    {
        // The local reference keeps the entry alive for the whole copy even if such code takes it
        // out of the list.
        const scripting::Ref<VariableSyncEntry> entry = (*Entries)[i];
        VariableSyncEntry& each = SynchronizerResolved(entry.Get());
        switch (each.Kind)
        {
        case static_cast<int32_t>(SyncKind::TreeVariable):
            // IntoVariable copies from the target to the tree variable, otherwise the copy runs
            // the other way. Both sides must be resolved, or the entry raises the null-reference
            // error.
            if (each.IntoVariable)
                SynchronizerResolved(each.Variable.Get()).SetValue(SynchronizerResolved(each.TargetVariable.Get()).GetValue());
            else
                SynchronizerResolved(each.TargetVariable.Get()).SetValue(SynchronizerResolved(each.Variable.Get()).GetValue());
            break;
        case static_cast<int32_t>(SyncKind::Property):
            // The bound getter's result goes to the variable as a boxed value; in the other
            // direction the setter checks the type before calling the property.
            if (each.IntoVariable)
                SynchronizerResolved(each.Variable.Get()).SetValue(SynchronizerBound(each.GetterFunction)());
            else
                SynchronizerBound(each.SetterFunction)(SynchronizerResolved(each.Variable.Get()).GetValue());
            break;
        case static_cast<int32_t>(SyncKind::AnimatorParameter):
        {
            QuarnEngine::Animator& animator = SynchronizerResolved(each.Animator.Get());
            SharedVariable& variable = SynchronizerResolved(each.Variable.Get());
            if (each.IntoVariable)
            {
                // The kind was fixed from the variable's type at resolution, so the value boxed
                // here has the type the variable stores.
                switch (each.ParameterKind)
                {
                case static_cast<int32_t>(AnimatorParameterKind::Bool):
                    variable.SetValue(scripting::Box(animator.GetBool(each.ParameterHash)));
                    break;
                case static_cast<int32_t>(AnimatorParameterKind::Float):
                    variable.SetValue(scripting::Box(animator.GetFloat(each.ParameterHash)));
                    break;
                case static_cast<int32_t>(AnimatorParameterKind::Int):
                    variable.SetValue(scripting::Box(animator.GetInteger(each.ParameterHash)));
                    break;
                default:
                    break;
                }
                // Leaves the outer switch over Kind, so the writing half below is skipped when the
                // entry reads from the Animator.
                break;
            }
            const scripting::Value value = variable.GetValue();
            switch (each.ParameterKind)
            {
            case static_cast<int32_t>(AnimatorParameterKind::Bool):
                // The value is checked before the Animator is called, so a null or a value of
                // another type leaves the parameter unchanged.
                animator.SetBool(each.ParameterHash, SynchronizerExact<bool>(value));
                break;
            case static_cast<int32_t>(AnimatorParameterKind::Float):
                animator.SetFloat(each.ParameterHash, SynchronizerExact<float>(value));
                break;
            case static_cast<int32_t>(AnimatorParameterKind::Int):
                animator.SetInteger(each.ParameterHash, SynchronizerExact<int32_t>(value));
                break;
            default:
                break;
            }
            break;
        }
        case static_cast<int32_t>(SyncKind::BridgeA):
        case static_cast<int32_t>(SyncKind::BridgeB):
            // The bridge operation decides the direction itself; it gets the entry and with it
            // IntoVariable.
            SynchronizerBound(each.BridgeTick)(&each);
            break;
        default:
            break;
        }
    }
}

VariableSyncEntry::Getter VariableSynchronizer::CreateGetter(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* getter)
{
    // The closure holds the target reference, so it does not depend on the entry's Target field
    // after binding. The getter's result is returned without a type check.
    return [target = std::move(target), getter]() { return getter->Invoke(target.Get(), {}); };
}

VariableSyncEntry::Setter VariableSynchronizer::CreateSetter(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* setter)
{
    // The expected type is looked up once at binding. An accessor that does not take exactly one
    // parameter gives null here, and the checks below are then skipped.
    const scripting::ScriptClass* type = setter->GetParameterCount() == 1 ? setter->GetParameter(0).type : nullptr;
    return [target = std::move(target), setter, type](const scripting::Value& value) {
        if (type != nullptr)
        {
            // A value type needs the very same class: a boxed int32_t is refused by a float
            // property. For a reference type null passes, and so does an object of a derived
            // class.
            if (type->IsValueType())
            {
                if (value.IsNull())
                    throw System::NullReferenceException("");
                if (value.GetClass() != type)
                    scripting::detail::ThrowInvalidCast(value, type);
            }
            else if (!value.IsNull() && !type->IsAssignableFrom(value.GetClass()))
                scripting::detail::ThrowInvalidCast(value, type);
        }
        // Invoke takes a pointer to its arguments, so it is given a local copy instead of the
        // caller's const value.
        scripting::Value argument = value;
        setter->Invoke(target.Get(), &argument, 1);
    };
}
} // namespace Quarn::BehaviourTree

// Entries store their kind as a plain int32_t, so the numbers behind these names are part of saved
// data and must keep their meaning.
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::SyncKind, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "SyncKind")
{
    using Quarn::BehaviourTree::SyncKind;
    c.Item("TreeVariable", SyncKind::TreeVariable);
    c.Item("Property", SyncKind::Property);
    c.Item("AnimatorParameter", SyncKind::AnimatorParameter);
    c.Item("BridgeA", SyncKind::BridgeA);
    c.Item("BridgeB", SyncKind::BridgeB);
}

// The synchronizer's UpdateMode field is likewise saved as a number, which ties stored components
// to these enumerator values.
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::UpdateMode, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "UpdateMode")
{
    using Quarn::BehaviourTree::UpdateMode;
    c.Item("EveryFrame", UpdateMode::EveryFrame);
    c.Item("Interval", UpdateMode::Interval);
    c.Item("Manual", UpdateMode::Manual);
}

// Unlike the two enums above, this one is not behind a stored field: ResolveEntry works the kind
// out again from the variable.
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::AnimatorParameterKind, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "AnimatorParameterKind")
{
    using Quarn::BehaviourTree::AnimatorParameterKind;
    c.Item("Bool", AnimatorParameterKind::Bool);
    c.Item("Float", AnimatorParameterKind::Float);
    c.Item("Int", AnimatorParameterKind::Int);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::VariableSyncEntry, TreeStoredNames::kRuntimeLibrary, "VariableSyncEntry",
                               VARIABLE_SYNC_ENTRY_FIELDS)
{
    // Entries are saved as part of the synchronizer's serialized list, so their class carries the
    // serializable flag.
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::VariableSynchronizer, TreeStoredNames::kRuntimeLibrary, "VariableSynchronizer",
                               VARIABLE_SYNCHRONIZER_FIELDS)
{
    using Quarn::BehaviourTree::VariableSynchronizer;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Skellan/Variable Synchronizer");
    // The methods are registered by name; renaming the C++ function alone does not change the name
    // the runtime sees.
    c.Method<&VariableSynchronizer::Start>("Start");
    c.Method<&VariableSynchronizer::Update>("Update");
    c.Method<&VariableSynchronizer::Tick>("Tick");
    c.Method<&VariableSynchronizer::ApplyUpdateMode>("ApplyUpdateMode");
    // The name must be the same constant that ApplyUpdateMode passes to StartCoroutine and
    // StopCoroutine, as the routine is started and stopped by name.
    c.Method<&VariableSynchronizer::IntervalLoop>(TreeStoredNames::kIntervalRoutineName, scripting::kMethodPrivate);
}
