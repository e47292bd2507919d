// Values of any kind: reading an entry and writing a boxed value into the variable an entry names.
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"

#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace qe = QuarnEngine;

namespace
{
// The machine's variables; a machine without a set searches only the globals, through an empty set.
scripting::Ref<FsmVariableSet> ValuesVariablesOf(FsmInstance* machine)
{
    // The fallback set is made anew on each call and is not stored on the machine. The returned
    // reference is what keeps it alive, so callers hold it in a local for as long as they use
    // variables found through it.
    const scripting::Ref<FsmVariableSet>& variables = machine->GetVariableSet();
    return variables ? variables : scripting::MakeRef<FsmVariableSet>();
}

// The engine type of each variable kind, as the compatibility check compares it.
const scripting::ScriptClass* ValuesTypeOfKind(FsmVariableKind kind)
{
    // ApplyValueToVariable compares these classes by pointer, so a value must be of exactly the
    // class listed here: one derived from Texture2D does not count as a match for Texture. Object
    // is the exception, since the check there is skipped when the expected class is Object.
    switch (kind)
    {
        case FsmVariableKind::Float: return scripting::ClassOf<float>();
        case FsmVariableKind::Integer: return scripting::ClassOf<int32_t>();
        case FsmVariableKind::Bool: return scripting::ClassOf<bool>();
        case FsmVariableKind::GameObject: return scripting::ClassOf<qe::GameObject>();
        case FsmVariableKind::String: return scripting::ClassOf<std::string>();
        case FsmVariableKind::Vector2: return scripting::ClassOf<qe::Vector2>();
        case FsmVariableKind::Vector3: return scripting::ClassOf<qe::Vector3>();
        case FsmVariableKind::Color: return scripting::ClassOf<qe::Color>();
        case FsmVariableKind::Rect: return scripting::ClassOf<qe::Rect>();
        case FsmVariableKind::Material: return scripting::ClassOf<qe::Material>();
        case FsmVariableKind::Texture: return scripting::ClassOf<qe::Texture2D>();
        case FsmVariableKind::Quaternion: return scripting::ClassOf<qe::Quaternion>();
        case FsmVariableKind::Object: return scripting::ClassOf<qe::Object>();
        // A kind outside the thirteen has no class. The null result equals none of the classes
        // above, and ValuesClassName can still print it.
        default: return nullptr;
    }
}

// Null is accepted because the expected class is null for a kind that ValuesTypeOfKind does not
// know, and the mismatch message must still be built from it.
std::string ValuesClassName(const scripting::ScriptClass* type)
{
    return type != nullptr ? type->GetFullName() : std::string("null");
}

// The struct kinds (vectors, colour, rect, quaternion) go through Box, while numbers, strings and
// object references are given to the Value constructor directly. ApplyValueToVariable unboxes
// these structs by the same type.
template<class T>
scripting::Value ValuesBoxStruct(const T& value)
{
    return scripting::Box(value);
}

// An engine object viewed as one; a value that is no engine object raises System.InvalidCastException.
scripting::Ref<qe::Object> ValuesEngineObjectOf(const scripting::Value& value)
{
    // The cast gives none both for a null value and for an object of a foreign class. The IsNull
    // test tells the two apart: a null passes through as an empty reference, and only a real
    // object of the wrong class throws.
    scripting::Ref<qe::Object> object = scripting::RefCast<qe::Object>(scripting::Ref<scripting::ScriptObject>(value.GetObject()));
    if (!object && !value.IsNull())
        throw System::InvalidCastException("Specified cast is not valid: " + ValuesClassName(value.GetClass()) + " is not an engine object.");
    return object;
}

// Resets the variable of the kind to its kind's empty value.
bool ValuesResetVariable(FsmVariableSet& variables, FsmVariableKind kind, const std::string& name)
{
    // Each kind has its own find operation and value type, so the empty value has to be chosen per
    // kind. Object references are cleared to none, and a string becomes empty text.
    switch (kind)
    {
        case FsmVariableKind::Float: variables.FindFloatVariable(name)->WriteValue(0.0f); return true;
        case FsmVariableKind::Integer: variables.FindIntegerVariable(name)->WriteValue(0); return true;
        case FsmVariableKind::Bool: variables.FindBoolVariable(name)->WriteValue(false); return true;
        case FsmVariableKind::GameObject: variables.FindGameObjectVariable(name)->WriteValue(nullptr); return true;
        case FsmVariableKind::String: variables.FindStringVariable(name)->WriteValue(std::string()); return true;
        case FsmVariableKind::Vector2: variables.FindVector2Variable(name)->WriteValue(qe::Vector2(0.0f, 0.0f)); return true;
        case FsmVariableKind::Vector3: variables.FindVector3Variable(name)->WriteValue(qe::Vector3(0.0f, 0.0f, 0.0f)); return true;
        // The fourth component is alpha, so an emptied colour is opaque black and not fully
        // transparent.
        case FsmVariableKind::Color: variables.FindColorVariable(name)->WriteValue(qe::Color(0.0f, 0.0f, 0.0f, 1.0f)); return true;
        case FsmVariableKind::Rect: variables.FindRectVariable(name)->WriteValue(qe::Rect(0.0f, 0.0f, 0.0f, 0.0f)); return true;
        // With x, y and z at 0 and w at 1 this is the identity rotation. Four zeros would not
        // describe a rotation at all.
        case FsmVariableKind::Quaternion: variables.FindQuaternionVariable(name)->WriteValue(qe::Quaternion(0.0f, 0.0f, 0.0f, 1.0f)); return true;
        case FsmVariableKind::Material: variables.FindMaterialVariable(name)->WriteValue(nullptr); return true;
        case FsmVariableKind::Texture: variables.FindTextureVariable(name)->WriteValue(nullptr); return true;
        case FsmVariableKind::Object: variables.FindObjectVariable(name)->WriteValue(nullptr); return true;
        // A kind outside the thirteen has nothing to reset and still counts as done, so
        // ApplyValueToVariable answers true for a null value whatever the kind.
        default: return true;
    }
}

std::string ValuesMachineOwnerName(FsmInstance* machine)
{
    // The owner may be missing, and this text only serves a log message, so a placeholder is given
    // instead of reading the name of an absent object.
    const scripting::Ref<qe::GameObject> owner = machine->GetOwnerGameObject();
    return qe::Object::OperatorBool(owner) ? owner->get_name() : std::string("(no owner)");
}
} // namespace

// Gives the entry's value boxed, taken from one of two places. With the variable switch on, the
// entry's name is looked up among the machine's variables of the entry's kind; with it off, the
// value stored in the entry itself is used. For kind Integer and name "score", the first way reads
// the integer variable "score" and the second reads intValue.
scripting::Value PlovanUtils::ReadAnyValue(FsmInstance* machine, FsmAnyValue* entry)
{
    // The machine is required even when the entry holds its own value, although only the variable
    // path uses it. A missing argument gives an empty value, not an error.
    if (machine == nullptr || entry == nullptr)
        return scripting::Value();
    const FsmVariableKind kind = entry->GetKind();
    if (entry->GetUseVariable())
    {
        const scripting::Ref<FsmVariableSet> variables = ValuesVariablesOf(machine);
        const std::string& name = entry->GetName();
        // The kind picks the find operation, so the name is searched as a variable of that kind
        // only. A new variable kind needs a case here, in the switch below for stored values, in
        // ValuesTypeOfKind and in ValuesResetVariable.
        switch (kind)
        {
            case FsmVariableKind::Float: return scripting::Value(variables->FindFloatVariable(name)->ReadValue());
            case FsmVariableKind::Integer: return scripting::Value(variables->FindIntegerVariable(name)->ReadValue());
            case FsmVariableKind::Bool: return scripting::Value(variables->FindBoolVariable(name)->ReadValue());
            case FsmVariableKind::GameObject: return scripting::Value(variables->FindGameObjectVariable(name)->ReadValue());
            case FsmVariableKind::String: return scripting::Value(variables->FindStringVariable(name)->ReadValue());
            case FsmVariableKind::Vector2: return ValuesBoxStruct(variables->FindVector2Variable(name)->ReadValue());
            case FsmVariableKind::Vector3: return ValuesBoxStruct(variables->FindVector3Variable(name)->ReadValue());
            case FsmVariableKind::Color: return ValuesBoxStruct(variables->FindColorVariable(name)->ReadValue());
            case FsmVariableKind::Rect: return ValuesBoxStruct(variables->FindRectVariable(name)->ReadValue());
            case FsmVariableKind::Material: return scripting::Value(variables->FindMaterialVariable(name)->ReadValue());
            case FsmVariableKind::Texture: return scripting::Value(variables->FindTextureVariable(name)->ReadValue());
            case FsmVariableKind::Quaternion: return ValuesBoxStruct(variables->FindQuaternionVariable(name)->ReadValue());
            case FsmVariableKind::Object: return scripting::Value(variables->FindObjectVariable(name)->ReadValue());
            default: return scripting::Value();
        }
    }
    // From here on the entry's own value is boxed, and neither the name nor the variable set is
    // consulted.
    switch (kind)
    {
        case FsmVariableKind::Float: return scripting::Value(entry->floatValue);
        case FsmVariableKind::Integer: return scripting::Value(entry->intValue);
        case FsmVariableKind::Bool: return scripting::Value(entry->boolValue);
        case FsmVariableKind::GameObject: return scripting::Value(entry->GetGameObject());
        case FsmVariableKind::String: return scripting::Value(entry->stringValue);
        case FsmVariableKind::Vector2: return ValuesBoxStruct(entry->GetVector2());
        case FsmVariableKind::Vector3: return ValuesBoxStruct(entry->GetVector3());
        case FsmVariableKind::Color: return ValuesBoxStruct(entry->GetColor());
        case FsmVariableKind::Rect: return ValuesBoxStruct(entry->GetRect());
        case FsmVariableKind::Material: return scripting::Value(entry->GetMaterial());
        case FsmVariableKind::Texture: return scripting::Value(entry->GetTexture());
        case FsmVariableKind::Quaternion: return ValuesBoxStruct(entry->GetQuaternion());
        case FsmVariableKind::Object: return scripting::Value(entry->objectValue);
        // A kind with no case gives an empty value, which ApplyValueToVariable would treat as a
        // request to reset.
        default: return scripting::Value();
    }
}

// Writes a boxed value into the variable that the entry names, whether or not the entry is
// switched to use a variable. The steps are: reset on null, check the value's class against the
// kind, then write through the find operation for that class. False is returned only for a missing
// argument or a refused class. A long outside the Int32 range raises an exception instead, as does
// a failed engine object cast.
bool PlovanUtils::ApplyValueToVariable(FsmInstance* machine, FsmAnyValue* entry, const scripting::Value& value)
{
    if (machine == nullptr || entry == nullptr)
        return false;
    const scripting::Ref<FsmVariableSet> variables = ValuesVariablesOf(machine);
    const std::string& name = entry->GetName();
    const FsmVariableKind kind = entry->GetKind();
    // This must come before the class check, because a null has no type that could match the kind.
    // Writing null to a Float variable therefore stores 0, and to a GameObject variable it stores
    // none.
    if (value.IsNull())
        return ValuesResetVariable(*variables, kind, name);

    // From here the kind is represented by its class, so that the value can be compared with it
    // directly.
    const scripting::ScriptClass* expected = ValuesTypeOfKind(kind);
    const scripting::ScriptClass* actual = value.GetClass();
    const scripting::ScriptClass* objectClass = scripting::ClassOf<qe::Object>();
    // A sprite is not let through beside these: no variable kind holds one, so past the check it would either
    // land in the material variable of the entry's name, whose read then gives none (the variable's material
    // lost), or be dropped while the write answers true. It is refused as a mismatch, or reaches an Object
    // destination like any engine object.
    const bool extraNumber = actual == scripting::ClassOf<double>() || actual == scripting::ClassOf<int64_t>() || actual == scripting::ClassOf<uint8_t>();
    // A value passes if its class is the expected one, if the destination is of kind Object, or if
    // it is a double, long or byte, which are converted further down. An int is not among those
    // extras: a double 2.5 is accepted for a Float variable, but an int 5 is refused because its
    // class is not float.
    if (actual != expected && expected != objectClass && !extraNumber)
    {
        // Both classes, the machine and its owner are named so that the faulty entry can be found
        // from the log alone. The variable keeps its old value.
        qe::Debug::Internal_Log(2,
                                "Cannot store a value: the variable needs " + ValuesClassName(expected) + " but the value is " + ValuesClassName(actual) +
                                    ", in the state machine " + machine->GetName() + " on " + ValuesMachineOwnerName(machine),
                                nullptr);
        return false;
    }

    // The chain is keyed by the value's class, which the check above has already matched to the
    // kind in the ordinary case. Byte shares the int branch because each byte value fits an Int32,
    // and a double is narrowed to float.
    if (actual == scripting::ClassOf<bool>())
        variables->FindBoolVariable(name)->WriteValue(value.GetBoolean());
    else if (actual == scripting::ClassOf<qe::Color>())
        variables->FindColorVariable(name)->WriteValue(scripting::Unbox<qe::Color>(value));
    else if (actual == scripting::ClassOf<int32_t>() || actual == scripting::ClassOf<uint8_t>())
        variables->FindIntegerVariable(name)->WriteValue(static_cast<int32_t>(value.GetRawInteger()));
    else if (actual == scripting::ClassOf<int64_t>())
    {
        // A long can go to two kinds of variable, so unlike the other numbers it needs the kind to
        // choose between them.
        const int64_t wide = value.GetRawInteger();
        if (kind == FsmVariableKind::Integer)
        {
            // The range is tested on the 64-bit value before the cast, since the cast alone would
            // silently change a number that does not fit. Both limits are allowed: 2147483647 is
            // stored, and 2147483648 throws with the variable left unchanged.
            if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
                throw System::OverflowException("Value was either too large or too small for an Int32.");
            variables->FindIntegerVariable(name)->WriteValue(static_cast<int32_t>(wide));
        }
        else if (kind == FsmVariableKind::Float)
        {
            // No range test is needed because the whole Int64 range lies within that of a float.
            // Precision can be lost, though: 16777217 is stored as 16777216.
            variables->FindFloatVariable(name)->WriteValue(static_cast<float>(wide));
        }
    }
    else if (actual == scripting::ClassOf<float>())
        variables->FindFloatVariable(name)->WriteValue(scripting::Unbox<float>(value));
    else if (actual == scripting::ClassOf<double>())
        variables->FindFloatVariable(name)->WriteValue(static_cast<float>(scripting::Unbox<double>(value)));
    else if (actual == scripting::ClassOf<qe::GameObject>())
        variables->FindGameObjectVariable(name)->WriteValue(scripting::RefCast<qe::GameObject>(ValuesEngineObjectOf(value)));
    else if (actual == scripting::ClassOf<qe::Material>())
        variables->FindMaterialVariable(name)->WriteValue(ValuesEngineObjectOf(value));
    else if (actual == objectClass || expected == objectClass)
        variables->FindObjectVariable(name)->WriteValue(ValuesEngineObjectOf(value));
    else if (actual == scripting::ClassOf<qe::Quaternion>())
        variables->FindQuaternionVariable(name)->WriteValue(scripting::Unbox<qe::Quaternion>(value));
    else if (actual == scripting::ClassOf<qe::Rect>())
        variables->FindRectVariable(name)->WriteValue(scripting::Unbox<qe::Rect>(value));
    else if (actual == scripting::ClassOf<std::string>())
        variables->FindStringVariable(name)->WriteValue(value.GetString());
    else if (actual == scripting::ClassOf<qe::Texture2D>())
        variables->FindTextureVariable(name)->WriteValue(ValuesEngineObjectOf(value));
    else if (actual == scripting::ClassOf<qe::Vector2>())
        variables->FindVector2Variable(name)->WriteValue(scripting::Unbox<qe::Vector2>(value));
    else if (actual == scripting::ClassOf<qe::Vector3>())
        variables->FindVector3Variable(name)->WriteValue(scripting::Unbox<qe::Vector3>(value));
    else
        qe::Debug::Internal_Log(1, "No variable kind holds a value of type " + ValuesClassName(actual), nullptr);
    // The branch that only logs also ends here, so true tells the caller that the value was not
    // refused by the class check.
    return true;
}
} // namespace Quarn::StateMachine::Actions
