/*
 * Keeps one parameter in two places, the plain value fields and a typed variable object, and
 * copies between them by the current kind. TakeValueFrom copies from a variable into the fields,
 * ApplyValueTo copies from the fields into a variable, and CreateVariable builds a fresh variable
 * out of the fields. The two sides are not linked: SetValue writes both, but a change made
 * directly in the variable reaches the fields only through RefreshFromVariable or another take.
 * The kind selects the field and the class in each of these steps, so it has to be set before a
 * value is moved.
 */
#include "Scripts/StateMachine/FsmAnyValue.h"

#include <type_traits>
#include <utility>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

namespace Quarn::StateMachine
{
namespace
{
const char* const kAnyValueUnsupportedKind = "The variable kind is not supported.";
const char* const kAnyValueSeparator = ": ";
const char* const kAnyValueKindLabel = "Kind: ";
const char* const kAnyValueUseVariableLabel = "Use variable: ";
const char* const kAnyValueNoKindMessage = "A value cannot be stored in an any-kind value without a kind: ";

// Marked noreturn so that a function with a result, such as GetValueType, can end in this call
// without a return statement.
[[noreturn]] void AnyValueUnsupported()
{
    throw System::NotSupportedException(kAnyValueUnsupportedKind);
}

bool AnyValueKindInRange(FsmVariableKind kind)
{
    // The limits are None (-1) and Object (12). An enum with a fixed underlying type can hold
    // other numbers, for example 13 read from data, so the range has to be tested at run time. A
    // kind added after Object needs the upper limit raised.
    return static_cast<int32_t>(kind) >= -1 && static_cast<int32_t>(kind) <= 12;
}

// The variable as the kind's class, as a cast in script code would give it.
template<class T, class Variable>
auto& AnyValueAs(Variable* variable)
{
    using Typed = std::conditional_t<std::is_const_v<Variable>, const T, T>;
    // The pointer form of the cast gives null on a mismatch, which lets the code below raise the
    // script exception instead of std::bad_cast. A null variable would end there too, so both
    // callers return on null first.
    if (auto* typed = dynamic_cast<Typed*>(variable))
        return *typed;
    // The const_cast serves only to wrap the variable in a Value for the exception.
    scripting::detail::ThrowInvalidCast(scripting::Value(const_cast<FsmVariableBase*>(static_cast<const FsmVariableBase*>(variable))),
                                        scripting::ClassOf<T>());
}

bool AnyValueIsExactlyGameObject(const scripting::Ref<QuarnEngine::Object>& object)
{
    // Compares classes for equality, so an object of a derived class does not count. A true result
    // also means the reference is not null, which GetGameObject relies on for its static_cast.
    return object && object->GetClass() == scripting::ClassOf<QuarnEngine::GameObject>();
}
} // namespace

FsmVariableKind FsmVariableKindOf(const FsmVariableBase* variable)
{
    // Has to come first: typeid applied to a dereferenced null pointer throws std::bad_typeid.
    if (variable == nullptr)
        return FsmVariableKind::None;
    // typeid gives the exact dynamic class. The order of the tests below therefore does not affect
    // the result, and an instance of a class derived from a listed one gives None rather than its
    // base's kind.
    const std::type_info& type = typeid(*variable);
    if (type == typeid(FsmMaterialObject))
        return FsmVariableKind::Material;
    if (type == typeid(FsmTextureObject))
        return FsmVariableKind::Texture;
    if (type == typeid(FsmFloat))
        return FsmVariableKind::Float;
    if (type == typeid(FsmInteger))
        return FsmVariableKind::Integer;
    if (type == typeid(FsmBool))
        return FsmVariableKind::Bool;
    if (type == typeid(FsmString))
        return FsmVariableKind::String;
    if (type == typeid(FsmGameObject))
        return FsmVariableKind::GameObject;
    if (type == typeid(FsmVector2))
        return FsmVariableKind::Vector2;
    if (type == typeid(FsmVector3))
        return FsmVariableKind::Vector3;
    if (type == typeid(FsmRect))
        return FsmVariableKind::Rect;
    if (type == typeid(FsmQuaternion))
        return FsmVariableKind::Quaternion;
    if (type == typeid(FsmColor))
        return FsmVariableKind::Color;
    if (type == typeid(FsmObject))
        return FsmVariableKind::Object;
    return FsmVariableKind::None;
}

FsmAnyValue::FsmAnyValue() = default;

FsmAnyValue::FsmAnyValue(FsmAnyValue* source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    variableName = source->variableName;
    useVariable = source->useVariable;
    // Must be set before the value is taken. The field starts as Float, so taking from an FsmBool
    // variable with the kind still unset would raise an invalid cast.
    kind = source->kind;
    // GetVariable is not const and may create the variable on the source, which is why the source
    // is passed as a non-const pointer.
    TakeValueFrom(source->GetVariable().Get());
}

FsmAnyValue::FsmAnyValue(const FsmVariableBase* source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // A class that FsmVariableKindOf does not list gives None here; TakeValueFrom then copies
    // nothing and the value fields keep their defaults.
    kind = FsmVariableKindOf(source);
    variableName = source->GetName();
    TakeValueFrom(source);
}

FsmAnyValue::~FsmAnyValue() = default;

void FsmAnyValue::SetKind(FsmVariableKind newKind)
{
    // Setting the same kind again must not reach CreateVariable, which would replace an attached
    // variable with a new one.
    if (newKind == kind)
        return;
    kind = newKind;
    // The new variable is filled from the new kind's own field and nothing is converted. With
    // floatValue 2.5 and intValue 0, going from Float to Integer gives a variable holding 0, not
    // 2.
    CreateVariable();
}

const scripting::Ref<FsmVariableBase>& FsmAnyValue::GetVariable()
{
    // Creation is put off until the first call. The result refers to the member itself, so a later
    // CreateVariable or SetVariable changes what a kept reference shows.
    if (!variable)
        CreateVariable();
    return variable;
}

void FsmAnyValue::SetVariable(const scripting::Ref<FsmVariableBase>& newVariable)
{
    // The kind goes first because TakeValueFrom casts by it. When the kind changes, this call also
    // builds a variable, which the next line replaces with the attached one.
    UpdateKindFrom(newVariable.Get());
    variable = newVariable;
    TakeValueFrom(newVariable.Get());
    // For null, the name, the flag and the value fields keep what they held; only the kind and the
    // variable are reset.
    if (newVariable)
    {
        const IFsmNamedVariable& named = *newVariable;
        useVariable = named.GetUseVariable();
        variableName = named.GetName();
    }
}

void FsmAnyValue::UpdateKindFrom(const FsmVariableBase* source)
{
    // Example: with kind Float and an FsmBool source, the kind becomes Bool and a new FsmBool is
    // built from boolValue. The source is only inspected for its class; its value is not read and
    // it is not attached.
    const FsmVariableKind sourceKind = FsmVariableKindOf(source);
    if (sourceKind == kind)
        return;
    kind = sourceKind;
    CreateVariable();
    // Attaching null leaves no variable, whatever was there.
    if (sourceKind == FsmVariableKind::None)
        variable = nullptr;
}

const scripting::ScriptClass* FsmAnyValue::GetValueType() const
{
    using scripting::ClassOf;
    switch (kind)
    {
        case FsmVariableKind::None: return nullptr;
        case FsmVariableKind::Float: return ClassOf<float>();
        case FsmVariableKind::Integer: return ClassOf<int32_t>();
        case FsmVariableKind::Bool: return ClassOf<bool>();
        case FsmVariableKind::GameObject: return ClassOf<QuarnEngine::GameObject>();
        case FsmVariableKind::String: return ClassOf<std::string>();
        case FsmVariableKind::Vector2: return ClassOf<QuarnEngine::Vector2>();
        case FsmVariableKind::Vector3: return ClassOf<QuarnEngine::Vector3>();
        case FsmVariableKind::Color: return ClassOf<QuarnEngine::Color>();
        case FsmVariableKind::Rect: return ClassOf<QuarnEngine::Rect>();
        case FsmVariableKind::Material: return FsmMaterialClass();
        case FsmVariableKind::Texture: return FsmTextureClass();
        case FsmVariableKind::Quaternion: return ClassOf<QuarnEngine::Quaternion>();
        // The one kind whose answer depends on the held value and not on the kind alone.
        case FsmVariableKind::Object: return objectValue->GetClass();
    }
    // Reached only when the kind matches no case, since each case returns.
    AnyValueUnsupported();
}

scripting::Ref<QuarnEngine::GameObject> FsmAnyValue::GetGameObject() const
{
    // objectValue is shared by four kinds and may hold something else, such as a material left
    // from an earlier kind. The exact class test is what makes the downcast below valid.
    if (!AnyValueIsExactlyGameObject(objectValue))
        return nullptr;
    return scripting::Ref<QuarnEngine::GameObject>(static_cast<QuarnEngine::GameObject*>(objectValue.Get()));
}

scripting::Ref<QuarnEngine::Object> FsmAnyValue::GetMaterial() const
{
    // Filters on reading, as the setter stores whatever it is given. After a change of kind from
    // Texture to Material, a held object that is only a texture reads as null here, though
    // objectValue still holds it.
    return FsmIsInstanceOf(objectValue, FsmMaterialClass()) ? objectValue : nullptr;
}

scripting::Ref<QuarnEngine::Object> FsmAnyValue::GetTexture() const
{
    return FsmIsInstanceOf(objectValue, FsmTextureClass()) ? objectValue : nullptr;
}

void FsmAnyValue::SetGameObject(const scripting::Ref<QuarnEngine::GameObject>& value)
{
    // Changes the field only. The kind stays as it is, and an existing typed variable keeps its
    // old object until ApplyValueTo is called on it.
    objectValue = value;
}

void FsmAnyValue::CreateVariable()
{
    // Returns without touching the current variable, which is why UpdateKindFrom clears it itself
    // for None.
    if (kind == FsmVariableKind::None)
        return;
    // Without this test an unlisted kind would pass through the switch with nothing made, and the
    // dereference at the end would act on null.
    if (!AnyValueKindInRange(kind))
        AnyValueUnsupported();
    const FsmNameArg name(variableName);
    scripting::Ref<FsmVariableBase> made;
    switch (kind)
    {
        case FsmVariableKind::Float:
        {
            auto typed = scripting::MakeRef<FsmFloat>(name);
            typed->WriteValue(floatValue);
            made = typed;
            break;
        }
        case FsmVariableKind::Integer:
        {
            auto typed = scripting::MakeRef<FsmInteger>(name);
            typed->WriteValue(intValue);
            made = typed;
            break;
        }
        case FsmVariableKind::Bool:
        {
            auto typed = scripting::MakeRef<FsmBool>(name);
            typed->WriteValue(boolValue);
            made = typed;
            break;
        }
        case FsmVariableKind::GameObject:
        {
            auto typed = scripting::MakeRef<FsmGameObject>(name);
            // Read through the getter, so an object of another class is written as null. The
            // Material and Texture cases work the same way, while Object passes objectValue on
            // unfiltered.
            typed->WriteValue(GetGameObject());
            made = typed;
            break;
        }
        case FsmVariableKind::String:
        {
            auto typed = scripting::MakeRef<FsmString>(name);
            typed->WriteValue(stringValue);
            made = typed;
            break;
        }
        case FsmVariableKind::Vector2:
        {
            auto typed = scripting::MakeRef<FsmVector2>(name);
            // The vector kinds, Color, Rect and Quaternion all read the same four numbers. A
            // Vector3 (1, 2, 3) is stored as (1, 2, 3, 0); after a change of kind it reads as
            // Vector2 (1, 2), or as a Rect at 1, 2 with width 3 and height 0.
            typed->WriteValue(GetVector2());
            made = typed;
            break;
        }
        case FsmVariableKind::Vector3:
        {
            auto typed = scripting::MakeRef<FsmVector3>(name);
            typed->WriteValue(GetVector3());
            made = typed;
            break;
        }
        case FsmVariableKind::Color:
        {
            auto typed = scripting::MakeRef<FsmColor>(name);
            typed->WriteValue(GetColor());
            made = typed;
            break;
        }
        case FsmVariableKind::Rect:
        {
            auto typed = scripting::MakeRef<FsmRect>(name);
            typed->WriteValue(GetRect());
            made = typed;
            break;
        }
        case FsmVariableKind::Material:
        {
            auto typed = scripting::MakeRef<FsmMaterialObject>(name);
            typed->WriteValue(GetMaterial());
            made = typed;
            break;
        }
        case FsmVariableKind::Texture:
        {
            auto typed = scripting::MakeRef<FsmTextureObject>(name);
            typed->WriteValue(GetTexture());
            made = typed;
            break;
        }
        case FsmVariableKind::Quaternion:
        {
            auto typed = scripting::MakeRef<FsmQuaternion>(name);
            typed->WriteValue(GetQuaternion());
            made = typed;
            break;
        }
        case FsmVariableKind::Object:
        {
            auto typed = scripting::MakeRef<FsmObject>(name);
            typed->WriteValue(objectValue);
            made = typed;
            break;
        }
        // None has already returned at the top; the case is here so that the switch names each
        // kind.
        case FsmVariableKind::None: return;
    }
    // Assigned only once the new variable holds its value, so an exception before this point
    // leaves the previous variable in place.
    variable = made;
    static_cast<IFsmNamedVariable&>(*variable).SetUseVariable(useVariable);
}

void FsmAnyValue::TakeValueFrom(const FsmVariableBase* source)
{
    // Tested before the switch, so a null source returns quietly even when the kind is out of
    // range. Only the current kind's field is written below; the others keep their values.
    if (source == nullptr || kind == FsmVariableKind::None)
        return;
    switch (kind)
    {
        case FsmVariableKind::Float: floatValue = AnyValueAs<FsmFloat>(source).ReadValue(); return;
        case FsmVariableKind::Integer: intValue = AnyValueAs<FsmInteger>(source).ReadValue(); return;
        case FsmVariableKind::Bool: boolValue = AnyValueAs<FsmBool>(source).ReadValue(); return;
        case FsmVariableKind::GameObject: objectValue = AnyValueAs<FsmGameObject>(source).ReadValue(); return;
        case FsmVariableKind::String: stringValue = AnyValueAs<FsmString>(source).ReadValue(); return;
        case FsmVariableKind::Vector2: SetVector2(AnyValueAs<FsmVector2>(source).ReadValue()); return;
        case FsmVariableKind::Vector3: SetVector3(AnyValueAs<FsmVector3>(source).ReadValue()); return;
        // Colour (0.2, 0.4, 0.6, 0.5) is stored as (0.2, 0.4, 0.6, 0) and reads back with alpha 1,
        // so taking a colour and applying it again writes alpha 1 to the variable.
        case FsmVariableKind::Color: SetColor(AnyValueAs<FsmColor>(source).ReadValue()); return;
        case FsmVariableKind::Rect: SetRect(AnyValueAs<FsmRect>(source).ReadValue()); return;
        case FsmVariableKind::Material: objectValue = AnyValueAs<FsmMaterialObject>(source).ReadValue(); return;
        case FsmVariableKind::Texture: objectValue = AnyValueAs<FsmTextureObject>(source).ReadValue(); return;
        case FsmVariableKind::Quaternion: SetQuaternion(AnyValueAs<FsmQuaternion>(source).ReadValue()); return;
        case FsmVariableKind::Object: objectValue = AnyValueAs<FsmObject>(source).ReadValue(); return;
        case FsmVariableKind::None: return;
    }
    AnyValueUnsupported();
}

// The reverse of TakeValueFrom. The target may be any variable of the kind's class, not just the
// one held here, and its name and flag are left alone.
void FsmAnyValue::ApplyValueTo(FsmVariableBase* target) const
{
    if (target == nullptr || kind == FsmVariableKind::None)
        return;
    switch (kind)
    {
        case FsmVariableKind::Float: AnyValueAs<FsmFloat>(target).WriteValue(floatValue); return;
        case FsmVariableKind::Integer: AnyValueAs<FsmInteger>(target).WriteValue(intValue); return;
        case FsmVariableKind::Bool: AnyValueAs<FsmBool>(target).WriteValue(boolValue); return;
        case FsmVariableKind::GameObject: AnyValueAs<FsmGameObject>(target).WriteValue(GetGameObject()); return;
        case FsmVariableKind::String: AnyValueAs<FsmString>(target).WriteValue(stringValue); return;
        case FsmVariableKind::Vector2: AnyValueAs<FsmVector2>(target).WriteValue(GetVector2()); return;
        case FsmVariableKind::Vector3: AnyValueAs<FsmVector3>(target).WriteValue(GetVector3()); return;
        case FsmVariableKind::Color: AnyValueAs<FsmColor>(target).WriteValue(GetColor()); return;
        case FsmVariableKind::Rect: AnyValueAs<FsmRect>(target).WriteValue(GetRect()); return;
        case FsmVariableKind::Material: AnyValueAs<FsmMaterialObject>(target).WriteValue(GetMaterial()); return;
        case FsmVariableKind::Texture: AnyValueAs<FsmTextureObject>(target).WriteValue(GetTexture()); return;
        case FsmVariableKind::Quaternion: AnyValueAs<FsmQuaternion>(target).WriteValue(GetQuaternion()); return;
        case FsmVariableKind::Object: AnyValueAs<FsmObject>(target).WriteValue(objectValue); return;
        case FsmVariableKind::None: return;
    }
    AnyValueUnsupported();
}

void FsmAnyValue::RefreshFromVariable()
{
    // If the variable is missing, it is first built from the fields, so the take reads back what
    // they already held.
    TakeValueFrom(GetVariable().Get());
}

scripting::Value FsmAnyValue::GetValue()
{
    if (!AnyValueKindInRange(kind))
        AnyValueUnsupported();
    if (kind == FsmVariableKind::None)
        return scripting::Value();
    // Called only for its effect of creating the variable; the result below comes from the fields.
    // If a bound variable has gone from 1 to 5, this still returns 1 until RefreshFromVariable
    // runs.
    GetVariable();
    switch (kind)
    {
        case FsmVariableKind::Float: return scripting::Value(floatValue);
        case FsmVariableKind::Integer: return scripting::Value(intValue);
        case FsmVariableKind::Bool: return scripting::Value(boolValue);
        case FsmVariableKind::GameObject: return scripting::Value(GetGameObject());
        case FsmVariableKind::String: return scripting::Value(stringValue);
        case FsmVariableKind::Vector2: return scripting::Box(GetVector2());
        case FsmVariableKind::Vector3: return scripting::Box(GetVector3());
        case FsmVariableKind::Color: return scripting::Box(GetColor());
        case FsmVariableKind::Rect: return scripting::Box(GetRect());
        case FsmVariableKind::Material: return scripting::Value(GetMaterial());
        case FsmVariableKind::Texture: return scripting::Value(GetTexture());
        case FsmVariableKind::Quaternion: return scripting::Box(GetQuaternion());
        case FsmVariableKind::Object: return scripting::Value(objectValue);
        case FsmVariableKind::None: break;
    }
    return scripting::Value();
}

void FsmAnyValue::SetValue(const scripting::Value& value)
{
    using scripting::Unbox;
    const bool isNull = value.IsNull();
    // The object value keeps only an engine object of the wanted class; anything else clears it.
    auto engineObject = [&value, isNull]() -> scripting::Ref<QuarnEngine::Object> {
        // The kind is tested before GetObject is used. A script object that is not an engine
        // object fails the dynamic_cast and also ends as null.
        if (isNull || value.GetKind() != scripting::ValueKind::Object)
            return nullptr;
        return scripting::Ref<QuarnEngine::Object>(dynamic_cast<QuarnEngine::Object*>(value.GetObject()));
    };
    switch (kind)
    {
        // A failed Unbox throws before the assignment, so the field and the typed variable keep
        // their old values. The same holds for the other unboxed kinds.
        case FsmVariableKind::Float: floatValue = isNull ? 0.0f : Unbox<float>(value); break;
        case FsmVariableKind::Integer: intValue = isNull ? 0 : Unbox<int32_t>(value); break;
        case FsmVariableKind::Bool: boolValue = isNull ? false : Unbox<bool>(value); break;
        case FsmVariableKind::Vector2: SetVector2(isNull ? QuarnEngine::Vector2() : Unbox<QuarnEngine::Vector2>(value)); break;
        case FsmVariableKind::Vector3: SetVector3(isNull ? QuarnEngine::Vector3() : Unbox<QuarnEngine::Vector3>(value)); break;
        // The default for null is white and not a zeroed colour; it is stored as (1, 1, 1, 0), and
        // GetColor supplies the alpha.
        case FsmVariableKind::Color: SetColor(isNull ? QuarnEngine::Color::get_white() : Unbox<QuarnEngine::Color>(value)); break;
        case FsmVariableKind::Rect: SetRect(isNull ? QuarnEngine::Rect() : Unbox<QuarnEngine::Rect>(value)); break;
        case FsmVariableKind::Quaternion:
            SetQuaternion(isNull ? QuarnEngine::Quaternion::get_identity() : Unbox<QuarnEngine::Quaternion>(value));
            break;
        case FsmVariableKind::GameObject:
        {
            scripting::Ref<QuarnEngine::Object> object = engineObject();
            objectValue = AnyValueIsExactlyGameObject(object) ? object : nullptr;
            break;
        }
        case FsmVariableKind::String:
            // A value that is not text becomes the empty string instead of raising, unlike the
            // number and vector kinds.
            stringValue = !isNull && value.GetKind() == scripting::ValueKind::String ? value.GetString() : std::string();
            break;
        case FsmVariableKind::Material:
        {
            scripting::Ref<QuarnEngine::Object> object = engineObject();
            objectValue = FsmIsInstanceOf(object, FsmMaterialClass()) ? object : nullptr;
            break;
        }
        case FsmVariableKind::Texture:
        {
            scripting::Ref<QuarnEngine::Object> object = engineObject();
            objectValue = FsmIsInstanceOf(object, FsmTextureClass()) ? object : nullptr;
            break;
        }
        case FsmVariableKind::Object: objectValue = engineObject(); break;
        case FsmVariableKind::None:
        {
            if (isNull)
                throw System::NullReferenceException("Object reference not set to an instance of an object");
            const scripting::ScriptClass* type = value.GetClass();
            FsmEngineLog(2, kAnyValueNoKindMessage + (type != nullptr ? type->GetFullName() : std::string()));
            // Returns rather than breaks, so nothing is applied to a variable when the kind is
            // None.
            return;
        }
        // Catches kinds out of range, as this method does no range test beforehand.
        default: AnyValueUnsupported();
    }
    // A missing variable is not created here: CreateVariable will fill it from the fields when it
    // is first needed.
    if (variable)
        ApplyValueTo(variable.Get());
}

std::string FsmAnyValue::ToString()
{
    // The early return means that an unnamed value does not create a typed variable just to be
    // printed.
    if (variableName.empty())
        return FsmStoredNames::kNoneText;
    const scripting::Ref<FsmVariableBase>& typed = GetVariable();
    // The text comes from the typed variable, not from the fields. For the name "speed" the result
    // is "speed: " followed by that text.
    return variableName + kAnyValueSeparator + (typed ? typed->ToString() : std::string(FsmStoredNames::kNoneText));
}

std::string FsmAnyValue::ValueText()
{
    const scripting::Ref<FsmVariableBase>& typed = GetVariable();
    return typed ? typed->ToString() : std::string(FsmStoredNames::kNoneText);
}

void FsmAnyValue::LogDebug() const
{
    // Works from the kind and the flag alone, so logging does not create the typed variable and
    // the method can be const.
    const scripting::ScriptClass* kindClass = scripting::ClassOf<FsmVariableKind>();
    FsmEngineLog(0, kAnyValueKindLabel + kindClass->GetEnumName(static_cast<int64_t>(kind)));
    FsmEngineLog(0, kAnyValueUseVariableLabel + scripting::Value(useVariable).ToString());
}
} // namespace Quarn::StateMachine

// Gives script code the names of the kinds. A new kind needs an item here as well as an
// enumerator, a class test in FsmVariableKindOf, a wider range test and a case in each switch.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmVariableKind, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmVariableKind")
{
    using Quarn::StateMachine::FsmVariableKind;
    c.Item("None", FsmVariableKind::None);
    c.Item("Float", FsmVariableKind::Float);
    c.Item("Integer", FsmVariableKind::Integer);
    c.Item("Bool", FsmVariableKind::Bool);
    c.Item("GameObject", FsmVariableKind::GameObject);
    c.Item("String", FsmVariableKind::String);
    c.Item("Vector2", FsmVariableKind::Vector2);
    c.Item("Vector3", FsmVariableKind::Vector3);
    c.Item("Color", FsmVariableKind::Color);
    c.Item("Rect", FsmVariableKind::Rect);
    c.Item("Material", FsmVariableKind::Material);
    c.Item("Texture", FsmVariableKind::Texture);
    c.Item("Quaternion", FsmVariableKind::Quaternion);
    c.Item("Object", FsmVariableKind::Object);
}

// Uses the same field list macro that declares the members in the class, so a field added to the
// list is declared and registered together.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmAnyValue, FsmStoredNames::kStateMachineLibrary, "FsmAnyValue", FSM_ANY_VALUE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
