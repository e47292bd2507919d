#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/ISerializationCallbackReceiver.h"
#include "Scripts/Engine/ListenerCall.h"
#include "Scripts/Engine/SavedListener.h"

// Script events: fields of script classes that other objects listen to. Raising one runs every
// saved listener (edited in data) in stored order, then every runtime listener (added by code) in
// the order added. Main thread only.
namespace QuarnEngine
{
class ScriptEventBase : public scripting::ScriptObject, public ISerializationCallbackReceiver
{
public:
    ~ScriptEventBase() override;

    // The class's full name, a space, and its assembly-qualified name.
    std::string ToString() const;
    void OnBeforeSerialize() override;
    // After loading: the saved calls are dropped and rebuilt at the next raise.
    void OnAfterDeserialize() override;

    // The event's own listener lookup (used by saved listeners of mode 0) and its own call record.
    virtual const scripting::ScriptMethod* FindListenerMethod(const std::string& methodName, scripting::ScriptObject* target) = 0;
    virtual scripting::Ref<ListenerCallBase> MakeCall(scripting::Ref<scripting::ScriptObject> target,
                                                      const scripting::ScriptMethod* method) = 0;

    void AddRuntimeCall(scripting::Ref<ListenerCallBase> call);
    void RemoveRuntimeCalls(const scripting::ScriptObject* target, const void* method);
    // Removes every runtime listener; saved listeners stay.
    void UnsubscribeAll();
    // Rebuilds the saved calls when needed, then runs the calls with the arguments.
    void Invoke(const scripting::Ref<EventArguments>& arguments);
    void DirtySavedCalls();
    void RebuildSavedCallsIfNeeded();

    // An instance method (public or not; static ones are never found) with exactly these parameter
    // types, looked up on the target's class and then its bases; a parameter and the requested type
    // must agree on being primitive. A missing target raises System.NullReferenceException.
    static const scripting::ScriptMethod* FindMatchingMethod(scripting::ScriptObject* target, const std::string& methodName,
                                                             const std::vector<const scripting::ScriptClass*>& parameterTypes);
    // The method a saved listener names, for its mode; null for modes outside 0 to 6.
    const scripting::ScriptMethod* ResolveMethod(const std::string& methodName, scripting::ScriptObject* target, SavedListenerMode mode,
                                                 const scripting::ScriptClass* argumentType);
    const scripting::ScriptMethod* ResolveMethod(const SavedListener& listener);

    const scripting::Ref<SavedListenerGroup>& GetSavedListeners() const { return m_SavedListeners; }
    const scripting::Ref<ListenerCallList>& GetCallList() const { return m_Calls; }
    bool AreCallsDirty() const { return m_CallsDirty; }
    // A name of the event's class, kept in data.
    const std::string& GetTypeName();
    // True while a raise of this event is under way.
    bool IsRaising() const { return m_RaiseDepth > 0; }

    scripting::Ref<ListenerCallList> m_Calls;
    scripting::Ref<SavedListenerGroup> m_SavedListeners;
    std::string m_TypeName;
    bool m_CallsDirty = true;

protected:
    ScriptEventBase();

private:
    int32_t m_RaiseDepth = 0;
};

// ScriptEvent<> is the parameterless event; ScriptEvent<T0> to ScriptEvent<T0, T1, T2, T3> are the
// typed ones, from which concrete events derive with fixed types.
template<class... T>
class ScriptEvent : public ScriptEventBase
{
public:
    static constexpr int32_t kArgumentCount = static_cast<int32_t>(sizeof...(T));

    void Subscribe(scripting::Ref<EventCallback<T...>> callback) { AddRuntimeCall(scripting::MakeRef<ListenerCall<T...>>(std::move(callback))); }
    // Removes every runtime listener bound to the callback's target and method. A missing
    // callback raises System.NullReferenceException.
    void Unsubscribe(const scripting::Ref<EventCallback<T...>>& callback)
    {
        RemoveRuntimeCalls(callback->GetTarget(), ListenerCallBase::MethodKeyOf(*callback));
    }
    // A raise while this event is already raising gets arguments of its own, so the outer raise's
    // later listeners still receive the outer values.
    void Invoke(T... arguments)
    {
        scripting::Ref<EventArguments> array = IsRaising() ? EventArguments::New(kArgumentCount) : m_Arguments;
        int32_t index = 0;
        (((*array)[index++] = scripting::Storage<T>::Box(arguments)), ...);
        ScriptEventBase::Invoke(array);
    }

    const scripting::ScriptMethod* FindListenerMethod(const std::string& methodName, scripting::ScriptObject* target) override
    {
        return FindMatchingMethod(target, methodName, {scripting::ClassOf<T>()...});
    }
    scripting::Ref<ListenerCallBase> MakeCall(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* method) override
    {
        return scripting::MakeRef<ListenerCall<T...>>(std::move(target), method);
    }

    static const scripting::ScriptClass* BuildScriptClass()
    {
        static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4, "typed events take one to four arguments");
        constexpr size_t index = sizeof...(T) - 1;
        constexpr const char* kNames[] = {"ScriptEvent`1", "ScriptEvent`2", "ScriptEvent`3", "ScriptEvent`4"};
        constexpr const char* kDefinitions[] = {"QuarnEngine.ScriptEvent`1", "QuarnEngine.ScriptEvent`2", "QuarnEngine.ScriptEvent`3",
                                                "QuarnEngine.ScriptEvent`4"};
        return scripting::ScriptRegistry::Get().RegisterGenericInstance(typeid(ScriptEvent), "QuarnEngine.dll", "QuarnEngine", kNames[index],
                                                                        kDefinitions[index], {scripting::ClassOf<T>()...}, &Populate);
    }

protected:
    ScriptEvent() : m_Arguments(EventArguments::New(kArgumentCount)) { (void)&s_Registrar; }

private:
    static void Populate(scripting::ScriptClass& scriptClass)
    {
        scripting::PrepareClassFor<ScriptEvent>(scriptClass);
        scripting::ClassBuilder<ScriptEvent> c(scriptClass);
        c.template Base<ScriptEventBase>();
        c.Flags(scripting::kClassAbstract | scripting::kClassSerializable);
    }

    static inline scripting::GenericInstanceRegistrar s_Registrar{typeid(ScriptEvent), &BuildScriptClass};
    // Reused by every outermost raise.
    scripting::Ref<EventArguments> m_Arguments;
};

template<>
class ScriptEvent<> : public ScriptEventBase
{
public:
    ScriptEvent();
    ~ScriptEvent() override;

    void Subscribe(scripting::Ref<EventCallback<>> callback);
    // Removes every runtime listener bound to the callback's target and method. A missing
    // callback raises System.NullReferenceException.
    void Unsubscribe(const scripting::Ref<EventCallback<>>& callback);
    void Invoke();

    const scripting::ScriptMethod* FindListenerMethod(const std::string& methodName, scripting::ScriptObject* target) override;
    scripting::Ref<ListenerCallBase> MakeCall(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* method) override;

private:
    scripting::Ref<EventArguments> m_EmptyArguments;
};
} // namespace QuarnEngine
