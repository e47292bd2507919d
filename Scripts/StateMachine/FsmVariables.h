#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmVariableBase.h"

// The thirteen typed variables. Every class has three constructors: unnamed (the empty name, the
// class default, use-variable clear), named (use-variable set exactly when the name is neither null
// nor empty) and a copy from another variable of its class (a null source leaves a null name and
// the default value; the three object classes raise System.NullReferenceException instead).
//
// ReadValue and WriteValue are the runtime's most frequent calls: a plain field access each, with
// no check of the flag or the name, no lookup and no allocation. From... makes a new unnamed
// variable holding the value; actions use it for parameter defaults only.
namespace Quarn::StateMachine
{
#define FSM_BOOL_FIELDS(FIELD) FIELD(protected, bool, value, false, .Attr<QuarnEngine::SerializeField>())

class FsmBool final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmBool, FSM_BOOL_FIELDS);
    FsmBool() = default;
    explicit FsmBool(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmBool(const FsmBool* source);
    ~FsmBool() override;

    bool ReadValue() const { return value; }
    void WriteValue(bool newValue) { value = newValue; }
    std::string ToString() const override;
    static scripting::Ref<FsmBool> FromBool(bool value);
};

#define FSM_INTEGER_FIELDS(FIELD) FIELD(protected, int32_t, value, 0, .Attr<QuarnEngine::SerializeField>())

class FsmInteger final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmInteger, FSM_INTEGER_FIELDS);
    FsmInteger() = default;
    explicit FsmInteger(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmInteger(const FsmInteger* source);
    ~FsmInteger() override;

    int32_t ReadValue() const { return value; }
    void WriteValue(int32_t newValue) { value = newValue; }
    std::string ToString() const override;
    static scripting::Ref<FsmInteger> FromInt(int32_t value);
};

#define FSM_FLOAT_FIELDS(FIELD) FIELD(protected, float, value, 0.0f, .Attr<QuarnEngine::SerializeField>())

class FsmFloat final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmFloat, FSM_FLOAT_FIELDS);
    FsmFloat() = default;
    explicit FsmFloat(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmFloat(const FsmFloat* source);
    ~FsmFloat() override;

    float ReadValue() const { return value; }
    void WriteValue(float newValue) { value = newValue; }
    std::string ToString() const override;
    static scripting::Ref<FsmFloat> FromFloat(float value);
};

#define FSM_STRING_FIELDS(FIELD) FIELD(protected, std::string, value, , .Attr<QuarnEngine::SerializeField>())

class FsmString final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmString, FSM_STRING_FIELDS);
    FsmString() = default;
    explicit FsmString(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmString(const FsmString* source);
    ~FsmString() override;

    const std::string& ReadValue() const { return value; }
    void WriteValue(std::string newValue) { value = std::move(newValue); }
    std::string ToString() const override;
    static scripting::Ref<FsmString> FromString(std::string value);
};

#define FSM_VECTOR2_FIELDS(FIELD) FIELD(protected, QuarnEngine::Vector2, value, , .Attr<QuarnEngine::SerializeField>())

class FsmVector2 final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmVector2, FSM_VECTOR2_FIELDS);
    FsmVector2() = default;
    explicit FsmVector2(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmVector2(const FsmVector2* source);
    ~FsmVector2() override;

    const QuarnEngine::Vector2& ReadValue() const { return value; }
    void WriteValue(QuarnEngine::Vector2 newValue) { value = newValue; }
    std::string ToString() const override;
    static scripting::Ref<FsmVector2> FromVector2(float x, float y);
};

#define FSM_VECTOR3_FIELDS(FIELD) FIELD(protected, QuarnEngine::Vector3, value, , .Attr<QuarnEngine::SerializeField>())

class FsmVector3 final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmVector3, FSM_VECTOR3_FIELDS);
    FsmVector3() = default;
    explicit FsmVector3(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmVector3(const FsmVector3* source);
    ~FsmVector3() override;

    const QuarnEngine::Vector3& ReadValue() const { return value; }
    void WriteValue(QuarnEngine::Vector3 newValue) { value = newValue; }
    std::string ToString() const override;
    static scripting::Ref<FsmVector3> FromVector3(float x, float y, float z);
};

#define FSM_COLOR_FIELDS(FIELD) FIELD(protected, QuarnEngine::Color, value, (QuarnEngine::Color(0.0f, 0.0f, 0.0f, 1.0f)), .Attr<QuarnEngine::SerializeField>())

class FsmColor final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmColor, FSM_COLOR_FIELDS);
    FsmColor() = default;
    explicit FsmColor(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmColor(const FsmColor* source);
    ~FsmColor() override;

    const QuarnEngine::Color& ReadValue() const { return value; }
    void WriteValue(QuarnEngine::Color newValue) { value = newValue; }
    std::string ToString() const override;
    static scripting::Ref<FsmColor> FromColor(float r, float g, float b, float a);
};

#define FSM_RECT_FIELDS(FIELD) FIELD(protected, QuarnEngine::Rect, value, , .Attr<QuarnEngine::SerializeField>())

class FsmRect final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmRect, FSM_RECT_FIELDS);
    FsmRect() = default;
    explicit FsmRect(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmRect(const FsmRect* source);
    ~FsmRect() override;

    const QuarnEngine::Rect& ReadValue() const { return value; }
    void WriteValue(QuarnEngine::Rect newValue) { value = newValue; }
    std::string ToString() const override;
    static scripting::Ref<FsmRect> FromRect(float x, float y, float width, float height);
};

#define FSM_QUATERNION_FIELDS(FIELD) FIELD(protected, QuarnEngine::Quaternion, value, , .Attr<QuarnEngine::SerializeField>())

class FsmQuaternion final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmQuaternion, FSM_QUATERNION_FIELDS);
    FsmQuaternion() = default;
    explicit FsmQuaternion(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmQuaternion(const FsmQuaternion* source);
    ~FsmQuaternion() override;

    const QuarnEngine::Quaternion& ReadValue() const { return value; }
    void WriteValue(QuarnEngine::Quaternion newValue) { value = newValue; }
    std::string ToString() const override;
    static scripting::Ref<FsmQuaternion> FromQuaternion(float x, float y, float z, float w);
};

#define FSM_GAME_OBJECT_FIELDS(FIELD) FIELD(protected, scripting::Ref<QuarnEngine::GameObject>, value, , .Attr<QuarnEngine::SerializeField>())

class FsmGameObject final : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmGameObject, FSM_GAME_OBJECT_FIELDS);
    FsmGameObject() = default;
    explicit FsmGameObject(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    explicit FsmGameObject(const FsmGameObject* source);
    ~FsmGameObject() override;

    const scripting::Ref<QuarnEngine::GameObject>& ReadValue() const { return value; }
    void WriteValue(scripting::Ref<QuarnEngine::GameObject> newValue) { value = std::move(newValue); }
    std::string ToString() const override;
    static scripting::Ref<FsmGameObject> FromGameObject(scripting::Ref<QuarnEngine::GameObject> value);
};

#define FSM_OBJECT_FIELDS(FIELD)                                                                         \
    FIELD(protected, std::string, typeName, , .Attr<QuarnEngine::SerializeField>())                      \
    FIELD(protected, scripting::Ref<QuarnEngine::Object>, value, , .Attr<QuarnEngine::SerializeField>()) \
    FIELD(private, const scripting::ScriptClass*, objectType, nullptr)

// An engine object, with the type the variable accepts. The type name is what data keeps; the type
// is resolved from it on demand and then kept.
class FsmObject : public FsmVariableBase
{
    SCRIPT_DECLARE_FIELDS(FsmObject, FSM_OBJECT_FIELDS);
    // No type filter.
    FsmObject() = default;
    // Accepts any engine object: the filter starts as QuarnEngine.Object.
    explicit FsmObject(FsmNameArg variableName);
    // Takes the value, type name and type too. Raises System.NullReferenceException for null.
    explicit FsmObject(const FsmObject* source);
    ~FsmObject() override;

    const scripting::Ref<QuarnEngine::Object>& ReadValue() const { return value; }
    void WriteValue(scripting::Ref<QuarnEngine::Object> newValue) { value = std::move(newValue); }
    // The empty text when no type was ever set (text slots hold no null).
    const std::string& GetTypeName() const { return typeName; }
    // The kept type, else the one the type name names (QuarnEngine.Object for no name), kept from
    // then on.
    const scripting::ScriptClass* GetObjectType();
    // Null means QuarnEngine.Object. A held live object that is not of the type (or a subclass)
    // is dropped.
    void SetObjectType(const scripting::ScriptClass* type);
    std::string ToString() const override;
    static scripting::Ref<FsmObject> FromObject(scripting::Ref<QuarnEngine::Object> value);
};

// An object variable whose read gives only a material (QuarnEngine.Material or a subclass); the
// write stores any object. Reading through FsmObject gives what was stored.
class FsmMaterialObject final : public FsmObject
{
public:
    FsmMaterialObject() = default;
    explicit FsmMaterialObject(FsmNameArg variableName) : FsmObject(variableName) {}
    // From any object variable: its name, flags, type and value.
    explicit FsmMaterialObject(const FsmObject* source) : FsmObject(source) {}
    ~FsmMaterialObject() override;
    scripting::Ref<QuarnEngine::Object> ReadValue() const;
};

// The same for textures (QuarnEngine.Texture or a subclass).
class FsmTextureObject final : public FsmObject
{
public:
    FsmTextureObject() = default;
    explicit FsmTextureObject(FsmNameArg variableName) : FsmObject(variableName) {}
    explicit FsmTextureObject(const FsmObject* source) : FsmObject(source) {}
    ~FsmTextureObject() override;
    scripting::Ref<QuarnEngine::Object> ReadValue() const;
};

// The engine classes the two filtered reads accept, found by name: null while the program has none.
const scripting::ScriptClass* FsmMaterialClass();
const scripting::ScriptClass* FsmTextureClass();
// Whether the reference is not null (a destroyed object counts) and its class is the type or derives
// from it; false for a null type.
bool FsmIsInstanceOf(const scripting::Ref<QuarnEngine::Object>& object, const scripting::ScriptClass* type);
} // namespace Quarn::StateMachine
