// Reading stored parameters into an action's fields, and binding the ones that name machine variables.
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmParamCodec.h"
#include "Scripts/StateMachine/FsmTemplate.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

namespace Quarn::StateMachine
{
namespace
{
// Turns stored parameters back into values for an object's fields. ReadParam and ReadArrayElement
// do the assigning; both ask ReadTyped, which picks the source by declared type: the byte list
// through FsmParamCodec, one of the record lists, or a run of further parameters for arrays and
// nested objects. Variables that carry a name are replaced by the loading machine's variables on
// the way. ReadArray and ReadNested recurse and share paramCursor, which moves forward through the
// parameters in the order they were written, so they must be visited in that order.
constexpr const char* kStoreReadUnsupportedText = "An action parameter of this type cannot be read: ";
constexpr const char* kStoreReadNestedArrayText = "An array element that is itself an array cannot be read.";
constexpr const char* kStoreReadArrayLengthText = "A stored array has more elements than stored parameters follow it.";

// A variable in a record that names a machine variable is replaced by that variable.
template<class V, class Lookup>
void StoreReadBindNamed(scripting::Ref<V>& slot, Lookup lookup)
{
    // An empty slot fails here; it is not taken for an unnamed variable.
    const V& variable = FsmRequire(slot.Get());
    // The name belongs to the variable being replaced, and the lookup finishes before the
    // assignment lets go of that variable. The slot sits in a record held by the store's list, so
    // the replacement stays in the store after the read.
    if (!variable.GetName().empty())
        slot = lookup(variable.GetName());
}

// Fetches a record by its index in the list of its own kind, which differs from the parameter
// index: parameter 7 may have slot 2. A list that does not exist, because no value of that kind
// was stored, fails instead of reading as empty.
template<class T>
scripting::Ref<T> StoreReadElement(const scripting::Ref<FsmRefList<T>>& list, int32_t slot)
{
    return FsmRequire(list.Get())[slot];
}
} // namespace

// Gives one of three results: a newly made variable for a null element, the stored object itself
// for an unnamed one, or the loading machine's variable for a named one. In the unnamed case the
// field and the store share one object, so a change made through the field shows in the store too.
scripting::Ref<FsmGameObject> FsmActionStore::ReadGameObjectVar(int32_t paramIndex)
{
    scripting::Ref<FsmGameObject> element = StoreReadElement(gameObjectVars, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmGameObject>();
    if (element->GetName().empty())
        return element;
    return LoadingMachine().GetFsmGameObject(element->GetName());
}

// Has the same three outcomes as ReadGameObjectVar, taken from objectVars, the list that also
// holds material and texture variables.
scripting::Ref<FsmObject> FsmActionStore::ReadObjectVar(int32_t paramIndex)
{
    scripting::Ref<FsmObject> element = StoreReadElement(objectVars, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmObject>();
    if (element->GetName().empty())
        return element;
    return LoadingMachine().GetFsmObject(element->GetName());
}

scripting::Ref<FsmMaterialObject> FsmActionStore::ReadMaterialVar(int32_t paramIndex)
{
    // Fetched as a plain FsmObject because material variables are filed in objectVars, and a
    // copied store holds them there as plain object variables.
    scripting::Ref<FsmObject> element = StoreReadElement(objectVars, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmMaterialObject>();
    if (!element->GetName().empty())
        return LoadingMachine().GetFsmMaterial(element->GetName());
    // The stored object may be a plain FsmObject, which would not fit a material field, so a
    // material variable is built from it. The field therefore gets its own variable here, where
    // ReadObjectVar hands out the stored one.
    return scripting::MakeRef<FsmMaterialObject>(element.Get());
}

// Follows ReadMaterialVar with the texture class: a name leads to the machine's texture variable,
// and an unnamed element is rebuilt as a new texture variable.
scripting::Ref<FsmTextureObject> FsmActionStore::ReadTextureVar(int32_t paramIndex)
{
    scripting::Ref<FsmObject> element = StoreReadElement(objectVars, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmTextureObject>();
    if (!element->GetName().empty())
        return LoadingMachine().GetFsmTexture(element->GetName());
    return scripting::MakeRef<FsmTextureObject>(element.Get());
}

// Has the outcomes of ReadGameObjectVar for strings: new for null, shared with the store when
// unnamed, the machine's own when named.
scripting::Ref<FsmString> FsmActionStore::ReadTextVar(int32_t paramIndex)
{
    scripting::Ref<FsmString> element = StoreReadElement(textVars, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmString>();
    if (element->GetName().empty())
        return element;
    return LoadingMachine().GetFsmString(element->GetName());
}

scripting::Ref<FsmOwnerOrObject> FsmActionStore::ReadTargetSelector(int32_t paramIndex)
{
    scripting::Ref<FsmOwnerOrObject> element = StoreReadElement(targetSelectors, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmOwnerOrObject>();
    // The selector is bound in place and then returned, so the store and the action hold the same
    // record. A selector that has no game-object variable fails here, whereas a null selector was
    // replaced by a new one above.
    StoreReadBindNamed(element->objectVariable, [this](const std::string& n) { return LoadingMachine().GetFsmGameObject(n); });
    return element;
}

scripting::Ref<FsmLayoutArg> FsmActionStore::ReadLayoutArg(int32_t paramIndex)
{
    scripting::Ref<FsmLayoutArg> element = StoreReadElement(layoutArgs, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmLayoutArg>();
    // Fetched after the null check, so a missing record is answered without asking for the loading
    // machine.
    FsmInstance& machine = LoadingMachine();
    // Both variables must be present whichever of them the action uses; a null one fails the read.
    StoreReadBindNamed(element->boolValue, [&](const std::string& n) { return machine.GetFsmBool(n); });
    StoreReadBindNamed(element->floatValue, [&](const std::string& n) { return machine.GetFsmFloat(n); });
    return element;
}

scripting::Ref<FsmSendTarget> FsmActionStore::ReadSendTarget(int32_t paramIndex)
{
    scripting::Ref<FsmSendTarget> element = StoreReadElement(sendTargets, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmSendTarget>();
    FsmInstance& machine = LoadingMachine();
    // The slots are bound one after another in the stored record, so a null slot further down
    // fails the read with the earlier ones already bound.
    StoreReadBindNamed(element->excludeSelf, [&](const std::string& n) { return machine.GetFsmBool(n); });
    // A target without a selector names no variable to bind.
    if (element->targetObject)
        StoreReadBindNamed(element->targetObject->objectVariable, [&](const std::string& n) { return machine.GetFsmGameObject(n); });
    StoreReadBindNamed(element->machineName, [&](const std::string& n) { return machine.GetFsmString(n); });
    StoreReadBindNamed(element->includeChildren, [&](const std::string& n) { return machine.GetFsmBool(n); });
    return element;
}

// Returns the stored call record with each parameter variable listed here bound by name. Unnamed
// variables stay as they are and keep their stored values.
scripting::Ref<FsmMethodCall> FsmActionStore::ReadMethodCall(int32_t paramIndex)
{
    scripting::Ref<FsmMethodCall> element = StoreReadElement(methodCalls, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmMethodCall>();
    FsmInstance& m = LoadingMachine();
    // The reference stays valid because element holds the record until the method returns.
    FsmMethodCall& call = *element;
    // Binding does not look at which parameter the call uses: each of these slots must hold a
    // variable, and a null one fails the read.
    StoreReadBindNamed(call.boolParameter, [&](const std::string& n) { return m.GetFsmBool(n); });
    StoreReadBindNamed(call.floatParameter, [&](const std::string& n) { return m.GetFsmFloat(n); });
    StoreReadBindNamed(call.intParameter, [&](const std::string& n) { return m.GetFsmInteger(n); });
    StoreReadBindNamed(call.gameObjectParameter, [&](const std::string& n) { return m.GetFsmGameObject(n); });
    StoreReadBindNamed(call.stringParameter, [&](const std::string& n) { return m.GetFsmString(n); });
    StoreReadBindNamed(call.vector2Parameter, [&](const std::string& n) { return m.GetFsmVector2(n); });
    StoreReadBindNamed(call.vector3Parameter, [&](const std::string& n) { return m.GetFsmVector3(n); });
    StoreReadBindNamed(call.rectParameter, [&](const std::string& n) { return m.GetFsmRect(n); });
    StoreReadBindNamed(call.quaternionParameter, [&](const std::string& n) { return m.GetFsmQuaternion(n); });
    StoreReadBindNamed(call.materialParameter, [&](const std::string& n) { return m.GetFsmMaterial(n); });
    StoreReadBindNamed(call.textureParameter, [&](const std::string& n) { return m.GetFsmTexture(n); });
    StoreReadBindNamed(call.colorParameter, [&](const std::string& n) { return m.GetFsmColor(n); });
    return element;
}

// Binds a property access as ReadMethodCall binds a call, with the target object as one more slot
// that may name a machine variable.
scripting::Ref<FsmPropertyAccess> FsmActionStore::ReadPropertyAccess(int32_t paramIndex)
{
    scripting::Ref<FsmPropertyAccess> element = StoreReadElement(propertyAccesses, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmPropertyAccess>();
    FsmInstance& m = LoadingMachine();
    FsmPropertyAccess& access = *element;
    // The target and objectParameter both go through GetFsmObject; the material and texture slots
    // need their own lookups to get a variable of the matching class.
    StoreReadBindNamed(access.targetObject, [&](const std::string& n) { return m.GetFsmObject(n); });
    StoreReadBindNamed(access.boolParameter, [&](const std::string& n) { return m.GetFsmBool(n); });
    StoreReadBindNamed(access.floatParameter, [&](const std::string& n) { return m.GetFsmFloat(n); });
    StoreReadBindNamed(access.intParameter, [&](const std::string& n) { return m.GetFsmInteger(n); });
    StoreReadBindNamed(access.gameObjectParameter, [&](const std::string& n) { return m.GetFsmGameObject(n); });
    StoreReadBindNamed(access.stringParameter, [&](const std::string& n) { return m.GetFsmString(n); });
    StoreReadBindNamed(access.vector2Parameter, [&](const std::string& n) { return m.GetFsmVector2(n); });
    StoreReadBindNamed(access.vector3Parameter, [&](const std::string& n) { return m.GetFsmVector3(n); });
    StoreReadBindNamed(access.rectParameter, [&](const std::string& n) { return m.GetFsmRect(n); });
    StoreReadBindNamed(access.quaternionParameter, [&](const std::string& n) { return m.GetFsmQuaternion(n); });
    StoreReadBindNamed(access.objectParameter, [&](const std::string& n) { return m.GetFsmObject(n); });
    StoreReadBindNamed(access.materialParameter, [&](const std::string& n) { return m.GetFsmMaterial(n); });
    StoreReadBindNamed(access.textureParameter, [&](const std::string& n) { return m.GetFsmTexture(n); });
    StoreReadBindNamed(access.colorParameter, [&](const std::string& n) { return m.GetFsmColor(n); });
    return element;
}

scripting::Ref<FsmAnyValue> FsmActionStore::ReadAnyValue(int32_t paramIndex)
{
    scripting::Ref<FsmAnyValue> element = StoreReadElement(anyValues, SlotOf(paramIndex));
    if (!element)
        return scripting::MakeRef<FsmAnyValue>();
    // The record stays the same and is pointed at the machine's variable. The search runs over the
    // whole variable set by name, since the record can stand for a variable of different types.
    if (!element->GetName().empty())
        element->SetVariable(FsmRequire(LoadingMachine().GetVariableSet().Get()).LookupAnyVariable(element->GetName()));
    return element;
}

// Binds the overrides of a sub-machine control in place. Each override joins two machines: its
// target belongs to the template's machine and its value to the loading machine, so the same name
// can lead to two different variables.
scripting::Ref<FsmSubMachineControl> FsmActionStore::ReadSubMachineControl(int32_t paramIndex)
{
    scripting::Ref<FsmSubMachineControl> control = StoreReadElement(subMachineControls, SlotOf(paramIndex));
    // A null control fails here; this read has no fallback to a new record as the other record
    // reads do.
    FsmSubMachineControl& element = FsmRequire(control.Get());
    FsmInstance& machine = LoadingMachine();
    // The template may be missing or destroyed. The loop tests that for each override, and without
    // a living template the targets stay as stored while the values are still bound.
    const FsmTemplate* fsmTemplate = element.GetTemplate();
    const FsmVariableOverrideArray& overrides = FsmRequire(element.GetOverrides().Get());
    for (int32_t i = 0; i < overrides.Length(); ++i)
    {
        FsmVariableOverride& entry = FsmRequire(overrides[i].Get());
        // The target becomes the template machine's variable of its name, the value the loading
        // machine's variable it names.
        if (FsmIsAlive(fsmTemplate) && entry.variable && entry.variable->RefersToVariable() && fsmTemplate->GetMachine() != nullptr)
            entry.variable = FsmRequire(fsmTemplate->GetMachine()->GetVariableSet().Get()).LookupAnyVariable(entry.variable->GetName());
        // The value record is required even when the target could not be bound.
        FsmAnyValue& value = FsmRequire(entry.value.Get());
        // A value without a variable is given one first, so that the test below can see whether it
        // names a machine variable.
        if (!value.variable)
            value.CreateVariable();
        // The variable is tested again because CreateVariable is not relied on to have set one. A
        // value that refers to no variable keeps its own stored content.
        if (value.variable && value.variable->RefersToVariable())
            value.SetVariable(FsmRequire(machine.GetVariableSet().Get()).LookupAnyVariable(value.GetName()));
    }
    return control;
}

// Reads one parameter as the given type. True means out is to be assigned, even when it is null;
// false means the destination is to be left alone, which happens just for array elements. In the
// returns below the assignment binds tighter than the comma, so out is set first and the result is
// true.
bool FsmActionStore::ReadTyped(const scripting::ScriptClass* type, int32_t p, bool forElement, scripting::Value& out)
{
    using scripting::ClassOf;
    // What the slot means depends on the type: a byte offset into valueBytes for values kept as
    // bytes, otherwise an index into the list for that kind. A slot of 12 may be byte 12 or record
    // 12.
    const int32_t slot = SlotOf(p);
    // Exact types are compared before the broader tests further down. Many of these classes are
    // reference types as well, and would end in ReadNested if that test came first.
    if (type == ClassOf<FsmGameObject>())
        return out = ReadGameObjectVar(p), true;
    if (type == ClassOf<FsmNamedEvent>())
        return out = FsmParamCodec::BytesToEvent(Frozen(), slot, ByteCountOf(p)), true;
    // Variables kept as bytes need their byte count as well as their offset.
    if (type == ClassOf<FsmFloat>())
        return out = FsmParamCodec::BytesToFloatVariable(Frozen(), slot, ByteCountOf(p)), true;
    if (type == ClassOf<FsmInteger>())
        return out = FsmParamCodec::BytesToIntegerVariable(Frozen(), slot, ByteCountOf(p)), true;
    if (type == ClassOf<FsmBool>())
        return out = FsmParamCodec::BytesToBoolVariable(Frozen(), slot, ByteCountOf(p)), true;
    if (type == ClassOf<FsmVector2>())
        return out = FsmParamCodec::BytesToVector2Variable(Frozen(), slot, ByteCountOf(p)), true;
    if (type == ClassOf<FsmVector3>())
        return out = FsmParamCodec::BytesToVector3Variable(Frozen(), slot, ByteCountOf(p)), true;
    if (type == ClassOf<FsmRect>())
        return out = FsmParamCodec::BytesToRectVariable(Frozen(), slot, ByteCountOf(p)), true;
    if (type == ClassOf<FsmQuaternion>())
        return out = FsmParamCodec::BytesToQuaternionVariable(Frozen(), slot, ByteCountOf(p)), true;
    if (type == ClassOf<FsmColor>())
        return out = FsmParamCodec::BytesToColorVariable(Frozen(), slot, ByteCountOf(p)), true;
    if (type == ClassOf<FsmObject>())
        return out = ReadObjectVar(p), true;
    if (type == ClassOf<FsmMaterialObject>())
        return out = ReadMaterialVar(p), true;
    if (type == ClassOf<FsmTextureObject>())
        return out = ReadTextureVar(p), true;
    if (type == ClassOf<FsmMethodCall>())
        return out = ReadMethodCall(p), true;
    if (type == ClassOf<FsmSubMachineControl>())
        return out = ReadSubMachineControl(p), true;
    if (type == ClassOf<FsmAnyValue>())
        return out = ReadAnyValue(p), true;
    if (type == ClassOf<FsmPropertyAccess>())
        return out = ReadPropertyAccess(p), true;
    if (type == ClassOf<FsmSendTarget>())
        return out = ReadSendTarget(p), true;
    if (type == ClassOf<FsmLayoutArg>())
        return out = ReadLayoutArg(p), true;
    if (type == ClassOf<FsmOwnerOrObject>())
        return out = ReadTargetSelector(p), true;
    if (type == ClassOf<FsmCurveHolder>())
    {
        // Curve holders carry no variable name, so the stored holder is used directly, and a null
        // one becomes a new holder.
        scripting::Ref<FsmCurveHolder> holder = StoreReadElement(curveHolders, slot);
        return out = holder ? holder : scripting::MakeRef<FsmCurveHolder>(), true;
    }
    if (type == ClassOf<FsmString>())
        return out = ReadTextVar(p), true;
    // Plain numbers and vectors have a fixed width, so the offset alone is enough to decode them.
    if (type == ClassOf<float>())
        return out = FsmParamCodec::BytesToFloat(Frozen(), slot), true;
    if (type == ClassOf<int32_t>())
        return out = FsmParamCodec::BytesToInt(Frozen(), slot), true;
    if (type == ClassOf<bool>())
        return out = FsmParamCodec::BytesToBool(Frozen(), slot), true;
    if (type == ClassOf<QuarnEngine::Color>())
        return out = scripting::Box(FsmParamCodec::BytesToColor(Frozen(), slot)), true;
    if (type == ClassOf<QuarnEngine::Vector2>())
        return out = scripting::Box(FsmParamCodec::BytesToVector2(Frozen(), slot)), true;
    if (type == ClassOf<QuarnEngine::Vector3>())
        return out = scripting::Box(FsmParamCodec::BytesToVector3(Frozen(), slot)), true;
    if (type == ClassOf<QuarnEngine::Vector4>())
        return out = scripting::Box(FsmParamCodec::BytesToVector4(Frozen(), slot)), true;
    if (type == ClassOf<QuarnEngine::Rect>())
        return out = scripting::Box(FsmParamCodec::BytesToRect(Frozen(), slot)), true;
    // Text varies in length, so the byte count marks where it ends: with offset 20 and count 5 it
    // takes bytes 20 to 24.
    if (type == ClassOf<std::string>())
        return out = FsmParamCodec::BytesToText(Frozen(), slot, ByteCountOf(p)), true;
    // Enums are stored as a 32-bit integer, the one underlying type that WriteParam accepts, and
    // get their type back here.
    if (type->IsEnum())
        return out = scripting::Value::FromEnum(type, FsmParamCodec::BytesToInt(Frozen(), slot)), true;

    // Takes types derived from FsmObject that matched none of the exact tests. The element is
    // handed over as stored, without a lookup by name.
    if (type->IsSubclassOf(ClassOf<FsmObject>(), false))
    {
        scripting::Ref<FsmObject> element = StoreReadElement(objectVars, slot);
        // A null element leaves the array entry alone, while a field is set to null.
        if (forElement && !element)
            return false;
        return out = element, true;
    }
    if (type->IsSubclassOf(ClassOf<QuarnEngine::Object>(), false))
    {
        scripting::Ref<QuarnEngine::Object> element = StoreReadElement(engineObjects, slot);
        // A reference can outlive its engine object, so a destroyed object counts as missing: a
        // field gets null and an array entry is left alone.
        const bool alive = FsmIsAlive(element.Get());
        if (forElement && !alive)
            return false;
        return out = alive ? scripting::Value(element) : scripting::Value(), true;
    }
    if (type->IsArray())
    {
        if (forElement)
        {
            FsmEngineLog(2, kStoreReadNestedArrayText);
            return false;
        }
        return out = ReadArray(type, p), true;
    }
    // By now strings, arrays and engine objects are dealt with, so what remains is a plain class
    // stored field by field.
    if (type->IsReferenceType())
        return out = ReadNested(p), true;
    // An unsupported element is skipped without a log entry; the log below is for fields.
    if (forElement)
        return false;
    FsmEngineLog(2, kStoreReadUnsupportedText + type->GetFullName());
    // The types that get here are value types, so ReadParam sees null for a value type and lets
    // the field keep its value.
    out = scripting::Value();
    return true;
}

void FsmActionStore::ReadParam(scripting::ScriptObject* target, const scripting::ScriptField* field, int32_t paramIndex)
{
    scripting::Value value;
    if (!ReadTyped(field->GetType(), paramIndex, false, value))
        return;
    // A value type given nothing keeps the value it had.
    if (value.IsNull() && field->GetType()->IsValueType())
        return;
    // Null reaches this point just for reference types. The target is checked here, after the
    // parameter has been read.
    field->SetValue(&FsmRequire(target), value);
}

void FsmActionStore::ReadArrayElement(scripting::ScriptObject* array, const scripting::ScriptClass* elementType, int32_t elementIndex,
                                      int32_t paramIndex)
{
    const scripting::CollectionOps* ops = FsmRequire(array).GetClass()->GetCollectionOps();
    // An array without collection access, or an index past the end of the array or of the stored
    // parameters, is skipped without an error.
    if (ops == nullptr || elementIndex >= ops->count(array) || paramIndex >= FsmRequire(paramSlots.Get()).Count())
        return;
    scripting::Value value;
    if (!ReadTyped(elementType, paramIndex, true, value))
        return;
    // Null cannot go into a value-type entry, so the entry keeps what createArray put there.
    if (value.IsNull() && elementType->IsValueType())
        return;
    ops->set(array, elementIndex, value);
}

// Builds the array, then reads its elements from the parameters right after its own. The cursor
// must stand on paramIndex when this is called, because the length check and the loop count from
// the cursor.
scripting::Value FsmActionStore::ReadArray(const scripting::ScriptClass* /*fieldType*/, int32_t paramIndex)
{
    const int32_t slot = SlotOf(paramIndex);
    // The element type comes from the name stored with the array, not from the field. A name that
    // finds no type fails here.
    const scripting::ScriptClass& elementType = FsmRequire(FsmTypeLookup::FindType(FsmRequire(arrayElementTypes.Get())[slot]));
    // With 10 stored parameters and the cursor on 6, three can follow (10 - 6 - 1), so a length of
    // 3 passes and 4 throws.
    const int32_t length = FsmRequire(arrayLengths.Get())[slot];
    // Every element is one stored parameter after the array's own: a larger count is damaged data,
    // refused before anything is allocated for it.
    if (length > FsmRequire(paramSlots.Get()).Count() - paramCursor - 1)
        throw System::ArgumentException(kStoreReadArrayLengthText);
    const scripting::ScriptClass* arrayClass = elementType.GetArrayClass();
    if (arrayClass == nullptr || arrayClass->GetCollectionOps() == nullptr)
        throw System::NotSupportedException("No array type of " + elementType.GetFullName() + " exists.");
    scripting::Ref<scripting::ScriptObject> array = arrayClass->GetCollectionOps()->createArray(length);
    for (int32_t i = 0; i < length; ++i)
    {
        // The cursor moves before each read because an element may use several parameters. For an
        // array at 6 holding two objects of two plain fields, element 0 is at 7 with fields at 8
        // and 9, and element 1 is at 10 with fields at 11 and 12. The cursor ends on 12, the last
        // one used.
        ++paramCursor;
        ReadArrayElement(array.Get(), &elementType, i, paramCursor);
    }
    return scripting::Value(array);
}

scripting::Value FsmActionStore::ReadNested(int32_t paramIndex)
{
    const int32_t slot = SlotOf(paramIndex);
    const scripting::ScriptClass& type = FsmRequire(FsmTypeLookup::FindType(FsmRequire(nestedTypeNames.Get())[slot]));
    // Fields that the stored parameters do not name keep what CreateObject gave them.
    scripting::Ref<scripting::ScriptObject> instance = type.CreateObject();
    // This is the field count at the time of storing, so it says how many entries to step over
    // even if the class has since gained or lost fields.
    const int32_t count = FsmRequire(nestedFieldCounts.Get())[slot];
    for (int32_t k = 0; k < count; ++k)
    {
        ++paramCursor;
        // Fields are matched by stored name and not by position, so reordering them in the class
        // does no harm. A name with no matching public field sets nothing.
        const std::string name = FsmRequire(paramFieldNames.Get())[paramCursor];
        for (const scripting::ScriptField* field : PublicFields(&type))
            if (field->GetName() == name)
            {
                // The index is passed by value, so it still points at this field's parameter while
                // an array or nested object inside moves the cursor on.
                ReadParam(instance.Get(), field, paramCursor);
                break;
            }
    }
    return scripting::Value(instance);
}
} // namespace Quarn::StateMachine
