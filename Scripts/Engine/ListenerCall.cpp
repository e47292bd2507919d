#include "Scripts/Engine/ListenerCall.h"

#include <algorithm>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"

namespace QuarnEngine
{
namespace event_detail
{
void ThrowWrongArgumentCount(int32_t expected)
{
    throw System::ArgumentException("The listener takes " + std::to_string(expected) + " argument(s); the event passed another number.");
}
} // namespace event_detail

ListenerCallBase::~ListenerCallBase() = default;

ListenerCallBase::ListenerCallBase(const scripting::ScriptObject* target, const scripting::ScriptMethod* method)
{
    if (target == nullptr)
        throw System::ArgumentNullException("target");
    if (method == nullptr)
        throw System::ArgumentNullException("method");
}

void ListenerCallBase::CheckArgument(const scripting::Value& argument, const scripting::ScriptClass* type)
{
    if (argument.IsNull())
        return;
    const scripting::ScriptClass* actual = argument.GetClass();
    if (type->IsAssignableFrom(actual))
        return;
    throw System::ArgumentException("Passed argument of type " + actual->GetFullName() + " is not an instance of the listener's parameter type " +
                                    type->GetFullName() + ".");
}

// ---- ListenerCall<> ----

ListenerCall<>::ListenerCall(scripting::Ref<Callback> callback) : m_Callback(std::move(callback)) {}

ListenerCall<>::ListenerCall(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* method)
    : ListenerCallBase(target.Get(), method), m_Callback(Callback::FromMethod(std::move(target), method))
{
}

ListenerCall<>::~ListenerCall() = default;

void ListenerCall<>::Invoke(const scripting::Ref<EventArguments>&)
{
    if (MayInvoke(m_Callback.Get()))
        m_Callback->Invoke();
}

bool ListenerCall<>::Find(const scripting::ScriptObject* target, const void* method) const
{
    return m_Callback && m_Callback->GetTarget() == target && MethodKeyOf(*m_Callback) == method;
}

// ---- CachedArgListenerCall ----

CachedArgListenerCall::CachedArgListenerCall(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* method,
                                             const scripting::ScriptClass* parameterType, scripting::Value argument)
    : ListenerCallBase(target.Get(), method), m_Target(std::move(target)), m_Method(method), m_ParameterType(parameterType),
      m_Arguments(EventArguments::New(1))
{
    // The same fit a one-parameter callback of the type demands of its method.
    if (method->GetParameterCount() != 1 || method->GetParameter(0).type != parameterType || method->GetParameter(0).byRef ||
        method->GetReturnType() != scripting::ClassOf<void>() || (method->IsInstance() && !m_Target))
        throw System::ArgumentException("Method '" + method->GetSignatureText() + "' cannot be bound to a listener taking one " +
                                        parameterType->GetFullName() + ".");
    // Stored as it stands: a destroyed object of another class (which a saved listener passes on
    // untested) fails its check when a raise reaches this record, after the records before it ran.
    (*m_Arguments)[0] = std::move(argument);
}

CachedArgListenerCall::~CachedArgListenerCall() = default;

void CachedArgListenerCall::Invoke(const scripting::Ref<EventArguments>&)
{
    // The stored argument takes the checks a typed record makes of an event's argument.
    scripting::Value argument = (*m_Arguments)[0];
    CheckArgument(argument, m_ParameterType);
    if (m_ParameterType->IsValueType() && argument.IsNull())
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    m_Method->Invoke(m_Method->IsStatic() ? nullptr : m_Target.Get(), &argument, 1);
}

bool CachedArgListenerCall::Find(const scripting::ScriptObject* target, const void* method) const
{
    return m_Target.Get() == target && m_Method == method;
}

void CachedArgListenerCall::Trace(const scripting::RefVisitor& visitor) const
{
    visitor(m_Target.Get());
    visitor(m_Arguments.Get());
}

// ---- ListenerCallList ----

ListenerCallList::~ListenerCallList() = default;

void ListenerCallList::AddSavedCall(scripting::Ref<ListenerCallBase> call) { m_SavedCalls.push_back(std::move(call)); }

void ListenerCallList::AddRuntimeCall(scripting::Ref<ListenerCallBase> call) { m_RuntimeCalls.push_back(std::move(call)); }

void ListenerCallList::RemoveRuntimeCalls(const scripting::ScriptObject* target, const void* method)
{
    // Every match is found before any is removed, so Find sees the list as it was.
    std::vector<const ListenerCallBase*> matches;
    for (const scripting::Ref<ListenerCallBase>& call : m_RuntimeCalls)
        if (call->Find(target, method))
            matches.push_back(call.Get());
    if (matches.empty())
        return;
    std::erase_if(m_RuntimeCalls, [&](const scripting::Ref<ListenerCallBase>& call) {
        return std::find(matches.begin(), matches.end(), call.Get()) != matches.end();
    });
}

void ListenerCallList::ClearRuntime() { m_RuntimeCalls.clear(); }

void ListenerCallList::ClearSaved() { m_SavedCalls.clear(); }

void ListenerCallList::Invoke(const scripting::Ref<EventArguments>& arguments)
{
    scripting::Ref<ListenerCallList> keepAlive(this);
    std::vector<scripting::Ref<ListenerCallBase>> nested;
    std::vector<scripting::Ref<ListenerCallBase>>& snapshot = m_Depth == 0 ? m_Executing : nested;
    snapshot.insert(snapshot.end(), m_SavedCalls.begin(), m_SavedCalls.end());
    snapshot.insert(snapshot.end(), m_RuntimeCalls.begin(), m_RuntimeCalls.end());
    struct RaiseScope
    {
        ListenerCallList& list;
        std::vector<scripting::Ref<ListenerCallBase>>& snapshot;
        ~RaiseScope()
        {
            --list.m_Depth;
            snapshot.clear();
        }
    } scope{*this, snapshot};
    ++m_Depth;
    for (size_t i = 0; i < snapshot.size(); ++i)
        snapshot[i]->Invoke(arguments);
}

void ListenerCallList::Trace(const scripting::RefVisitor& visitor) const
{
    for (const auto* calls : {&m_SavedCalls, &m_RuntimeCalls, &m_Executing})
        for (const scripting::Ref<ListenerCallBase>& call : *calls)
            visitor(call.Get());
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ListenerCallBase, "QuarnEngine.dll", "QuarnEngine", "ListenerCallBase") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::ListenerCall<>, "QuarnEngine.dll", "QuarnEngine", "ListenerCall")
{
    c.Base<QuarnEngine::ListenerCallBase>();
    c.Flags(scripting::kClassSealed);
    c.TraceReferences<&QuarnEngine::ListenerCall<>::Trace>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::CachedArgListenerCall, "QuarnEngine.dll", "QuarnEngine", "CachedArgListenerCall")
{
    c.Base<QuarnEngine::ListenerCallBase>();
    c.Flags(scripting::kClassSealed);
    c.TraceReferences<&QuarnEngine::CachedArgListenerCall::Trace>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::ListenerCallList, "QuarnEngine.dll", "QuarnEngine", "ListenerCallList")
{
    c.TraceReferences<&QuarnEngine::ListenerCallList::Trace>();
}
