/*
 * Binds a curve object to four script methods and reads the curve by invoking them. Of looks up
 * all four and stores the curve only when none is missing, so a present curve implies that every
 * later call has a method to invoke. The reading methods do not check this themselves: callers ask
 * IsPresent or HasKeys first. Results arrive as runtime values and are narrowed to float or
 * int32_t.
 */
#include "Scripts/StateMachine/Actions/Base/CurveAccess.h"

#include <string_view>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmCurveHolder.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// A property's getter, or else a method of the getter's name without parameters.
const scripting::ScriptMethod* CurveGetter(const scripting::ScriptClass* curveClass, std::string_view property, std::string_view method)
{
    // A property that exists but cannot be read is treated like a missing one and falls through to
    // the method lookup.
    if (const scripting::ScriptProperty* found = curveClass->GetProperty(property); found != nullptr && found->CanRead())
        return found->GetGetter();
    return curveClass->FindMethod(method, 0);
}

float KeyTime(const scripting::Value& key)
{
    // The time may be a field or a property of the key's class; the field is tried first, and a
    // key with neither counts as time 0.
    const scripting::ScriptClass* keyClass = key.GetClass();
    if (keyClass == nullptr)
        return 0.0f;
    if (const scripting::ScriptField* field = keyClass->GetField("time"))
        return static_cast<float>(field->GetValue(key).ToDouble());
    if (const scripting::ScriptProperty* property = keyClass->GetProperty("time"))
        return static_cast<float>(property->GetValue(key).ToDouble());
    return 0.0f;
}
} // namespace

CurveAccess CurveAccess::Of(const FsmCurveHolder* holder)
{
    CurveAccess access;
    if (holder == nullptr || !holder->curve)
        return access;
    const scripting::ScriptClass* curveClass = holder->curve->GetClass();
    access.m_Evaluate = curveClass->FindMethod("Evaluate", 1);
    access.m_Length = CurveGetter(curveClass, "length", "get_length");
    access.m_PostWrapMode = CurveGetter(curveClass, "postWrapMode", "get_postWrapMode");
    access.m_Keys = CurveGetter(curveClass, "keys", "GetKeys");
    // With one method missing, m_Curve stays empty and IsPresent is false, although the pointers
    // already found remain set.
    if (access.m_Evaluate != nullptr && access.m_Length != nullptr && access.m_PostWrapMode != nullptr && access.m_Keys != nullptr)
        access.m_Curve = holder->curve;
    return access;
}

float CurveAccess::Evaluate(float time) const
{
    scripting::Value argument(time);
    return static_cast<float>(m_Evaluate->Invoke(m_Curve.Get(), &argument, 1).ToDouble());
}

int32_t CurveAccess::KeyCount() const
{
    return static_cast<int32_t>(m_Length->Invoke(m_Curve.Get(), nullptr, 0).ToInt64());
}

std::pair<float, float> CurveAccess::KeyTimeRange() const
{
    const scripting::Value keys = m_Keys->Invoke(m_Curve.Get(), nullptr, 0);
    scripting::ScriptObject* array = keys.IsNull() ? nullptr : keys.GetObject();
    const scripting::CollectionOps* ops = array != nullptr ? array->GetClass()->GetCollectionOps() : nullptr;
    // A null result, a class without collection operations and an empty collection all end here,
    // so index count - 1 below is never negative.
    if (ops == nullptr || ops->count == nullptr || ops->count(array) == 0)
        return {0.0f, 0.0f};
    const int32_t count = ops->count(array);
    return {KeyTime(ops->get(array, 0)), KeyTime(ops->get(array, count - 1))};
}

int32_t CurveAccess::PostWrapMode() const
{
    return static_cast<int32_t>(m_PostWrapMode->Invoke(m_Curve.Get(), nullptr, 0).ToInt64());
}

bool CurveAccess::Loops() const
{
    return FsmActionUtil::IsLoopingWrapMode(PostWrapMode());
}
} // namespace Quarn::StateMachine::Actions
