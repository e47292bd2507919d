/*
 * Implements the typed variables: how each one is copied, made from a plain value and turned into
 * text, and how its class is registered with the script runtime. The simple classes share one
 * shape: the base constructor takes over the source's name and flags, then the class copies its
 * own value. Object variables also carry an accepted type as a stored name and a resolved class
 * pointer, which the constructors and SetObjectType change together and GetObjectType fills in
 * when the pointer is still null. Material and texture variables store through FsmObject and
 * filter only when read, using engine classes looked up by name and kept in function statics. The
 * registrations at the end pass the same field lists that the header uses to declare the classes.
 */
#include "Scripts/StateMachine/FsmVariables.h"

#include <utility>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"

namespace Quarn::StateMachine
{
namespace
{
// The none text for a null or destroyed object, else what the object says of itself.
std::string FsmVariablesObjectText(const scripting::Ref<QuarnEngine::Object>& object, bool byName)
{
    // This test has to come before the return below, which dereferences the reference.
    if (!QuarnEngine::Object::OperatorBool(object))
        return FsmStoredNames::kNoneText;
    // Game object variables ask for the name, object variables for the object's own ToString.
    return byName ? object->get_name() : object->ToString();
}

// The cache is a reference to the caller's static pointer, so a find is written back there and
// later calls skip the registry. A miss leaves it null and the next call searches again.
const scripting::ScriptClass* FsmVariablesEngineClass(const char* fullName, const scripting::ScriptClass*& cache)
{
    // A class missing now may register later (generic instances do); only a find is kept.
    if (cache == nullptr)
        cache = scripting::ScriptRegistry::Get().FindType(fullName);
    return cache;
}
} // namespace

const scripting::ScriptClass* FsmMaterialClass()
{
    // Each of the two lookups needs its own static; sharing one would make the second return the
    // class found by the first.
    static const scripting::ScriptClass* s_Material = nullptr;
    return FsmVariablesEngineClass("QuarnEngine.Material, QuarnEngine", s_Material);
}

const scripting::ScriptClass* FsmTextureClass()
{
    static const scripting::ScriptClass* s_Texture = nullptr;
    return FsmVariablesEngineClass("QuarnEngine.Texture, QuarnEngine", s_Texture);
}

// Tests the bare reference and not OperatorBool, which is why a destroyed object still counts. The
// order matters: the reference and the type are both checked before GetClass is called.
bool FsmIsInstanceOf(const scripting::Ref<QuarnEngine::Object>& object, const scripting::ScriptClass* type)
{
    return object && type != nullptr && object->GetClass()->IsSubclassOf(type, false);
}

FsmBool::FsmBool(const FsmBool* source) : FsmVariableBase(source)
{
    // The base constructor has already run with the same pointer and accepts null; here a null
    // source simply leaves the field at its declared default, false.
    if (source != nullptr)
        value = source->value;
}

FsmBool::~FsmBool() = default;

std::string FsmBool::ToString() const
{
    // Goes through the runtime's Value so that the text is the runtime's form of a bool;
    // std::to_string would give 1 or 0.
    return scripting::Value(value).ToString();
}

scripting::Ref<FsmBool> FsmBool::FromBool(bool value)
{
    // The empty name selects the named constructor and leaves the use-variable flag clear, so the
    // result counts as a literal value. The other From... methods do the same, except FromObject.
    scripting::Ref<FsmBool> variable = scripting::MakeRef<FsmBool>(FsmNameArg(std::string_view()));
    variable->value = value;
    return variable;
}

FsmInteger::FsmInteger(const FsmInteger* source) : FsmVariableBase(source)
{
    if (source != nullptr)
        value = source->value;
}

FsmInteger::~FsmInteger() = default;

std::string FsmInteger::ToString() const
{
    // Plain decimal with a leading minus where needed: -5 gives "-5".
    return std::to_string(value);
}

scripting::Ref<FsmInteger> FsmInteger::FromInt(int32_t value)
{
    scripting::Ref<FsmInteger> variable = scripting::MakeRef<FsmInteger>(FsmNameArg(std::string_view()));
    variable->value = value;
    return variable;
}

FsmFloat::FsmFloat(const FsmFloat* source) : FsmVariableBase(source)
{
    if (source != nullptr)
        value = source->value;
}

FsmFloat::~FsmFloat() = default;

std::string FsmFloat::ToString() const
{
    // Formatted by the runtime's Value; std::to_string would print 0.5 as 0.500000.
    return scripting::Value(value).ToString();
}

scripting::Ref<FsmFloat> FsmFloat::FromFloat(float value)
{
    scripting::Ref<FsmFloat> variable = scripting::MakeRef<FsmFloat>(FsmNameArg(std::string_view()));
    variable->value = value;
    return variable;
}

FsmString::FsmString(const FsmString* source) : FsmVariableBase(source)
{
    if (source != nullptr)
        value = source->value;
}

FsmString::~FsmString() = default;

std::string FsmString::ToString() const
{
    // Returns a copy of the text. An empty value gives empty text, not the none text that object
    // variables show.
    return value;
}

scripting::Ref<FsmString> FsmString::FromString(std::string value)
{
    scripting::Ref<FsmString> variable = scripting::MakeRef<FsmString>(FsmNameArg(std::string_view()));
    variable->value = std::move(value);
    return variable;
}

FsmVector2::FsmVector2(const FsmVector2* source) : FsmVariableBase(source)
{
    if (source != nullptr)
        value = source->value;
}

FsmVector2::~FsmVector2() = default;

std::string FsmVector2::ToString() const
{
    return value.ToString();
}

scripting::Ref<FsmVector2> FsmVector2::FromVector2(float x, float y)
{
    scripting::Ref<FsmVector2> variable = scripting::MakeRef<FsmVector2>(FsmNameArg(std::string_view()));
    variable->value = QuarnEngine::Vector2(x, y);
    return variable;
}

FsmVector3::FsmVector3(const FsmVector3* source) : FsmVariableBase(source)
{
    if (source != nullptr)
        value = source->value;
}

FsmVector3::~FsmVector3() = default;

std::string FsmVector3::ToString() const
{
    return value.ToString();
}

scripting::Ref<FsmVector3> FsmVector3::FromVector3(float x, float y, float z)
{
    scripting::Ref<FsmVector3> variable = scripting::MakeRef<FsmVector3>(FsmNameArg(std::string_view()));
    variable->value = QuarnEngine::Vector3(x, y, z);
    return variable;
}

FsmColor::FsmColor(const FsmColor* source) : FsmVariableBase(source)
{
    // With a null source the value stays at the field default of 0, 0, 0, 1, which is opaque black
    // and not all zeros.
    if (source != nullptr)
        value = source->value;
}

FsmColor::~FsmColor() = default;

std::string FsmColor::ToString() const
{
    return value.ToString();
}

scripting::Ref<FsmColor> FsmColor::FromColor(float r, float g, float b, float a)
{
    scripting::Ref<FsmColor> variable = scripting::MakeRef<FsmColor>(FsmNameArg(std::string_view()));
    variable->value = QuarnEngine::Color(r, g, b, a);
    return variable;
}

FsmRect::FsmRect(const FsmRect* source) : FsmVariableBase(source)
{
    if (source != nullptr)
        value = source->value;
}

FsmRect::~FsmRect() = default;

std::string FsmRect::ToString() const
{
    return value.ToString();
}

scripting::Ref<FsmRect> FsmRect::FromRect(float x, float y, float width, float height)
{
    scripting::Ref<FsmRect> variable = scripting::MakeRef<FsmRect>(FsmNameArg(std::string_view()));
    variable->value = QuarnEngine::Rect(x, y, width, height);
    return variable;
}

FsmQuaternion::FsmQuaternion(const FsmQuaternion* source) : FsmVariableBase(source)
{
    if (source != nullptr)
        value = source->value;
}

FsmQuaternion::~FsmQuaternion() = default;

std::string FsmQuaternion::ToString() const
{
    return value.ToString();
}

scripting::Ref<FsmQuaternion> FsmQuaternion::FromQuaternion(float x, float y, float z, float w)
{
    scripting::Ref<FsmQuaternion> variable = scripting::MakeRef<FsmQuaternion>(FsmNameArg(std::string_view()));
    // The four components are stored in the order given; nothing is normalised here.
    variable->value = QuarnEngine::Quaternion(x, y, z, w);
    return variable;
}

FsmGameObject::FsmGameObject(const FsmGameObject* source) : FsmVariableBase(source)
{
    // Copies the reference, so both variables then refer to the same game object.
    if (source != nullptr)
        value = source->value;
}

FsmGameObject::~FsmGameObject() = default;

std::string FsmGameObject::ToString() const
{
    return FsmVariablesObjectText(value, true);
}

scripting::Ref<FsmGameObject> FsmGameObject::FromGameObject(scripting::Ref<QuarnEngine::GameObject> value)
{
    scripting::Ref<FsmGameObject> variable = scripting::MakeRef<FsmGameObject>(FsmNameArg(std::string_view()));
    variable->value = std::move(value);
    return variable;
}

// Sets the type pointer and its name together, so a named variable has its filter from the start.
// The default constructor leaves both unset until GetObjectType or SetObjectType runs.
FsmObject::FsmObject(FsmNameArg variableName) : FsmVariableBase(variableName)
{
    objectType = scripting::ClassOf<QuarnEngine::Object>();
    typeName = objectType->GetFullName();
}

FsmObject::FsmObject(const FsmObject* source) : FsmVariableBase(source)
{
    // The base constructor accepts null, so the check is made here, before the first read through
    // source. The material and texture copy constructors forward to this one and therefore raise
    // the same exception.
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    value = source->value;
    typeName = source->typeName;
    // May still be null if the source never resolved its type; the copy then resolves it from the
    // copied name on its own first GetObjectType call.
    objectType = source->objectType;
}

FsmObject::~FsmObject() = default;

const scripting::ScriptClass* FsmObject::GetObjectType()
{
    if (objectType != nullptr)
        return objectType;
    // The default name is written into the field, so asking an untyped variable for its type also
    // changes what GetTypeName returns and what is serialized.
    if (typeName.empty())
        typeName = scripting::ClassOf<QuarnEngine::Object>()->GetFullName();
    // If the lookup yields null, the pointer stays null and the next call tries the same name
    // again.
    objectType = FsmTypeLookup::FindType(typeName);
    return objectType;
}

// Changes the filter and checks the held object once, at this moment. WriteValue does not look at
// the type, so an object written later is stored whatever its class.
void FsmObject::SetObjectType(const scripting::ScriptClass* type)
{
    if (type == nullptr)
        type = scripting::ClassOf<QuarnEngine::Object>();
    objectType = type;
    // The liveness test guards the GetClass call. It also means that a destroyed object stays in
    // the field, even if its class does not fit. Example: with a live texture held, setting the
    // material class clears the value, while setting QuarnEngine.Object keeps it.
    if (QuarnEngine::Object::OperatorBool(value) && !value->GetClass()->IsSubclassOf(type, false))
        value = nullptr;
    // The name must follow the pointer, because only the name is marked for serialization; a stale
    // one would bring the old type back after loading.
    typeName = type->GetFullName();
}

std::string FsmObject::ToString() const
{
    return FsmVariablesObjectText(value, false);
}

scripting::Ref<FsmObject> FsmObject::FromObject(scripting::Ref<QuarnEngine::Object> newValue)
{
    // Uses the default constructor, unlike the other From... methods, so the type name is empty
    // and the type unresolved. The first GetObjectType call then settles on QuarnEngine.Object.
    scripting::Ref<FsmObject> variable = scripting::MakeRef<FsmObject>();
    variable->value = std::move(newValue);
    return variable;
}

FsmMaterialObject::~FsmMaterialObject() = default;

// Hides FsmObject::ReadValue and does not override it, so the static type of the pointer decides
// whether the filter applies. An object that fails the test is read as null but stays stored.
scripting::Ref<QuarnEngine::Object> FsmMaterialObject::ReadValue() const
{
    // The qualified call is needed: a bare ReadValue() would call this method again without end.
    const scripting::Ref<QuarnEngine::Object>& held = FsmObject::ReadValue();
    // While the material class is not registered, FsmMaterialClass gives null, the test is false
    // and even a real material reads as null.
    return FsmIsInstanceOf(held, FsmMaterialClass()) ? held : nullptr;
}

FsmTextureObject::~FsmTextureObject() = default;

scripting::Ref<QuarnEngine::Object> FsmTextureObject::ReadValue() const
{
    const scripting::Ref<QuarnEngine::Object>& held = FsmObject::ReadValue();
    // Same rule as for materials: null until the texture class can be found, and the stored object
    // is left untouched.
    return FsmIsInstanceOf(held, FsmTextureClass()) ? held : nullptr;
}
} // namespace Quarn::StateMachine

// The field list macro is the one that declares the members, so a field added there is both
// declared and registered. The base named in each block must match the C++ base class.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmBool, FsmStoredNames::kStateMachineLibrary, "FsmBool", FSM_BOOL_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmInteger, FsmStoredNames::kStateMachineLibrary, "FsmInteger", FSM_INTEGER_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmFloat, FsmStoredNames::kStateMachineLibrary, "FsmFloat", FSM_FLOAT_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmString, FsmStoredNames::kStateMachineLibrary, "FsmString", FSM_STRING_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmVector2, FsmStoredNames::kStateMachineLibrary, "FsmVector2", FSM_VECTOR2_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmVector3, FsmStoredNames::kStateMachineLibrary, "FsmVector3", FSM_VECTOR3_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmColor, FsmStoredNames::kStateMachineLibrary, "FsmColor", FSM_COLOR_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmRect, FsmStoredNames::kStateMachineLibrary, "FsmRect", FSM_RECT_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmQuaternion, FsmStoredNames::kStateMachineLibrary, "FsmQuaternion", FSM_QUATERNION_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmGameObject, FsmStoredNames::kStateMachineLibrary, "FsmGameObject", FSM_GAME_OBJECT_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

// Of the three fields listed, the type name and the value carry the SerializeField attribute; the
// resolved type pointer does not, and is rebuilt from the name.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmObject, FsmStoredNames::kStateMachineLibrary, "FsmObject", FSM_OBJECT_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

// Adds no fields of its own, so it is registered without a field list, with assembly and namespace
// passed separately. Its base is FsmObject, where the type name and value are declared.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmMaterialObject, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmMaterialObject")
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmObject>();
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmTextureObject, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmTextureObject")
{
    c.Flags(scripting::kClassSerializable);
    c.Base<Quarn::StateMachine::FsmObject>();
}
