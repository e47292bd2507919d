/*
 * Moves values between a set of typed variables and one member of an engine object, with the
 * member found by a dotted path at run time. WriteToTarget and ReadFromTarget both start in
 * CheckInitialised, which runs Initialise on first use or after the target has changed. Initialise
 * leaves behind the cached target, the resolved path and the member's type, and both transfers
 * work from these and pick the variable by comparing that type with the known classes. A path that
 * fails to resolve turns the transfers into no-ops.
 */
#include "Scripts/StateMachine/FsmPropertyAccess.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
namespace
{
// Turns a member's value into an engine reference. Null passes through as null, while a value that
// is no object, or not an instance of the given class, raises the invalid-cast error instead of
// being dropped silently.
scripting::Ref<QuarnEngine::Object> PropertyAccessEngineObject(const scripting::Value& value, const scripting::ScriptClass* type)
{
    if (value.IsNull())
        return nullptr;
    if (value.GetKind() != scripting::ValueKind::Object || type == nullptr || !type->IsInstance(value.GetObject()))
        scripting::detail::ThrowInvalidCast(value, type);
    return scripting::Ref<QuarnEngine::Object>(dynamic_cast<QuarnEngine::Object*>(value.GetObject()));
}
} // namespace

// The target variable is made here and not in ResetValues, because ResetValues also runs on path
// changes, when the target has to survive.
FsmPropertyAccess::FsmPropertyAccess() : targetObject(scripting::MakeRef<FsmObject>())
{
    ResetValues();
}

FsmPropertyAccess::FsmPropertyAccess(const FsmPropertyAccess* source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The initialised flag, cached target and member path are left at their defaults, so the copy
    // resolves its own path on its first transfer.
    targetObject = scripting::MakeRef<FsmObject>(source->targetObject.Get());
    targetTypeName = source->targetTypeName;
    targetType = source->targetType;
    propertyName = source->propertyName;
    propertyType = source->propertyType;
    boolParameter = scripting::MakeRef<FsmBool>(source->boolParameter.Get());
    floatParameter = scripting::MakeRef<FsmFloat>(source->floatParameter.Get());
    intParameter = scripting::MakeRef<FsmInteger>(source->intParameter.Get());
    gameObjectParameter = scripting::MakeRef<FsmGameObject>(source->gameObjectParameter.Get());
    stringParameter = scripting::MakeRef<FsmString>(source->stringParameter.Get());
    vector2Parameter = scripting::MakeRef<FsmVector2>(source->vector2Parameter.Get());
    vector3Parameter = scripting::MakeRef<FsmVector3>(source->vector3Parameter.Get());
    rectParameter = scripting::MakeRef<FsmRect>(source->rectParameter.Get());
    quaternionParameter = scripting::MakeRef<FsmQuaternion>(source->quaternionParameter.Get());
    objectParameter = scripting::MakeRef<FsmObject>(source->objectParameter.Get());
    materialParameter = scripting::MakeRef<FsmMaterialObject>(source->materialParameter.Get());
    textureParameter = scripting::MakeRef<FsmTextureObject>(source->textureParameter.Get());
    colorParameter = scripting::MakeRef<FsmColor>(source->colorParameter.Get());
    setterFlag = source->setterFlag;
}

FsmPropertyAccess::~FsmPropertyAccess() = default;

// Puts new variable objects in place instead of clearing the old ones, so a reference taken
// earlier no longer feeds this object. The target, path and types stay untouched.
void FsmPropertyAccess::ResetValues()
{
    boolParameter = FsmBool::FromBool(false);
    floatParameter = FsmFloat::FromFloat(0.0f);
    intParameter = FsmInteger::FromInt(0);
    stringParameter = FsmString::FromString(std::string());
    gameObjectParameter = scripting::MakeRef<FsmGameObject>(FsmNameArg(std::string_view()));
    vector2Parameter = scripting::MakeRef<FsmVector2>();
    vector3Parameter = scripting::MakeRef<FsmVector3>();
    rectParameter = scripting::MakeRef<FsmRect>();
    quaternionParameter = scripting::MakeRef<FsmQuaternion>();
    objectParameter = scripting::MakeRef<FsmObject>();
    materialParameter = scripting::MakeRef<FsmMaterialObject>();
    textureParameter = scripting::MakeRef<FsmTextureObject>();
    colorParameter = scripting::MakeRef<FsmColor>();
}

void FsmPropertyAccess::SetPropertyName(const std::string& path)
{
    ResetValues();
    propertyName = path;
    if (path.empty())
        propertyType = nullptr;
    else if (targetType != nullptr)
    {
        propertyType = FsmTypeLookup::GetMemberType(targetType, path);
        // Must follow ResetValues, which has just replaced objectParameter; a type set before it
        // would be lost.
        if (targetType->IsSubclassOf(scripting::ClassOf<QuarnEngine::Object>(), false) && propertyType != nullptr)
            objectParameter->SetObjectType(propertyType);
    }
    // With an empty path Initialise returns before touching memberPath, so the null propertyType
    // set above is what stops later transfers.
    Initialise();
}

void FsmPropertyAccess::Initialise()
{
    if (!targetObject)
        return;
    // Set before the path is resolved, so a failed resolution counts as done and is not repeated
    // on each transfer. Without a target variable the flag stays false and each check comes back
    // here.
    initialised = true;
    cachedTarget = targetObject->ReadValue();
    // A bound target uses the variable's declared type, which is there even while its value is
    // null; an unbound one uses the class of the object it holds. If it holds none, the earlier
    // targetType is kept and the path is resolved against that.
    if (targetObject->GetUseVariable())
    {
        targetTypeName = targetObject->GetTypeName();
        targetType = targetObject->GetObjectType();
    }
    else if (const scripting::Ref<QuarnEngine::Object>& held = targetObject->ReadValue())
    {
        targetType = held->GetClass();
        targetTypeName = targetType->GetFullName();
    }
    if (propertyName.empty())
        return;
    memberPath = FsmTypeLookup::GetMemberPath(targetType, propertyName);
    if (!memberPath)
    {
        // With the name cleared, later runs of Initialise stop at the empty-name test until
        // SetPropertyName supplies a new path.
        propertyName.clear();
        propertyType = nullptr;
        ResetValues();
        return;
    }
    // The last step decides the kind: for a path such as "a.b.c" this is the type of c, not of a
    // or b.
    propertyType = FsmTypeLookup::GetValueType(memberPath->back());
}

void FsmPropertyAccess::CheckInitialised()
{
    if (!initialised)
    {
        Initialise();
        return;
    }
    if (!targetObject)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The declared type is compared only for a bound target. An unbound target took its type from
    // the object itself, which may be more derived than the declared type, so comparing there
    // could resolve again on every call.
    if (QuarnEngine::Object::OperatorNotEqual(targetObject->ReadValue(), cachedTarget))
        Initialise();
    else if (targetObject->GetUseVariable() && targetType != targetObject->GetObjectType())
        Initialise();
}

void FsmPropertyAccess::WriteToTarget()
{
    using scripting::ClassOf;
    CheckInitialised();
    // Tested after CheckInitialised, since that call may replace all three.
    if (!QuarnEngine::Object::OperatorBool(cachedTarget) || !memberPath || propertyType == nullptr)
        return;
    const scripting::ScriptClass* type = propertyType;
    scripting::Value value;
    // Tells "write null" from "write nothing", as value starts out null in both cases.
    bool chosen = true;
    // An unset variable fails its test and the chain goes on. For an int32 member with
    // intParameter unset, no later branch fits, chosen becomes false and the member keeps its
    // value.
    if (type == ClassOf<bool>() && !boolParameter->IsUnset())
        value = boolParameter->ReadValue();
    else if (type == ClassOf<int32_t>() && !intParameter->IsUnset())
        value = intParameter->ReadValue();
    else if (type == ClassOf<float>() && !floatParameter->IsUnset())
        value = floatParameter->ReadValue();
    else if (type == ClassOf<std::string>() && !stringParameter->IsUnset())
        value = stringParameter->ReadValue();
    else if (type == ClassOf<QuarnEngine::Vector2>() && !vector2Parameter->IsUnset())
        value = scripting::Box(vector2Parameter->ReadValue());
    else if (type == ClassOf<QuarnEngine::Vector3>() && !vector3Parameter->IsUnset())
        value = scripting::Box(vector3Parameter->ReadValue());
    else if (type == ClassOf<QuarnEngine::Rect>() && !rectParameter->IsUnset())
        value = scripting::Box(rectParameter->ReadValue());
    else if (type == ClassOf<QuarnEngine::Quaternion>() && !quaternionParameter->IsUnset())
        value = scripting::Box(quaternionParameter->ReadValue());
    else if (type == ClassOf<QuarnEngine::GameObject>() && !gameObjectParameter->IsUnset())
        value = gameObjectParameter->ReadValue();
    else if (type == FsmMaterialClass() && !materialParameter->IsUnset())
        value = materialParameter->ReadValue();
    else if (type == FsmTextureClass() && !textureParameter->IsUnset())
        value = textureParameter->ReadValue();
    else if (type == ClassOf<QuarnEngine::Color>() && !colorParameter->IsUnset())
        value = scripting::Box(colorParameter->ReadValue());
    else if (type->IsSubclassOf(ClassOf<QuarnEngine::Object>(), false))
    {
        // No unset test here: an object that is missing or no longer live is written as a plain
        // null.
        const scripting::Ref<QuarnEngine::Object>& held = objectParameter->ReadValue();
        value = QuarnEngine::Object::OperatorBool(held) ? scripting::Value(held) : scripting::Value();
    }
    else if (type->IsEnum())
        value = type->ParseEnum(stringParameter->ReadValue(), false);
    else
        chosen = false;
    if (chosen)
        FsmTypeLookup::SetValueAlongPath(*memberPath, scripting::Value(cachedTarget), value);
}

void FsmPropertyAccess::ReadFromTarget()
{
    using scripting::ClassOf;
    using scripting::Unbox;
    CheckInitialised();
    if (!QuarnEngine::Object::OperatorBool(cachedTarget) || !memberPath || propertyType == nullptr)
        return;
    // The member is read before its kind is looked at, so a property getter runs even when no
    // branch below takes the value.
    const scripting::Value value = FsmTypeLookup::GetValueAlongPath(*memberPath, scripting::Value(cachedTarget));
    const scripting::ScriptClass* type = propertyType;
    // Unlike writing, reading ignores whether a variable is unset. A null text arrives as the
    // empty string, and a type without a branch, such as an enumeration, leaves the variables as
    // they were.
    if (type == ClassOf<bool>())
        boolParameter->WriteValue(Unbox<bool>(value));
    else if (type == ClassOf<int32_t>())
        intParameter->WriteValue(Unbox<int32_t>(value));
    else if (type == ClassOf<float>())
        floatParameter->WriteValue(Unbox<float>(value));
    else if (type == ClassOf<std::string>())
        stringParameter->WriteValue(value.GetKind() == scripting::ValueKind::String ? value.GetString() : std::string());
    else if (type == ClassOf<QuarnEngine::Vector2>())
        vector2Parameter->WriteValue(Unbox<QuarnEngine::Vector2>(value));
    else if (type == ClassOf<QuarnEngine::Vector3>())
        vector3Parameter->WriteValue(Unbox<QuarnEngine::Vector3>(value));
    else if (type == ClassOf<QuarnEngine::Rect>())
        rectParameter->WriteValue(Unbox<QuarnEngine::Rect>(value));
    else if (type == ClassOf<QuarnEngine::Quaternion>())
        quaternionParameter->WriteValue(Unbox<QuarnEngine::Quaternion>(value));
    else if (type == ClassOf<QuarnEngine::GameObject>())
    {
        // Anything other than a GameObject becomes null here, whereas the material, texture and
        // general object branches raise on a mismatched value.
        scripting::ScriptObject* object = value.GetKind() == scripting::ValueKind::Object ? value.GetObject() : nullptr;
        gameObjectParameter->WriteValue(scripting::Ref<QuarnEngine::GameObject>(dynamic_cast<QuarnEngine::GameObject*>(object)));
    }
    else if (type == FsmMaterialClass())
        materialParameter->WriteValue(PropertyAccessEngineObject(value, type));
    else if (type == FsmTextureClass())
        textureParameter->WriteValue(PropertyAccessEngineObject(value, type));
    else if (type == ClassOf<QuarnEngine::Color>())
        colorParameter->WriteValue(Unbox<QuarnEngine::Color>(value));
    else if (type->IsSubclassOf(ClassOf<QuarnEngine::Object>(), false))
        objectParameter->WriteValue(PropertyAccessEngineObject(value, ClassOf<QuarnEngine::Object>()));
}
} // namespace Quarn::StateMachine

// Uses the same field list that the header declares the members from, so a field added there is
// registered too. memberPath stands outside that list and is rebuilt by Initialise.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmPropertyAccess, FsmStoredNames::kStateMachineLibrary, "FsmPropertyAccess",
                               FSM_PROPERTY_ACCESS_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
