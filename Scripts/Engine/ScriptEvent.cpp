/*
 * Keeps the two kinds of listeners of a script event together and runs them on a raise. Saved
 * listeners come from data and are turned into call records only when the dirty flag is set, while
 * runtime listeners go straight into the same call list. A raise first rebuilds the saved records
 * if needed, then counts itself in the raise depth, then runs the list. The method lookup here
 * serves the saved listeners, by mode, and the typed events, which pass their own parameter types.
 * The parameterless event at the end is the simplest concrete form.
 */
#include "Scripts/Engine/ScriptEvent.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/SerializeField.h"

namespace QuarnEngine
{
// Both lists exist from the start, so listeners can be added before any data is loaded. The dirty
// flag starts true, so the first raise reads the saved group.
ScriptEventBase::ScriptEventBase()
    : m_Calls(scripting::MakeRef<ListenerCallList>()), m_SavedListeners(scripting::MakeRef<SavedListenerGroup>())
{
}

ScriptEventBase::~ScriptEventBase() = default;

std::string ScriptEventBase::ToString() const
{
    const scripting::ScriptClass* eventClass = GetClass();
    return eventClass->GetFullName() + " " + eventClass->GetAssemblyQualifiedName();
}

const std::string& ScriptEventBase::GetTypeName()
{
    // A constructor cannot see the class it is building a base of, so the name is taken on first
    // need from the finished object.
    if (m_TypeName.empty())
        m_TypeName = GetClass()->GetAssemblyQualifiedName();
    return m_TypeName;
}

// Called for its side effect: it fills m_TypeName before the fields are written.
void ScriptEventBase::OnBeforeSerialize() { GetTypeName(); }

void ScriptEventBase::OnAfterDeserialize()
{
    DirtySavedCalls();
    // Overwrites whatever name the data held, whereas GetTypeName fills in only an empty one.
    m_TypeName = GetClass()->GetAssemblyQualifiedName();
}

void ScriptEventBase::AddRuntimeCall(scripting::Ref<ListenerCallBase> call) { m_Calls->AddRuntimeCall(std::move(call)); }

void ScriptEventBase::RemoveRuntimeCalls(const scripting::ScriptObject* target, const void* method) { m_Calls->RemoveRuntimeCalls(target, method); }

void ScriptEventBase::UnsubscribeAll() { m_Calls->ClearRuntime(); }

void ScriptEventBase::Invoke(const scripting::Ref<EventArguments>& arguments)
{
    // A listener may drop the last outside reference to this event. Declared first, this reference
    // is released last, after the depth has been lowered on a still living object.
    scripting::Ref<ScriptEventBase> keepAlive(this);
    // Done before the depth goes up, so a binding failure leaves the count as it was.
    RebuildSavedCallsIfNeeded();
    // Lowers the depth on every way out, exceptions included. The reference binds to m_RaiseDepth
    // itself, as prefix increment yields the variable: a raise inside a raise takes it from 1 to
    // 2, then back to 1 and finally 0.
    struct RaiseDepth
    {
        int32_t& depth;
        ~RaiseDepth() { --depth; }
    } depth{++m_RaiseDepth};
    // A second reference keeps the running list alive even if m_Calls is given another list during
    // the raise.
    scripting::Ref<ListenerCallList> calls = m_Calls;
    calls->Invoke(arguments);
}

void ScriptEventBase::DirtySavedCalls()
{
    // Clearing and marking go together: cleared records without the flag would leave the saved
    // listeners silent, and the flag without clearing would add them twice.
    m_Calls->ClearSaved();
    m_CallsDirty = true;
}

void ScriptEventBase::RebuildSavedCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    // With no group there is nothing to build, and the flag is still cleared below.
    if (m_SavedListeners)
    {
        try
        {
            m_SavedListeners->Initialize(*m_Calls, *this);
        }
        catch (...)
        {
            // A listener that cannot be bound fails every raise until the data changes, and the
            // records built before it are not added again at each try.
            m_Calls->ClearSaved();
            throw;
        }
    }
    // Reached only when the whole group was built, so a failed build is tried again at the next
    // raise.
    m_CallsDirty = false;
}

const scripting::ScriptMethod* ScriptEventBase::FindMatchingMethod(scripting::ScriptObject* target, const std::string& methodName,
                                                                   const std::vector<const scripting::ScriptClass*>& parameterTypes)
{
    if (target == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    constexpr uint32_t kFlags = scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic;
    static_assert(kFlags == 52);
    const scripting::ScriptClass* root = scripting::ClassOf<scripting::Value>();
    // The walk goes from the most derived class upwards and stops before the root, so methods
    // declared on the root class itself cannot be bound.
    for (const scripting::ScriptClass* c = target->GetClass(); c != nullptr && c != root; c = c->GetParent())
    {
        const scripting::ScriptMethod* method = c->GetMethod(methodName, kFlags, parameterTypes);
        if (method == nullptr)
            continue;
        bool agree = true;
        // If int is requested and the candidate takes a non-primitive type, the two disagree; the
        // candidate is passed over and the search goes on in the parent class. The indexing relies
        // on GetMethod giving a method with as many parameters as were requested.
        for (int i = 0; i < method->GetParameterCount() && agree; ++i)
            agree = method->GetParameter(i).type->IsPrimitive() == parameterTypes[static_cast<size_t>(i)]->IsPrimitive();
        if (agree)
            return method;
    }
    return nullptr;
}

const scripting::ScriptMethod* ScriptEventBase::ResolveMethod(const std::string& methodName, scripting::ScriptObject* target,
                                                              SavedListenerMode mode, const scripting::ScriptClass* argumentType)
{
    switch (mode)
    {
        case SavedListenerMode::EventDefined: return FindListenerMethod(methodName, target);
        case SavedListenerMode::Void: return FindMatchingMethod(target, methodName, {});
        case SavedListenerMode::Object:
            // A null argument type falls back to the engine object type, so the lookup always has
            // one real type to match.
            return FindMatchingMethod(target, methodName, {argumentType != nullptr ? argumentType : scripting::ClassOf<Object>()});
        case SavedListenerMode::Int: return FindMatchingMethod(target, methodName, {scripting::ClassOf<int32_t>()});
        case SavedListenerMode::Float: return FindMatchingMethod(target, methodName, {scripting::ClassOf<float>()});
        case SavedListenerMode::String: return FindMatchingMethod(target, methodName, {scripting::ClassOf<std::string>()});
        case SavedListenerMode::Bool: return FindMatchingMethod(target, methodName, {scripting::ClassOf<bool>()});
    }
    return nullptr;
}

const scripting::ScriptMethod* ScriptEventBase::ResolveMethod(const SavedListener& listener)
{
    const scripting::Ref<SavedListenerArgs>& arguments = listener.GetArguments();
    // Needed whatever the mode, because the object argument type is worked out from the record
    // before the mode is looked at.
    if (!arguments)
        throw System::NullReferenceException("The saved listener has no arguments record");
    return ResolveMethod(listener.GetMethodName(), listener.GetTarget().Get(), listener.GetMode(), SavedListener::ObjectArgumentType(*arguments));
}

// ---- ScriptEvent<> ----

ScriptEvent<>::ScriptEvent() : m_EmptyArguments(EventArguments::New(0)) {}

ScriptEvent<>::~ScriptEvent() = default;

void ScriptEvent<>::Subscribe(scripting::Ref<EventCallback<>> callback) { AddRuntimeCall(scripting::MakeRef<ListenerCall<>>(std::move(callback))); }

void ScriptEvent<>::Unsubscribe(const scripting::Ref<EventCallback<>>& callback)
{
    // Target and method key are compared together, so the same method on another object stays
    // subscribed.
    RemoveRuntimeCalls(callback->GetTarget(), ListenerCallBase::MethodKeyOf(*callback));
}

// Nested raises can share this one array: it has no elements that an inner raise could overwrite.
void ScriptEvent<>::Invoke() { ScriptEventBase::Invoke(m_EmptyArguments); }

const scripting::ScriptMethod* ScriptEvent<>::FindListenerMethod(const std::string& methodName, scripting::ScriptObject* target)
{
    return FindMatchingMethod(target, methodName, {});
}

scripting::Ref<ListenerCallBase> ScriptEvent<>::MakeCall(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* method)
{
    return scripting::MakeRef<ListenerCall<>>(std::move(target), method);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ScriptEventBase, "QuarnEngine.dll", "QuarnEngine", "ScriptEventBase")
{
    using Event = QuarnEngine::ScriptEventBase;
    c.Flags(scripting::kClassAbstract | scripting::kClassSerializable);
    c.Implements<QuarnEngine::ISerializationCallbackReceiver>();
    // The call list and the dirty flag are run-time state and stay out of the data; only the saved
    // group and the type name are written.
    c.Field("m_Calls", &Event::m_Calls, scripting::kFieldPrivate | scripting::kFieldNotSerialized);
    // Data that still holds the group under the older field name loads into this field.
    c.Field("m_SavedListeners", &Event::m_SavedListeners, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_PersistentListeners");
    c.Field("m_TypeName", &Event::m_TypeName, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_CallsDirty", &Event::m_CallsDirty, scripting::kFieldPrivate | scripting::kFieldNotSerialized);
    c.Method<&Event::ToString>("ToString");
    c.Method<&Event::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&Event::OnAfterDeserialize>("OnAfterDeserialize");
    c.Method<&Event::UnsubscribeAll>("UnsubscribeAll");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::ScriptEvent<>, "QuarnEngine.dll", "QuarnEngine", "ScriptEvent")
{
    c.Base<QuarnEngine::ScriptEventBase>();
    c.Flags(scripting::kClassSerializable);
    // Scripts get this form without arguments; the base Invoke, which takes an argument array, is
    // not registered.
    c.Method<static_cast<void (QuarnEngine::ScriptEvent<>::*)()>(&QuarnEngine::ScriptEvent<>::Invoke)>("Invoke");
}
