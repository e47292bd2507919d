#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
class GameObject;
}

namespace Quarn::StateMachine
{
class FsmVariableBase;

// The code of a typed variable class.
enum class FsmVariableKind : int32_t
{
    None = -1,
    Float = 0,
    Integer = 1,
    Bool = 2,
    GameObject = 3,
    String = 4,
    Vector2 = 5,
    Vector3 = 6,
    Color = 7,
    Rect = 8,
    Material = 9,
    Texture = 10,
    Quaternion = 11,
    Object = 12,
};

// The kind of the variable's exact class; None for null.
FsmVariableKind FsmVariableKindOf(const FsmVariableBase* variable);

#define FSM_ANY_VALUE_FIELDS(FIELD)                                   \
    FIELD(public, scripting::Ref<FsmVariableBase>, variable, )        \
    FIELD(public, std::string, variableName, )                        \
    FIELD(public, bool, useVariable, false)                           \
    FIELD(public, FsmVariableKind, kind, FsmVariableKind::Float)      \
    FIELD(public, float, floatValue, 0.0f)                            \
    FIELD(public, int32_t, intValue, 0)                               \
    FIELD(public, bool, boolValue, false)                             \
    FIELD(public, std::string, stringValue, )                         \
    FIELD(public, QuarnEngine::Vector4, vectorValue, )                \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, objectValue, )

// A parameter whose variable kind is chosen in data. The value sits in kind-neutral fields; the
// typed variable of the kind is made on demand, or is the machine's variable once bound. The
// vector value keeps 2-vectors as (x, y, 0, 0), 3-vectors as (x, y, z, 0), colours as (r, g, b, 0)
// (alpha is not kept: reading a colour back gives alpha 1), rectangles and quaternions whole; the
// object value serves game objects, materials, textures and objects.
class FsmAnyValue final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmAnyValue, FSM_ANY_VALUE_FIELDS);
    // Every field zero or null: kind float, no typed variable yet.
    FsmAnyValue();
    // Name, flag and kind of the source, the value taken from its typed variable (made on the
    // source when missing); this copy's own variable is made when first needed. Null raises
    // System.NullReferenceException.
    explicit FsmAnyValue(FsmAnyValue* source);
    // Kind, name and value of the variable, which is not attached; use-variable stays clear. Null
    // raises System.NullReferenceException.
    explicit FsmAnyValue(const FsmVariableBase* source);
    ~FsmAnyValue() override;

    FsmVariableKind GetKind() const { return kind; }
    // A different kind makes a new typed variable of it.
    void SetKind(FsmVariableKind newKind);
    // Made first when missing (None leaves it null).
    const scripting::Ref<FsmVariableBase>& GetVariable();
    // Attaches the variable (its kind becomes this kind) and takes its value, name and flag; null
    // leaves kind None and no variable.
    void SetVariable(const scripting::Ref<FsmVariableBase>& newVariable);
    void UpdateKindFrom(const FsmVariableBase* source);
    // The kind's value type; the held object's own class for Object (null raises
    // System.NullReferenceException); null for None.
    const scripting::ScriptClass* GetValueType() const;
    bool IsUnset() const { return useVariable && variableName.empty(); }
    const std::string& GetName() const { return variableName; }
    bool GetUseVariable() const { return useVariable; }

    QuarnEngine::Vector2 GetVector2() const { return QuarnEngine::Vector2(vectorValue.x, vectorValue.y); }
    void SetVector2(const QuarnEngine::Vector2& v) { vectorValue = QuarnEngine::Vector4(v.x, v.y, 0.0f, 0.0f); }
    QuarnEngine::Vector3 GetVector3() const { return QuarnEngine::Vector3(vectorValue.x, vectorValue.y, vectorValue.z); }
    void SetVector3(const QuarnEngine::Vector3& v) { vectorValue = QuarnEngine::Vector4(v.x, v.y, v.z, 0.0f); }
    QuarnEngine::Color GetColor() const { return QuarnEngine::Color(vectorValue.x, vectorValue.y, vectorValue.z, 1.0f); }
    void SetColor(const QuarnEngine::Color& c) { vectorValue = QuarnEngine::Vector4(c.r, c.g, c.b, 0.0f); }
    QuarnEngine::Rect GetRect() const { return QuarnEngine::Rect(vectorValue.x, vectorValue.y, vectorValue.z, vectorValue.w); }
    void SetRect(const QuarnEngine::Rect& r) { vectorValue = QuarnEngine::Vector4(r.x, r.y, r.width, r.height); }
    QuarnEngine::Quaternion GetQuaternion() const { return QuarnEngine::Quaternion(vectorValue.x, vectorValue.y, vectorValue.z, vectorValue.w); }
    void SetQuaternion(const QuarnEngine::Quaternion& q) { vectorValue = QuarnEngine::Vector4(q.x, q.y, q.z, q.w); }
    // The object value when its class is exactly QuarnEngine.GameObject, else null.
    scripting::Ref<QuarnEngine::GameObject> GetGameObject() const;
    // The object value when it is a material (texture), subclasses included, else null.
    scripting::Ref<QuarnEngine::Object> GetMaterial() const;
    scripting::Ref<QuarnEngine::Object> GetTexture() const;
    void SetGameObject(const scripting::Ref<QuarnEngine::GameObject>& value);
    void SetMaterial(scripting::Ref<QuarnEngine::Object> value) { objectValue = std::move(value); }
    void SetTexture(scripting::Ref<QuarnEngine::Object> value) { objectValue = std::move(value); }

    // A new typed variable of the kind, named as this value, holding the value fields; it replaces
    // the typed variable and takes this value's use-variable flag. None does nothing; a kind out of
    // range raises System.NotSupportedException.
    void CreateVariable();
    // The variable is treated as of the kind's class: another class raises
    // System.InvalidCastException. Null or kind None does nothing.
    void TakeValueFrom(const FsmVariableBase* source);
    void ApplyValueTo(FsmVariableBase* target) const;
    void RefreshFromVariable();
    // The value boxed as the kind's value type (the typed variable is made first); null for None.
    scripting::Value GetValue();
    // Stores a boxed value by the kind, then applies it to the typed variable when there is one.
    // Value kinds need exactly their type (else System.InvalidCastException naming both types) and
    // take their default for null (white for colours, the identity for quaternions); object kinds
    // and text keep only a value of their class. Kind None logs an error for a value and raises
    // System.NullReferenceException for null.
    void SetValue(const scripting::Value& value);

    // The none text for no name; else the name, a separator and the typed variable's text.
    std::string ToString();
    // The typed variable's text, or the none text without one.
    std::string ValueText();
    // Two lines to the engine log: the kind's name and the use-variable flag.
    void LogDebug() const;
};
} // namespace Quarn::StateMachine
