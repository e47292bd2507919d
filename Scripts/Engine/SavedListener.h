#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ISerializationCallbackReceiver.h"
#include "Scripts/Engine/Object.h"

// The saved listeners of a script event: edited in data, loaded with the scene or prefab, and turned
// into call records at the first raise after the event was made or loaded.
namespace QuarnEngine
{
class ListenerCallBase;
class ListenerCallList;
class ScriptEventBase;

// How a saved listener's method is called. Values outside 0 to 6 can come from data: they resolve
// no method and build no call record.
enum class SavedListenerMode : int32_t
{
    EventDefined = 0, // the event's own parameters and arguments
    Void = 1,         // no parameters
    Object = 2,       // one parameter of the type named by the stored type name, the stored object
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

// 0: never called; any other value: called.
enum class SavedListenerState : int32_t
{
    Never = 0,
    Always = 1,
    PlayOnly = 2,
};

// The stored arguments of one saved listener.
class SavedListenerArgs : public scripting::ScriptObject, public ISerializationCallbackReceiver
{
public:
    const scripting::Ref<Object>& GetObjectArgument() const { return m_ObjectArgument; }
    // The parameter type mode 2 looks for; empty means the engine object type.
    const std::string& GetObjectArgumentTypeName() const { return m_ObjectArgumentTypeName; }
    int32_t GetIntArgument() const { return m_IntArgument; }
    float GetFloatArgument() const { return m_FloatArgument; }
    const std::string& GetStringArgument() const { return m_StringArgument; }
    bool GetBoolArgument() const { return m_BoolArgument; }

    void SetObjectArgument(scripting::Ref<Object> value) { m_ObjectArgument = std::move(value); }
    void SetObjectArgumentTypeName(std::string value) { m_ObjectArgumentTypeName = std::move(value); }
    void SetIntArgument(int32_t value) { m_IntArgument = value; }
    void SetFloatArgument(float value) { m_FloatArgument = value; }
    void SetStringArgument(std::string value) { m_StringArgument = std::move(value); }
    void SetBoolArgument(bool value) { m_BoolArgument = value; }

    // Drops the version, culture and key parts from the stored type name, which still resolves
    // by its namespace, name and assembly.
    void TidyTypeName();
    void OnBeforeSerialize() override { TidyTypeName(); }
    void OnAfterDeserialize() override { TidyTypeName(); }

    scripting::Ref<Object> m_ObjectArgument;
    std::string m_ObjectArgumentTypeName;
    int32_t m_IntArgument = 0;
    float m_FloatArgument = 0.0f;
    std::string m_StringArgument;
    bool m_BoolArgument = false;
};

// One saved listener: a method of a target engine object, named in data.
class SavedListener : public scripting::ScriptObject
{
public:
    SavedListener();
    SavedListener(scripting::Ref<Object> target, std::string methodName, SavedListenerMode mode);

    const scripting::Ref<Object>& GetTarget() const { return m_Target; }
    const std::string& GetMethodName() const { return m_MethodName; }
    SavedListenerMode GetMode() const { return m_Mode; }
    // Null only when data left it out.
    const scripting::Ref<SavedListenerArgs>& GetArguments() const { return m_Arguments; }
    SavedListenerState GetCallState() const { return m_CallState; }
    void SetCallState(SavedListenerState state) { m_CallState = state; }
    void SetArguments(scripting::Ref<SavedListenerArgs> arguments) { m_Arguments = std::move(arguments); }

    // The target is a live engine object and the method name is not empty.
    bool IsValid() const;
    // The call record for the event, or null (call state 0, an unknown mode, no such method).
    // Binding failures raise System.ArgumentException; a missing arguments record where the mode
    // needs one raises System.NullReferenceException.
    scripting::Ref<ListenerCallBase> MakeRuntimeCall(ScriptEventBase* event) const;

    // The parameter type of mode 2: the stored type name looked up in the engine's assembly first,
    // then as written; the engine object type when it is empty or names no type.
    static const scripting::ScriptClass* ObjectArgumentType(const SavedListenerArgs& arguments);

    scripting::Ref<Object> m_Target;
    std::string m_MethodName;
    SavedListenerMode m_Mode = SavedListenerMode::EventDefined;
    scripting::Ref<SavedListenerArgs> m_Arguments;
    SavedListenerState m_CallState = SavedListenerState::PlayOnly;

private:
    scripting::Ref<ListenerCallBase> MakeObjectArgCall(const scripting::ScriptMethod* method) const;
};

// The ordered saved listeners of one event.
class SavedListenerGroup : public scripting::ScriptObject
{
public:
    using ListenerList = scripting::List<scripting::Ref<SavedListener>>;

    SavedListenerGroup();
    const scripting::Ref<ListenerList>& GetListeners() const { return m_Entries; }
    void AddListener(scripting::Ref<SavedListener> listener);
    // Appends to the saved calls the record of each valid listener, in order.
    void Initialize(ListenerCallList& calls, ScriptEventBase& event) const;

    scripting::Ref<ListenerList> m_Entries;
};
} // namespace QuarnEngine
