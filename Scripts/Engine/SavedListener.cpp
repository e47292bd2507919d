/*
 * Turns listeners stored with an event into calls that can be run. A SavedListenerGroup walks its
 * entries, skips the unusable ones and asks each remaining SavedListener for a runtime call, which
 * it adds to the event's call list. The listener lets the event resolve its method, then picks a
 * call type by its mode, taking a fixed argument from its SavedListenerArgs where the mode needs
 * one. Object arguments also have a stored type name, which is looked up to check the object. The
 * registrations at the end expose the types and their serialized fields.
 */
#include "Scripts/Engine/SavedListener.h"

// libstdc++'s regex compiler trips GCC's uninitialised-use analysis at -O1 with the sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <string_view>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/ListenerCall.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/SerializeField.h"

namespace QuarnEngine
{
namespace
{
// Starts with a comma so that it can be appended to a bare type name, giving an assembly-qualified
// one.
const char* const kSavedListenerEngineAssemblySuffix = ", QuarnEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Being noreturn, it lets both callers dereference m_Arguments right after their null test.
[[noreturn]] void ThrowMissingSavedArguments()
{
    throw System::NullReferenceException("The saved listener has no arguments record");
}

// True when the type name names an assembly: a comma outside the brackets of generic arguments.
bool TypeNameNamesAssembly(std::string_view typeName)
{
    // Counts open brackets. In "Game.Box[[Game.Item, Game]]" the comma sits at depth 2 and is
    // ignored, so the result is false; in "Game.Item, Game" it sits at depth 0 and the result is
    // true.
    int depth = 0;
    for (char c : typeName)
    {
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        else if (c == ',' && depth == 0)
            return true;
    }
    return false;
}
} // namespace

void SavedListenerArgs::TidyTypeName()
{
    if (m_ObjectArgumentTypeName.empty())
        return;
    // The version, culture and public-key parts of an assembly-qualified name; what is left (the
    // type and its assembly's name) is what the type lookup needs.
    static const std::regex s_Patterns[] = {
        std::regex(R"(,\s*Version=[^,\]]*)"),
        std::regex(R"(,\s*Culture=[^,\]]*)"),
        std::regex(R"(,\s*PublicKeyToken=[^,\]]*)"),
    };
    // Works on a copy, so the stored name stays whole if a replacement throws.
    std::string tidied = m_ObjectArgumentTypeName;
    // regex_replace removes every match, so the parts nested inside generic arguments go too.
    for (const std::regex& pattern : s_Patterns)
        tidied = std::regex_replace(tidied, pattern, "");
    m_ObjectArgumentTypeName = std::move(tidied);
}

// Both constructors create the arguments record. It is also a serialized field, so code that reads
// it still tests for null.
SavedListener::SavedListener() : m_Arguments(scripting::MakeRef<SavedListenerArgs>()) {}

SavedListener::SavedListener(scripting::Ref<Object> target, std::string methodName, SavedListenerMode mode)
    : m_Target(std::move(target)), m_MethodName(std::move(methodName)), m_Mode(mode), m_Arguments(scripting::MakeRef<SavedListenerArgs>())
{
}

// Tests the target through Object's own comparison, not the bare reference. A true result does not
// promise that the method exists; that is settled in MakeRuntimeCall.
bool SavedListener::IsValid() const
{
    return Object::OperatorNotEqual(m_Target, nullptr) && !m_MethodName.empty();
}

// Finds the class an object argument must belong to, falling back to the engine's Object when the
// name is empty or unknown. With that fallback, the check in MakeObjectArgCall is at its widest.
const scripting::ScriptClass* SavedListener::ObjectArgumentType(const SavedListenerArgs& arguments)
{
    const scripting::ScriptClass* engineObject = scripting::ClassOf<Object>();
    const std::string& name = arguments.GetObjectArgumentTypeName();
    if (name.empty())
        return engineObject;
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    const scripting::ScriptClass* found = nullptr;
    // A name without an assembly is tried as an engine type first. "Game.Item" is looked up with
    // the suffix and then as it stands; "Game.Item, Game" goes straight to the second lookup.
    if (!TypeNameNamesAssembly(name))
        found = registry.FindType(name + kSavedListenerEngineAssemblySuffix);
    if (found == nullptr)
        found = registry.FindType(name);
    return found != nullptr ? found : engineObject;
}

// Returns null when there is nothing to call: no event, state Never, an unresolved method, or a
// mode outside the enum. Callers have to test the result.
scripting::Ref<ListenerCallBase> SavedListener::MakeRuntimeCall(ScriptEventBase* event) const
{
    // Only Never is filtered out; Always and PlayOnly are treated alike here.
    if (event == nullptr || m_CallState == SavedListenerState::Never)
        return nullptr;
    const scripting::ScriptMethod* method = event->ResolveMethod(*this);
    if (method == nullptr)
        return nullptr;
    scripting::Ref<scripting::ScriptObject> target(m_Target.Get());
    // These modes are handled before the null test below, so EventDefined and Void work without an
    // arguments record. Object makes its own test.
    switch (m_Mode)
    {
        case SavedListenerMode::EventDefined: return event->MakeCall(target, method);
        case SavedListenerMode::Void: return scripting::MakeRef<ListenerCall<>>(target, method);
        case SavedListenerMode::Object: return MakeObjectArgCall(method);
        default: break;
    }
    // Reached by the four plain value modes and by an unknown mode, which therefore throws if the
    // record is null and returns null otherwise.
    if (!m_Arguments)
        ThrowMissingSavedArguments();
    const SavedListenerArgs& arguments = *m_Arguments;
    switch (m_Mode)
    {
        // The class given here must match the type of the wrapped value, as in the three cases
        // below. The value is read from the record when the call is built, not when it is invoked.
        case SavedListenerMode::Int:
            return scripting::MakeRef<CachedArgListenerCall>(target, method, scripting::ClassOf<int32_t>(),
                                                            scripting::Value(arguments.GetIntArgument()));
        case SavedListenerMode::Float:
            return scripting::MakeRef<CachedArgListenerCall>(target, method, scripting::ClassOf<float>(),
                                                            scripting::Value(arguments.GetFloatArgument()));
        case SavedListenerMode::String:
            return scripting::MakeRef<CachedArgListenerCall>(target, method, scripting::ClassOf<std::string>(),
                                                            scripting::Value(arguments.GetStringArgument()));
        case SavedListenerMode::Bool:
            return scripting::MakeRef<CachedArgListenerCall>(target, method, scripting::ClassOf<bool>(),
                                                            scripting::Value(arguments.GetBoolArgument()));
        default: return nullptr;
    }
}

scripting::Ref<ListenerCallBase> SavedListener::MakeObjectArgCall(const scripting::ScriptMethod* method) const
{
    if (!m_Arguments)
        ThrowMissingSavedArguments();
    const scripting::ScriptClass* type = ObjectArgumentType(*m_Arguments);
    // A local reference: clearing it below changes what is passed, not what the record stores.
    scripting::Ref<Object> stored = m_Arguments->GetObjectArgument();
    // A live object of another type is passed as null; a missing or destroyed one as it stands.
    if (Object::OperatorBool(stored) && !type->IsInstance(stored.Get()))
        stored = nullptr;
    // The declared type goes along even when the value is null, since a null value carries no
    // type.
    return scripting::MakeRef<CachedArgListenerCall>(scripting::Ref<scripting::ScriptObject>(m_Target.Get()), method, type,
                                                     scripting::Value(stored));
}

SavedListenerGroup::SavedListenerGroup() : m_Entries(ListenerList::New()) {}

// Accepts null or incomplete listeners; Initialize skips them.
void SavedListenerGroup::AddListener(scripting::Ref<SavedListener> listener) { m_Entries->Add(std::move(listener)); }

// Adds calls in list order and clears nothing itself, so running it twice on one list adds the
// calls twice.
void SavedListenerGroup::Initialize(ListenerCallList& calls, ScriptEventBase& event) const
{
    if (!m_Entries)
        return;
    for (const scripting::Ref<SavedListener>& listener : *m_Entries)
    {
        // The null test has to come first, as IsValid is called through the reference.
        if (!listener || !listener->IsValid())
            continue;
        if (scripting::Ref<ListenerCallBase> call = listener->MakeRuntimeCall(&event))
            calls.AddSavedCall(std::move(call));
    }
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::SavedListenerMode, "QuarnEngine.dll", "QuarnEngine", "SavedListenerMode")
{
    c.Item("EventDefined", QuarnEngine::SavedListenerMode::EventDefined);
    c.Item("Void", QuarnEngine::SavedListenerMode::Void);
    c.Item("Object", QuarnEngine::SavedListenerMode::Object);
    c.Item("Int", QuarnEngine::SavedListenerMode::Int);
    c.Item("Float", QuarnEngine::SavedListenerMode::Float);
    c.Item("String", QuarnEngine::SavedListenerMode::String);
    c.Item("Bool", QuarnEngine::SavedListenerMode::Bool);
}
SCRIPT_REGISTER_CLASS(QuarnEngine::SavedListenerState, "QuarnEngine.dll", "QuarnEngine", "SavedListenerState")
{
    c.Item("Never", QuarnEngine::SavedListenerState::Never);
    c.Item("Always", QuarnEngine::SavedListenerState::Always);
    c.Item("PlayOnly", QuarnEngine::SavedListenerState::PlayOnly);
}
SCRIPT_REGISTER_CLASS(QuarnEngine::SavedListenerArgs, "QuarnEngine.dll", "QuarnEngine", "SavedListenerArgs")
{
    using Args = QuarnEngine::SavedListenerArgs;
    c.Flags(scripting::kClassSerializable);
    c.Implements<QuarnEngine::ISerializationCallbackReceiver>();
    // The field name and the former name are both keys for saved data, so changing either can cut
    // off data stored under it.
    c.Field("m_ObjectArgument", &Args::m_ObjectArgument, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>().Attr<QuarnEngine::FormerlySerializedAsAttribute>("objectArgument");
    c.Field("m_ObjectArgumentTypeName", &Args::m_ObjectArgumentTypeName, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("objectArgumentAssemblyTypeName");
    c.Field("m_IntArgument", &Args::m_IntArgument, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>().Attr<QuarnEngine::FormerlySerializedAsAttribute>("intArgument");
    c.Field("m_FloatArgument", &Args::m_FloatArgument, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>().Attr<QuarnEngine::FormerlySerializedAsAttribute>("floatArgument");
    c.Field("m_StringArgument", &Args::m_StringArgument, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>().Attr<QuarnEngine::FormerlySerializedAsAttribute>("stringArgument");
    // The one argument field without a former name.
    c.Field("m_BoolArgument", &Args::m_BoolArgument, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Method<&Args::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&Args::OnAfterDeserialize>("OnAfterDeserialize");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::SavedListener, "QuarnEngine.dll", "QuarnEngine", "SavedListener")
{
    using Listener = QuarnEngine::SavedListener;
    c.Flags(scripting::kClassSerializable);
    c.Field("m_Target", &Listener::m_Target, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>().Attr<QuarnEngine::FormerlySerializedAsAttribute>("instance");
    c.Field("m_MethodName", &Listener::m_MethodName, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>().Attr<QuarnEngine::FormerlySerializedAsAttribute>("methodName");
    c.Field("m_Mode", &Listener::m_Mode, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>().Attr<QuarnEngine::FormerlySerializedAsAttribute>("mode");
    c.Field("m_Arguments", &Listener::m_Arguments, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>().Attr<QuarnEngine::FormerlySerializedAsAttribute>("arguments");
    // Carries two former names, m_Enabled and enabled, where the other fields have at most one.
    c.Field("m_CallState", &Listener::m_CallState, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_Enabled")
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("enabled");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::SavedListenerGroup, "QuarnEngine.dll", "QuarnEngine", "SavedListenerGroup")
{
    c.Flags(scripting::kClassSerializable);
    c.Field("m_Entries", &QuarnEngine::SavedListenerGroup::m_Entries, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_Listeners");
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
