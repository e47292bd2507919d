// Storing actions into the store's lists, clearing and copying the store.
#include <utility>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmParamCodec.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

namespace Quarn::StateMachine
{
namespace
{
// Flattens actions into the store's lists and clears, swaps and copies those lists. StoreActions
// fills a fresh store through StoreAction, which walks an action's public fields and gives each to
// WriteParam. WriteParam chooses by declared type between bytes, a record list, an array or a
// nested object, and the last two call it again for their parts. A parameter's index picks its
// entry in the parallel kind, name, slot and byte-count lists, and paramCursor follows that index,
// so names, entries and cursor steps must stay in one order.
constexpr const char* kStoreWriteUnsupportedText = "An action parameter of this type cannot be stored: ";

// Gives null both for a value that is not an object and for an object of another class, so callers
// can pass a field's value on without checking it first.
template<class T>
T* StoreWriteObjectAs(const scripting::Value& value)
{
    if (value.GetKind() != scripting::ValueKind::Object)
        return nullptr;
    return dynamic_cast<T*>(value.GetObject());
}

// Files a record in the list for its kind, creating the list on first use. The list holds the very
// object found in the action, not a copy.
template<class T>
void StoreWriteAppendTo(scripting::Ref<FsmRefList<T>>& list, const scripting::Value& value, FsmIntList& slots)
{
    if (!list)
        list = FsmRefList<T>::New();
    // The count before the Add is the index the record will get: with two records present the slot
    // is 2. The order of these two lines matters.
    slots.Add(list->Count());
    // A null or mismatched value still takes a place as a null element, so the slot just handed
    // out is valid.
    list->Add(scripting::Ref<T>(StoreWriteObjectAs<T>(value)));
}

// Copies the elements by plain assignment. Where the elements are references, the new list refers
// to the same objects.
template<class T>
scripting::Ref<scripting::List<T>> StoreCopyPlainList(const scripting::Ref<scripting::List<T>>& source, bool required)
{
    if (!source)
    {
        // A required list exists in a usable store even when it is empty, so null is an error; an
        // optional list is null when nothing of its kind was stored.
        if (required)
            FsmThrowNullReference();
        return nullptr;
    }
    scripting::Ref<scripting::List<T>> copy = scripting::List<T>::New();
    for (int32_t i = 0; i < source->Count(); ++i)
        copy->Add(source->Get(i));
    return copy;
}

// Each element a new object made by the copy operation from the source element. The text-variable,
// game-object-variable and sub-machine-control copies take a null element and make a new record
// from it. Elsewhere a null element stays null, for two faults:
// - The records whose copy operations refuse null (object variables, script calls, curves, send
//   targets, property accesses, layout arguments, any-values): storing writes null for a record
//   field that held none (SetLightCookie's restore defaults leave lightCookie so, the script call's
//   leave functionCall so), and reading takes a null element back as a fresh record, so the store is
//   sound; a null-reference failure of the copy would instead fail the copy of its state, and every
//   machine made from a template holding such an action (a machine component's template, a
//   sub-machine) would refuse to start.
// - The target selector: made from null it has no game-object variable, and reading refuses a
//   selector without one with a null-reference error, so every machine copied from the state would
//   report the field and build the action without its selector, where the source reads its null
//   element back as an owner-mode selector.
enum class StoreNullElement
{
    // The copy operation is called with a null pointer and has to accept it.
    CopiedFromNull,
    // The copy operation is not called; the new list gets a null at the same position.
    KeptNull,
};

// Copies a record list position by position. Nulls are not dropped, because the copied slots are
// indexes into this list: losing element 1 would make slot 2 point at the former element 3.
template<class T, class Make>
scripting::Ref<FsmRefList<T>> StoreCopyRecords(const scripting::Ref<FsmRefList<T>>& source, Make make,
                                               StoreNullElement nullElement = StoreNullElement::KeptNull)
{
    if (!source)
        return nullptr;
    scripting::Ref<FsmRefList<T>> copy = FsmRefList<T>::New();
    for (int32_t i = 0; i < source->Count(); ++i)
    {
        // Holding a reference here keeps the source record alive while its copy is made.
        const scripting::Ref<T> element = source->Get(i);
        if (!element && nullElement == StoreNullElement::KeptNull)
            copy->Add(scripting::Ref<T>());
        else
            copy->Add(scripting::Ref<T>(make(element.Get())));
    }
    return copy;
}

// The curve's keys into a new holder's new curve, through the curve class's key accessors.
scripting::Ref<FsmCurveHolder> StoreCopyCurveHolder(const FsmCurveHolder* source)
{
    // Null is refused, which is fine for Copy: it passes curve holders with the default that keeps
    // nulls out of this function.
    const FsmCurveHolder& from = FsmRequire(source);
    scripting::Ref<FsmCurveHolder> copy = scripting::MakeRef<FsmCurveHolder>();
    // If either side has no curve there is nothing to carry over, and the new holder is returned
    // as its constructor left it.
    if (!from.curve || !copy->curve)
        return copy;
    // The accessors are found by name and argument count at run time. If either is missing, the
    // new curve keeps what its constructor gave it.
    const scripting::ScriptClass* curveClass = from.curve->GetClass();
    const scripting::ScriptMethod* getKeys = curveClass->FindMethod("GetKeys", 0);
    const scripting::ScriptMethod* setKeys = curveClass->FindMethod("SetKeys", 1);
    if (getKeys != nullptr && setKeys != nullptr)
    {
        // The keys pass through as one opaque value, so this code does not depend on their type.
        scripting::Value keys = getKeys->Invoke(from.curve.Get(), {});
        setKeys->Invoke(copy->curve.Get(), {keys});
    }
    return copy;
}
} // namespace

// Empties the store for reuse. Lists that must exist are cleared in place; the optional ones are
// dropped.
void FsmActionStore::Clear()
{
    FsmRequire(classNames.Get()).Clear();
    FsmRequire(labels.Get()).Clear();
    FsmRequire(enabledFlags.Get()).Clear();
    FsmRequire(openFlags.Get()).Clear();
    FsmRequire(firstParams.Get()).Clear();
    FsmRequire(signatures.Get()).Clear();
    FsmRequire(valueBytes.Get()).Clear();
    // Null is how the optional lists say that nothing of their kind is stored. StoreWriteAppendTo,
    // WriteArray and WriteNested create them again when needed.
    engineObjects = nullptr;
    gameObjectVars = nullptr;
    targetSelectors = nullptr;
    curveHolders = nullptr;
    methodCalls = nullptr;
    subMachineControls = nullptr;
    sendTargets = nullptr;
    propertyAccesses = nullptr;
    layoutArgs = nullptr;
    textVars = nullptr;
    objectVars = nullptr;
    anyValues = nullptr;
    arrayLengths = nullptr;
    arrayElementTypes = nullptr;
    nestedFieldCounts = nullptr;
    nestedTypeNames = nullptr;
    FsmRequire(paramSlots.Get()).Clear();
    FsmRequire(paramByteCounts.Get()).Clear();
    FsmRequire(paramKinds.Get()).Clear();
    FsmRequire(paramFieldNames.Get()).Clear();
    // The cursor must return to zero with the lists, or the next stored action would record a
    // first parameter past the end of the emptied lists.
    paramCursor = 0;
}

// Exchanges references and copies no elements. The slots of one store are valid just for its own
// lists, so a list left out here would leave both stores with slots into the wrong content; a list
// added to the class has to be added here too.
void FsmActionStore::SwapContent(FsmActionStore& other)
{
    classNames.Swap(other.classNames);
    labels.Swap(other.labels);
    enabledFlags.Swap(other.enabledFlags);
    openFlags.Swap(other.openFlags);
    firstParams.Swap(other.firstParams);
    signatures.Swap(other.signatures);
    engineObjects.Swap(other.engineObjects);
    gameObjectVars.Swap(other.gameObjectVars);
    targetSelectors.Swap(other.targetSelectors);
    curveHolders.Swap(other.curveHolders);
    methodCalls.Swap(other.methodCalls);
    subMachineControls.Swap(other.subMachineControls);
    sendTargets.Swap(other.sendTargets);
    propertyAccesses.Swap(other.propertyAccesses);
    layoutArgs.Swap(other.layoutArgs);
    textVars.Swap(other.textVars);
    objectVars.Swap(other.objectVars);
    anyValues.Swap(other.anyValues);
    valueBytes.Swap(other.valueBytes);
    arrayLengths.Swap(other.arrayLengths);
    arrayElementTypes.Swap(other.arrayElementTypes);
    nestedFieldCounts.Swap(other.nestedFieldCounts);
    nestedTypeNames.Swap(other.nestedTypeNames);
    paramKinds.Swap(other.paramKinds);
    paramFieldNames.Swap(other.paramFieldNames);
    paramSlots.Swap(other.paramSlots);
    paramByteCounts.Swap(other.paramByteCounts);
    // The cursor describes the parameter lists, so it travels with them.
    std::swap(paramCursor, other.paramCursor);
}

void FsmActionStore::StoreActions(const FsmActionArray* actions)
{
    // A null array fails before anything has been changed.
    const FsmActionArray& list = FsmRequire(actions);
    // Written into a fresh store first: a value that cannot be stored fails the whole call and
    // leaves this store's actions as they were.
    scripting::Ref<FsmActionStore> fresh = scripting::MakeRef<FsmActionStore>();
    for (int32_t i = 0; i < list.Length(); ++i)
        fresh->StoreAction(list[i].Get());
    // The new content moves in at once, and the old lists go away with the temporary store.
    SwapContent(*fresh);
}

void FsmActionStore::StoreAction(const FsmAction* action)
{
    // A null action adds no entry, so later actions move up: storing A, null, B gives B index 1.
    if (action == nullptr)
        return;
    // The run-time class is used, so the name and the fields are those of the concrete action.
    const scripting::ScriptClass* actionClass = action->GetClass();
    FsmRequire(classNames.Get()).Add(actionClass->GetFullName());
    FsmRequire(labels.Get()).Add(action->GetName());
    FsmRequire(enabledFlags.Get()).Add(action->GetEnabled());
    FsmRequire(openFlags.Get()).Add(action->GetIsOpen());
    // Taken before the fields are written, so it is the index of the action's first parameter. If
    // the first action has three plain fields they take 0 to 2, and the second action starts at 3.
    FsmRequire(firstParams.Get()).Add(paramCursor);
    FsmRequire(signatures.Get()).Add(FieldSignature(actionClass));
    // GetValue wants a non-const object; the action is read here and not changed.
    scripting::ScriptObject* instance = const_cast<FsmAction*>(action);
    for (const scripting::ScriptField* field : PublicFields(actionClass))
    {
        const scripting::Value value = field->GetValue(instance);
        // The name goes in before WriteParam, because an array or nested object adds names for its
        // own parts. Added afterwards, this one would land behind them and no longer match its
        // parameter.
        FsmRequire(paramFieldNames.Get()).Add(field->GetName());
        WriteParam(field->GetType(), value);
        // WriteParam leaves the cursor on the last parameter it wrote, and this step moves to the
        // next free one. An array of two integers at 4 puts its elements at 5 and 6, so the next
        // field is at 7.
        ++paramCursor;
    }
}

// Adds the slot and the byte count for one parameter; the caller has already added its kind.
void FsmActionStore::AppendBytes(const FsmBytes* bytes)
{
    FsmByteList& stored = FsmRequire(valueBytes.Get());
    // The offset is taken before the bytes go in. With 10 bytes stored, a value of 4 bytes gets
    // slot 10 and count 4, and the next one starts at 14.
    FsmRequire(paramSlots.Get()).Add(stored.Count());
    if (bytes == nullptr)
    {
        // Having no bytes still needs a count, or the slot and count lists would differ in length
        // from here on.
        FsmRequire(paramByteCounts.Get()).Add(0);
        return;
    }
    FsmRequire(paramByteCounts.Get()).Add(static_cast<int32_t>(bytes->size()));
    for (uint8_t byte : *bytes)
        stored.Add(byte);
}

// Completes one parameter's kind, slot and count. The bytes are made by the caller before this
// runs, so a failed conversion adds none of the three.
void FsmActionStore::WriteBytes(FsmParamKind kind, const FsmBytes& bytes)
{
    FsmRequire(paramKinds.Get()).Add(kind);
    AppendBytes(&bytes);
}

// Stores a parameter as a reference in the list for its kind, with its list index as the slot.
void FsmActionStore::WriteListKept(FsmParamKind kind, const scripting::Value& value)
{
    FsmRequire(paramKinds.Get()).Add(kind);
    FsmIntList& slots = FsmRequire(paramSlots.Get());
    switch (kind)
    {
        case FsmParamKind::CurveHolder: StoreWriteAppendTo(curveHolders, value, slots); break;
        // Game objects share the engine-object list; the stored kind is what tells them apart.
        case FsmParamKind::GameObject:
        case FsmParamKind::EngineObject: StoreWriteAppendTo(engineObjects, value, slots); break;
        case FsmParamKind::MethodCall: StoreWriteAppendTo(methodCalls, value, slots); break;
        case FsmParamKind::SubMachineControl: StoreWriteAppendTo(subMachineControls, value, slots); break;
        case FsmParamKind::AnyValue: StoreWriteAppendTo(anyValues, value, slots); break;
        case FsmParamKind::PropertyAccess: StoreWriteAppendTo(propertyAccesses, value, slots); break;
        case FsmParamKind::SendTarget: StoreWriteAppendTo(sendTargets, value, slots); break;
        case FsmParamKind::LayoutArg: StoreWriteAppendTo(layoutArgs, value, slots); break;
        case FsmParamKind::GameObjectVar: StoreWriteAppendTo(gameObjectVars, value, slots); break;
        case FsmParamKind::TargetSelector: StoreWriteAppendTo(targetSelectors, value, slots); break;
        case FsmParamKind::TextVar: StoreWriteAppendTo(textVars, value, slots); break;
        // Object, material and texture variables share one list of FsmObject, which is why their
        // reads fetch that type and rebuild the class.
        case FsmParamKind::ObjectVar:
        case FsmParamKind::MaterialVar:
        case FsmParamKind::TextureVar: StoreWriteAppendTo(objectVars, value, slots); break;
        // A kind without a record list is a mistake of the caller.
        default: FsmThrowNullReference();
    }
    // Records use no bytes, but the zero keeps the count list in step with the others.
    FsmRequire(paramByteCounts.Get()).Add(0);
}

// Chooses the storage by the declared type of the field or element, not by the class of the value,
// because reading has just the declared type to go by. Adds the kind, slot and count; the caller
// has already added the name.
void FsmActionStore::WriteParam(const scripting::ScriptClass* declaredType, const scripting::Value& value)
{
    using scripting::ClassOf;
    const scripting::ScriptClass* type = &FsmRequire(declaredType);
    if (type == ClassOf<FsmCurveHolder>())
        return WriteListKept(FsmParamKind::CurveHolder, value);
    // This covers the whole family of engine objects, so the game-object class is singled out
    // inside it to get its own kind.
    if (type->IsSubclassOf(ClassOf<QuarnEngine::Object>(), false))
        return WriteListKept(type == ClassOf<QuarnEngine::GameObject>() ? FsmParamKind::GameObject : FsmParamKind::EngineObject, value);
    if (type == ClassOf<FsmMethodCall>())
        return WriteListKept(FsmParamKind::MethodCall, value);
    if (type == ClassOf<FsmSubMachineControl>())
        return WriteListKept(FsmParamKind::SubMachineControl, value);
    if (type == ClassOf<FsmAnyValue>())
        return WriteListKept(FsmParamKind::AnyValue, value);
    if (type == ClassOf<FsmPropertyAccess>())
        return WriteListKept(FsmParamKind::PropertyAccess, value);
    if (type == ClassOf<FsmSendTarget>())
        return WriteListKept(FsmParamKind::SendTarget, value);
    if (type == ClassOf<FsmLayoutArg>())
        return WriteListKept(FsmParamKind::LayoutArg, value);
    if (type == ClassOf<FsmGameObject>())
        return WriteListKept(FsmParamKind::GameObjectVar, value);
    if (type == ClassOf<FsmOwnerOrObject>())
        return WriteListKept(FsmParamKind::TargetSelector, value);
    if (type == ClassOf<FsmString>())
        return WriteListKept(FsmParamKind::TextVar, value);
    // Arrays are reference types too, so they have to be caught before the nested-object case
    // below.
    if (type->IsArray())
        return WriteArray(type, value);
    // Plain values are unboxed to their exact type before encoding.
    if (type == ClassOf<float>())
        return WriteBytes(FsmParamKind::Float, FsmParamCodec::FloatToBytes(scripting::Unbox<float>(value)));
    if (type == ClassOf<int32_t>())
        return WriteBytes(FsmParamKind::Int, FsmParamCodec::IntToBytes(scripting::Unbox<int32_t>(value)));
    if (type == ClassOf<bool>())
        return WriteBytes(FsmParamKind::Bool, FsmParamCodec::BoolToBytes(scripting::Unbox<bool>(value)));
    if (type == ClassOf<QuarnEngine::Color>())
    {
        const QuarnEngine::Color c = scripting::Unbox<QuarnEngine::Color>(value);
        return WriteBytes(FsmParamKind::Color, FsmParamCodec::ColorToBytes(c.r, c.g, c.b, c.a));
    }
    if (type == ClassOf<QuarnEngine::Vector2>())
        return WriteBytes(FsmParamKind::Vector2, FsmParamCodec::Vector2ToBytes(scripting::Unbox<QuarnEngine::Vector2>(value)));
    if (type == ClassOf<QuarnEngine::Vector3>())
        return WriteBytes(FsmParamKind::Vector3, FsmParamCodec::Vector3ToBytes(scripting::Unbox<QuarnEngine::Vector3>(value)));
    if (type == ClassOf<QuarnEngine::Vector4>())
        return WriteBytes(FsmParamKind::Vector4, FsmParamCodec::Vector4ToBytes(scripting::Unbox<QuarnEngine::Vector4>(value)));
    if (type == ClassOf<QuarnEngine::Rect>())
        return WriteBytes(FsmParamKind::Rect, FsmParamCodec::RectToBytes(scripting::Unbox<QuarnEngine::Rect>(value)));
    // Variables of these value-like types are encoded as bytes instead of kept as objects. A
    // missing variable reaches the codec as null.
    if (type == ClassOf<FsmFloat>())
        return WriteBytes(FsmParamKind::FloatVar, FsmParamCodec::FloatVariableToBytes(StoreWriteObjectAs<FsmFloat>(value)));
    if (type == ClassOf<FsmInteger>())
        return WriteBytes(FsmParamKind::IntVar, FsmParamCodec::IntegerVariableToBytes(StoreWriteObjectAs<FsmInteger>(value)));
    if (type == ClassOf<FsmBool>())
        return WriteBytes(FsmParamKind::BoolVar, FsmParamCodec::BoolVariableToBytes(StoreWriteObjectAs<FsmBool>(value)));
    if (type == ClassOf<FsmVector2>())
        return WriteBytes(FsmParamKind::Vector2Var, FsmParamCodec::Vector2VariableToBytes(StoreWriteObjectAs<FsmVector2>(value)));
    if (type == ClassOf<FsmVector3>())
        return WriteBytes(FsmParamKind::Vector3Var, FsmParamCodec::Vector3VariableToBytes(StoreWriteObjectAs<FsmVector3>(value)));
    if (type == ClassOf<FsmRect>())
        return WriteBytes(FsmParamKind::RectVar, FsmParamCodec::RectVariableToBytes(StoreWriteObjectAs<FsmRect>(value)));
    if (type == ClassOf<FsmQuaternion>())
        return WriteBytes(FsmParamKind::QuaternionVar,
                          FsmParamCodec::QuaternionVariableToBytes(StoreWriteObjectAs<FsmQuaternion>(value)));
    if (type == ClassOf<FsmColor>())
        return WriteBytes(FsmParamKind::ColorVar, FsmParamCodec::ColorVariableToBytes(StoreWriteObjectAs<FsmColor>(value)));
    if (type == ClassOf<FsmNamedEvent>())
    {
        // The kind is added by hand because WriteBytes needs actual bytes, while an event may give
        // none.
        FsmRequire(paramKinds.Get()).Add(FsmParamKind::Event);
        const std::optional<FsmBytes> name = FsmParamCodec::NameToBytes(StoreWriteObjectAs<FsmNamedEvent>(value));
        // The pointer refers to the local optional, which lives until the call is done. Without a
        // name the parameter gets a byte count of zero.
        return AppendBytes(name ? &*name : nullptr);
    }
    if (type == ClassOf<std::string>())
        return WriteBytes(FsmParamKind::Text, FsmParamCodec::TextToBytes(scripting::Unbox<std::string>(value)));
    if (type == ClassOf<FsmObject>())
        return WriteListKept(FsmParamKind::ObjectVar, value);
    if (type == ClassOf<FsmMaterialObject>())
        return WriteListKept(FsmParamKind::MaterialVar, value);
    if (type == ClassOf<FsmTextureObject>())
        return WriteListKept(FsmParamKind::TextureVar, value);
    if (type->IsEnum())
    {
        const scripting::ScriptClass* underlying = type->GetEnumUnderlyingType();
        // Null is reported as a null reference before the type test below can call it a bad cast.
        if (value.IsNull())
            FsmThrowNullReference();
        // Accepts just enums based on a 32-bit integer, whose value fits the integer encoding that
        // ReadTyped decodes. Others throw, and StoreActions then keeps its earlier content.
        if (underlying == nullptr || underlying->GetElementKind() != scripting::kElementInt32 ||
            value.GetKind() != scripting::ValueKind::Int32)
            throw System::InvalidCastException("Specified cast is not valid.");
        return WriteBytes(FsmParamKind::Enum, FsmParamCodec::IntToBytes(static_cast<int32_t>(value.GetRawInteger())));
    }
    // A plain curve has no public fields: it goes in as an empty nested object and comes back a new
    // empty curve. Quaternions and layer masks are value types the store does not keep.
    if (type->IsReferenceType())
        return WriteNested(type, value);

    // A null value loses nothing by not being stored, so it is not logged.
    if (!value.IsNull())
        FsmEngineLog(2, kStoreWriteUnsupportedText + type->GetFullName());
    // An unsupported parameter still takes its entry in each list, with zero bytes, so the indexes
    // of the parameters after it stay right.
    FsmRequire(paramKinds.Get()).Add(FsmParamKind::Unsupported);
    FsmRequire(paramSlots.Get()).Add(FsmRequire(valueBytes.Get()).Count());
    FsmRequire(paramByteCounts.Get()).Add(0);
}

// Stores the array as one parameter holding length and element type, followed by one parameter for
// each element and whatever those elements need themselves.
void FsmActionStore::WriteArray(const scripting::ScriptClass* declaredType, const scripting::Value& value)
{
    const scripting::ScriptClass* elementType = declaredType->GetElementClass();
    if (elementType == nullptr)
        return;
    scripting::ScriptObject* array = value.GetKind() == scripting::ValueKind::Object ? value.GetObject() : nullptr;
    const scripting::CollectionOps* ops = array != nullptr ? array->GetClass()->GetCollectionOps() : nullptr;
    // A null array is stored with length 0, so it is read back as an empty array and not as null.
    const int32_t length = ops != nullptr ? ops->count(array) : 0;
    // The two lists are created together because one slot indexes both.
    if (!arrayLengths)
    {
        arrayLengths = FsmIntList::New();
        arrayElementTypes = FsmTextList::New();
    }
    FsmRequire(paramKinds.Get()).Add(FsmParamKind::Array);
    // The slot is the count before the length is added. The whole entry is finished before any
    // element is written, since an element that contains arrays adds to these same lists.
    FsmRequire(paramSlots.Get()).Add(arrayLengths->Count());
    FsmRequire(paramByteCounts.Get()).Add(0);
    arrayLengths->Add(length);
    FsmRequire(arrayElementTypes.Get()).Add(elementType->GetFullName());
    for (int32_t i = 0; i < length; ++i)
    {
        ++paramCursor;
        // Elements have no field name; the empty text holds their place so that names and
        // parameters keep the same index.
        FsmRequire(paramFieldNames.Get()).Add(std::string());
        // The cursor stays on the last parameter used, and the caller makes the step past it.
        WriteParam(elementType, ops->get(array, i));
    }
}

// Stores a class without a storage kind of its own as a count and type name, followed by one
// parameter for each public field, the layout that ReadNested walks.
void FsmActionStore::WriteNested(const scripting::ScriptClass* declaredType, const scripting::Value& value)
{
    if (!nestedFieldCounts)
    {
        nestedFieldCounts = FsmIntList::New();
        nestedTypeNames = FsmTextList::New();
    }
    scripting::Ref<scripting::ScriptObject> instance(value.GetKind() == scripting::ValueKind::Object ? value.GetObject() : nullptr);
    // A null field is stored as a newly created object, so its fields have values to write and it
    // is read back as an object, not as null.
    if (!instance)
        instance = declaredType->CreateObject();
    FsmRequire(paramKinds.Get()).Add(FsmParamKind::Nested);
    FsmRequire(paramSlots.Get()).Add(nestedFieldCounts->Count());
    // The declared type is used for the name and for the fields, so fields that a derived class
    // adds are not stored.
    FsmRequire(nestedTypeNames.Get()).Add(declaredType->GetFullName());
    FsmRequire(paramByteCounts.Get()).Add(0);
    const std::vector<const scripting::ScriptField*>& fields = PublicFields(declaredType);
    // The count goes in before the fields are written, because a nested field adds its own entry
    // to this list; added later it would no longer sit at the slot recorded above.
    nestedFieldCounts->Add(static_cast<int32_t>(fields.size()));
    for (const scripting::ScriptField* field : fields)
    {
        // The step comes before each write, as in WriteArray: an object at 4 with two plain fields
        // puts them at 5 and 6 and leaves the cursor on 6.
        ++paramCursor;
        FsmRequire(paramFieldNames.Get()).Add(field->GetName());
        WriteParam(field->GetType(), field->GetValue(instance.Get()));
    }
}

// Makes a store with lists of its own. Slots and counts are copied unchanged, which works because
// the other lists keep their order and length. Records are copied into new objects, so binding
// variables in the copy's records does not replace slots in the source's.
scripting::Ref<FsmActionStore> FsmActionStore::Copy() const
{
    scripting::Ref<FsmActionStore> copy = scripting::MakeRef<FsmActionStore>();
    // These lists must exist in the source; a null one fails the copy.
    copy->classNames = StoreCopyPlainList(classNames, true);
    copy->labels = StoreCopyPlainList(labels, true);
    copy->enabledFlags = StoreCopyPlainList(enabledFlags, true);
    copy->openFlags = StoreCopyPlainList(openFlags, true);
    copy->firstParams = StoreCopyPlainList(firstParams, true);
    copy->signatures = StoreCopyPlainList(signatures, true);
    copy->valueBytes = StoreCopyPlainList(valueBytes, true);
    copy->paramKinds = StoreCopyPlainList(paramKinds, true);
    copy->paramFieldNames = StoreCopyPlainList(paramFieldNames, true);
    copy->paramSlots = StoreCopyPlainList(paramSlots, true);
    copy->paramByteCounts = StoreCopyPlainList(paramByteCounts, true);
    // Engine objects are shared between the two stores and not duplicated. This list and the four
    // after it are optional and stay null if the source has none.
    copy->engineObjects = StoreCopyPlainList(engineObjects, false);
    copy->arrayLengths = StoreCopyPlainList(arrayLengths, false);
    copy->arrayElementTypes = StoreCopyPlainList(arrayElementTypes, false);
    copy->nestedFieldCounts = StoreCopyPlainList(nestedFieldCounts, false);
    copy->nestedTypeNames = StoreCopyPlainList(nestedTypeNames, false);

    constexpr StoreNullElement kFromNull = StoreNullElement::CopiedFromNull;
    // A null text variable becomes a real record in the copy; reading would have replaced the null
    // with a new one anyway.
    copy->textVars = StoreCopyRecords(textVars, [](const FsmString* s) { return scripting::MakeRef<FsmString>(s); }, kFromNull);
    // Material and texture variables copy as plain object variables; reading gives their class back.
    copy->objectVars = StoreCopyRecords(objectVars, [](const FsmObject* s) { return scripting::MakeRef<FsmObject>(s); });
    copy->gameObjectVars =
        StoreCopyRecords(gameObjectVars, [](const FsmGameObject* s) { return scripting::MakeRef<FsmGameObject>(s); }, kFromNull);
    // Null selectors keep the default and stay null, so that ReadTargetSelector makes a complete
    // selector for them.
    copy->targetSelectors =
        StoreCopyRecords(targetSelectors, [](const FsmOwnerOrObject* s) { return scripting::MakeRef<FsmOwnerOrObject>(s); });
    // Curve holders have a copy function of their own because the keys must be moved into a new
    // curve.
    copy->curveHolders = StoreCopyRecords(curveHolders, &StoreCopyCurveHolder);
    copy->methodCalls = StoreCopyRecords(methodCalls, [](const FsmMethodCall* s) { return scripting::MakeRef<FsmMethodCall>(s); });
    // The store's copy counts the sub-machine control among the records that refuse null; the control,
    // which owns its copy constructor, takes a null source and makes an empty control, and that holds.
    copy->subMachineControls = StoreCopyRecords(
        subMachineControls, [](const FsmSubMachineControl* s) { return scripting::MakeRef<FsmSubMachineControl>(s); }, kFromNull);
    copy->sendTargets = StoreCopyRecords(sendTargets, [](const FsmSendTarget* s) { return scripting::MakeRef<FsmSendTarget>(s); });
    copy->propertyAccesses =
        StoreCopyRecords(propertyAccesses, [](const FsmPropertyAccess* s) { return scripting::MakeRef<FsmPropertyAccess>(s); });
    copy->layoutArgs = StoreCopyRecords(layoutArgs, [](const FsmLayoutArg* s) { return scripting::MakeRef<FsmLayoutArg>(s); });
    // The source is required here, which holds because null elements are kept as null and do not
    // reach this function.
    copy->anyValues = StoreCopyRecords(anyValues, [](FsmAnyValue* s) { return scripting::MakeRef<FsmAnyValue>(&FsmRequire(s)); });
    return copy;
}
} // namespace Quarn::StateMachine
