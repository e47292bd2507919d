// Filling an action whose class changed since it was stored: parameters matched to fields by name and
// kind, then by name with a fixed set of kind conversions.
#include <algorithm>
#include <optional>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmParamCodec.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"
#include "Scripts/StateMachine/Internal/FsmActionStoreState.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

namespace Quarn::StateMachine
{
namespace
{
// The message texts are cut where a field name, type name, kind or index is inserted at run time,
// so the spaces and punctuation at their ends are part of the finished sentence.
constexpr const char* kMatchFieldNotFilledText = "No stored value for the parameter ";
constexpr const char* kMatchFieldNotFilledClose = "; it keeps its default.";
constexpr const char* kMatchNoElementTypeText = "The array parameter has no element type: ";
constexpr const char* kMatchElementConvertedText = ": an element stored as ";
constexpr const char* kMatchElementConvertedTo = " was converted to ";
constexpr const char* kMatchArrayFailedText = "Could not convert the elements of the array parameter ";
constexpr const char* kMatchArrayFailedFrom = " from ";
constexpr const char* kMatchArrayFailedTo = " to ";
constexpr const char* kMatchElementIndexText = "Array element index out of range: ";
constexpr const char* kMatchParamIndexText = "Parameter index out of range: ";

// One permitted change of kind, read in one direction only: a parameter stored as the first kind
// may fill a field of the second. A row here needs a matching case in ConvertValue; without one
// the default case gives a null value although ConvertParam has already accepted the pair.
struct MatchConversion
{
    FsmParamKind stored;
    FsmParamKind field;
    // Appended directly to the field name, hence the leading space: a field named speed that went
    // from Float to FloatVar reports "speed now takes a float variable; the stored number was
    // kept."
    const char* note;
};

// The conversions a stored parameter may take to reach a field whose kind changed.
constexpr MatchConversion kMatchConversions[] = {
    {FsmParamKind::Text, FsmParamKind::TextVar, " now takes a text variable; the stored text was kept."},
    {FsmParamKind::Int, FsmParamKind::IntVar, " now takes an integer variable; the stored number was kept."},
    {FsmParamKind::Float, FsmParamKind::FloatVar, " now takes a float variable; the stored number was kept."},
    {FsmParamKind::Bool, FsmParamKind::BoolVar, " now takes a bool variable; the stored flag was kept."},
    {FsmParamKind::GameObject, FsmParamKind::GameObjectVar, " now takes a game-object variable; the stored object was kept."},
    {FsmParamKind::GameObject, FsmParamKind::TargetSelector, " now selects a game object; the stored object was kept."},
    {FsmParamKind::GameObjectVar, FsmParamKind::TargetSelector, " now selects a game object; the stored variable was kept."},
    {FsmParamKind::Vector3, FsmParamKind::Vector3Var, " now takes a 3-vector variable; the stored vector was kept."},
    {FsmParamKind::Vector2, FsmParamKind::Vector2Var, " now takes a 2-vector variable; the stored vector was kept."},
    {FsmParamKind::Rect, FsmParamKind::RectVar, " now takes a rectangle variable; the stored rectangle was kept."},
    {FsmParamKind::Quaternion, FsmParamKind::QuaternionVar, " now takes a quaternion variable; the stored rotation was kept."},
    {FsmParamKind::Color, FsmParamKind::ColorVar, " now takes a colour variable; the stored colour was kept."},
    {FsmParamKind::EngineObject, FsmParamKind::MaterialVar, " now takes a material variable; the stored object was kept."},
    {FsmParamKind::EngineObject, FsmParamKind::TextureVar, " now takes a texture variable; the stored object was kept."},
    {FsmParamKind::EngineObject, FsmParamKind::ObjectVar, " now takes an object variable; the stored object was kept."},
};

// Finds the row for exactly this pair, or null when the change is not allowed. Int to IntVar has a
// row; IntVar to Int, Int to FloatVar and any kind to itself have none.
const MatchConversion* MatchFindConversion(FsmParamKind stored, FsmParamKind field)
{
    for (const MatchConversion& row : kMatchConversions)
        if (row.stored == stored && row.field == field)
            return &row;
    return nullptr;
}

// Compares field descriptors by address, not by name, so two fields that share a name still count
// as different fields.
bool MatchContains(const std::vector<const scripting::ScriptField*>& fields, const scripting::ScriptField* field)
{
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}
} // namespace

// Gives the kind under which a value of the declared type is matched. Exact classes are tried
// first, then the broader families in a fixed order. The result must agree with the kind the store
// writes for the same type, or unchanged fields stop matching.
FsmParamKind FsmActionStore::ParamKindOf(const scripting::ScriptClass* type)
{
    using scripting::ClassOf;
    struct Exact
    {
        const scripting::ScriptClass* type;
        FsmParamKind kind;
    };
    // Classes that would also pass one of the broader tests below have to be listed here to get
    // their own kind. GameObject, for one, would otherwise come out as EngineObject, and the
    // variable classes as Nested.
    const Exact exact[] = {
        {ClassOf<int32_t>(), FsmParamKind::Int},
        {ClassOf<bool>(), FsmParamKind::Bool},
        {ClassOf<float>(), FsmParamKind::Float},
        {ClassOf<std::string>(), FsmParamKind::Text},
        {ClassOf<QuarnEngine::Color>(), FsmParamKind::Color},
        {ClassOf<QuarnEngine::LayerMask>(), FsmParamKind::LayerMask},
        {ClassOf<QuarnEngine::Vector2>(), FsmParamKind::Vector2},
        {ClassOf<QuarnEngine::Vector3>(), FsmParamKind::Vector3},
        {ClassOf<QuarnEngine::Vector4>(), FsmParamKind::Vector4},
        {ClassOf<QuarnEngine::Quaternion>(), FsmParamKind::Quaternion},
        {ClassOf<QuarnEngine::Rect>(), FsmParamKind::Rect},
        {FsmAnimationCurveClass(), FsmParamKind::Curve},
        {ClassOf<FsmFloat>(), FsmParamKind::FloatVar},
        {ClassOf<FsmInteger>(), FsmParamKind::IntVar},
        {ClassOf<FsmBool>(), FsmParamKind::BoolVar},
        {ClassOf<FsmString>(), FsmParamKind::TextVar},
        {ClassOf<FsmGameObject>(), FsmParamKind::GameObjectVar},
        {ClassOf<FsmOwnerOrObject>(), FsmParamKind::TargetSelector},
        {ClassOf<FsmMethodCall>(), FsmParamKind::MethodCall},
        {ClassOf<FsmPropertyAccess>(), FsmParamKind::PropertyAccess},
        {ClassOf<FsmCurveHolder>(), FsmParamKind::CurveHolder},
        {ClassOf<FsmNamedEvent>(), FsmParamKind::Event},
        {ClassOf<QuarnEngine::GameObject>(), FsmParamKind::GameObject},
        {ClassOf<FsmVector2>(), FsmParamKind::Vector2Var},
        {ClassOf<FsmVector3>(), FsmParamKind::Vector3Var},
        {ClassOf<FsmRect>(), FsmParamKind::RectVar},
        {ClassOf<FsmQuaternion>(), FsmParamKind::QuaternionVar},
        {ClassOf<FsmObject>(), FsmParamKind::ObjectVar},
        {ClassOf<FsmMaterialObject>(), FsmParamKind::MaterialVar},
        {ClassOf<FsmTextureObject>(), FsmParamKind::TextureVar},
        {ClassOf<FsmColor>(), FsmParamKind::ColorVar},
        {ClassOf<FsmLayoutArg>(), FsmParamKind::LayoutArg},
        {ClassOf<FsmSendTarget>(), FsmParamKind::SendTarget},
        // The list-kept records store under their own kinds and so match under them too. Counted
        // as nested objects (kind 40), a field stored as a sub-machine control (38) or an any-value
        // (39) matches in neither pass, since no conversion row takes 38 or 39 to 40: as soon as the
        // action's class gains or loses any other field, the built action holds the empty default
        // control (no template, no overrides) or a zero any-value, and the rewrite that follows the
        // match stores that default over the stored template, overrides or bound variable, which
        // are then gone from the data for good.
        {ClassOf<FsmSubMachineControl>(), FsmParamKind::SubMachineControl},
        {ClassOf<FsmAnyValue>(), FsmParamKind::AnyValue},
    };
    // A stored type name that no longer resolves arrives here as null. Unsupported has no
    // conversion row, so such array elements are refused rather than misread.
    if (type == nullptr)
        return FsmParamKind::Unsupported;
    for (const Exact& entry : exact)
        if (entry.type != nullptr && entry.type == type)
            return entry.kind;
    // Tested ahead of the reference type check, so an array is never taken for a nested object.
    // The element type plays no part in the kind; ConvertParam compares it separately.
    if (type->IsArray())
        return FsmParamKind::Array;
    // Any engine object, the base class itself included, is stored as an engine object (5), and so
    // is matched as one: counted as kind 40, a field of type QuarnEngine.Object finds its stored
    // object in neither pass once its action's class changed, keeps null, and the rewrite after the
    // match stores that null over the object reference.
    if (type->IsSubclassOf(ClassOf<QuarnEngine::Object>(), false))
        return FsmParamKind::EngineObject;
    if (type->IsEnum())
        return FsmParamKind::Enum;
    // Reached only by reference types that are neither listed, arrays nor engine objects; their
    // own fields are stored as separate parameters.
    if (type->IsReferenceType())
        return FsmParamKind::Nested;
    // What remains are value types that are neither listed nor enums, such as a struct of an
    // action's own.
    return FsmParamKind::Unsupported;
}

// Fills the action in two passes over its stored parameters: first those whose name and kind both
// still fit a field, then the rest by name alone through ConvertParam. Fields that neither pass
// reaches keep the value the action was created with, and each is reported. The object passed in
// is the one returned.
scripting::Ref<FsmAction> FsmActionStore::MatchByName(const scripting::ScriptClass* actionClass, FsmAction* action, int32_t actionIndex)
{
    FsmActionStoreStatics& statics = ActionStoreStatics();
    // These two lists are shared by the whole class and describe one match at a time. Leftovers
    // from the previous action would make its fields look taken and its parameter indices look
    // used.
    statics.consumedParams.clear();
    statics.assignedFields.clear();
    const FsmIntList& firsts = FsmRequire(firstParams.Get());
    const int32_t begin = firsts[actionIndex];
    // An action's parameters end where the next action's begin, and the last action's run to the
    // end of the store. With firstParams 0 and 3 and five parameters, action 0 owns 0 to 2 and
    // action 1 owns 3 and 4.
    const int32_t end = actionIndex + 1 < firsts.Count() ? firsts[actionIndex + 1] : FsmRequire(paramSlots.Get()).Count();
    // Names can be paired with parameters only if there is one for each. If the counts differ, or
    // the action stored no parameters, both passes are skipped and every public field is reported
    // as unfilled.
    if (FsmRequire(paramFieldNames.Get()).Count() == FsmRequire(paramSlots.Get()).Count() && begin < end)
    {
        for (int32_t p = begin; p < end; ++p)
        {
            const scripting::ScriptField* field = FindMatchingField(actionClass, p);
            if (field == nullptr)
                continue;
            // ReadParam moves the cursor on over nested fields, so it has to start from this
            // parameter and not from wherever the previous read stopped.
            paramCursor = p;
            ReadParam(action, field, p);
            statics.consumedParams.push_back(p);
            statics.assignedFields.push_back(field);
        }
        // Runs only after the whole first pass, so a parameter that needs converting cannot take a
        // field that a later parameter fits exactly.
        for (int32_t p = begin; p < end; ++p)
        {
            if (std::find(statics.consumedParams.begin(), statics.consumedParams.end(), p) != statics.consumedParams.end())
                continue;
            const scripting::ScriptField* field = FindFieldByName(actionClass, (*paramFieldNames)[p]);
            if (field == nullptr)
                continue;
            paramCursor = p;
            // The field is marked as taken only when the conversion succeeds. After a refusal it
            // stays open to a later parameter of the same name and is otherwise reported below.
            if (ConvertParam(action, field, p))
            {
                statics.consumedParams.push_back(p);
                statics.assignedFields.push_back(field);
            }
        }
    }
    for (const scripting::ScriptField* field : PublicFields(actionClass))
        if (!MatchContains(statics.assignedFields, field))
            ReportBuildNote(kMatchFieldNotFilledText + field->GetName() + kMatchFieldNotFilledClose);
    return scripting::Ref<FsmAction>(action);
}

// Finds the first public field not yet filled that has the stored name and the same kind. Only the
// kind is compared, not the class, so a field changed from one enum to another still matches here.
const scripting::ScriptField* FsmActionStore::FindMatchingField(const scripting::ScriptClass* actionClass, int32_t paramIndex) const
{
    const std::string& name = FsmRequire(paramFieldNames.Get())[paramIndex];
    const FsmParamKind kind = FsmRequire(paramKinds.Get())[paramIndex];
    // Equal kinds say nothing about the element types of two arrays, so arrays are left to the
    // second pass, where ConvertParam compares them.
    if (kind == FsmParamKind::Array)
        return nullptr;
    const auto& assigned = ActionStoreStatics().assignedFields;
    for (const scripting::ScriptField* field : PublicFields(actionClass))
        if (ParamKindOf(field->GetType()) == kind && field->GetName() == name && !MatchContains(assigned, field))
            return field;
    return nullptr;
}

// Ignores the kind, which ConvertParam judges afterwards. If a class has two public fields of one
// name, the skipping of filled fields lets the second stored parameter of that name reach the
// second field. It relies on the list kept by the MatchByName call in progress.
const scripting::ScriptField* FsmActionStore::FindFieldByName(const scripting::ScriptClass* actionClass, const std::string& name)
{
    const auto& assigned = ActionStoreStatics().assignedFields;
    for (const scripting::ScriptField* field : PublicFields(actionClass))
        if (field->GetName() == name && !MatchContains(assigned, field))
            return field;
    return nullptr;
}

// Builds the value for a field of the new kind out of what was stored under the old one. A pair
// without a conversion row gives a null value, which ConvertArrayElement takes as a refusal.
scripting::Value FsmActionStore::ConvertValue(FsmParamKind storedKind, FsmParamKind newKind, int32_t paramIndex)
{
    if (MatchFindConversion(storedKind, newKind) == nullptr)
        return scripting::Value();
    // The slot's meaning depends on the stored kind: a byte offset into the value bytes for
    // byte-coded values, an index into a typed list for objects and variables.
    const int32_t slot = SlotOf(paramIndex);
    const FsmByteView bytes = Frozen();
    // Wrapped in a lambda so that engineObjects is indexed only in the object cases. For a
    // byte-coded kind the slot is a byte offset and would pick a wrong entry or run past the list.
    auto storedObject = [&]() { return FsmRequire(engineObjects.Get())[slot]; };
    // The cast gives null both for an empty reference and for an object that is not a GameObject.
    auto storedGameObject = [&]() {
        return scripting::Ref<QuarnEngine::GameObject>(dynamic_cast<QuarnEngine::GameObject*>(storedObject().Get()));
    };
    // A selector has to be put in SpecifyGameObject mode as well as given the variable, since the
    // stored value named a particular object.
    auto selectorOf = [](scripting::Ref<FsmGameObject> variable) {
        scripting::Ref<FsmOwnerOrObject> selector = scripting::MakeRef<FsmOwnerOrObject>();
        selector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
        selector->SetObjectVariable(std::move(variable));
        return selector;
    };
    // The new kind alone settles the stored kind in every case but TargetSelector, because the row
    // check above has let through only listed pairs.
    switch (newKind)
    {
        case FsmParamKind::TextVar:
            // Text varies in length, so it is the one conversion here that also needs the stored
            // byte count.
            return FsmString::FromString(FsmParamCodec::BytesToText(bytes, slot, ByteCountOf(paramIndex)));
        case FsmParamKind::IntVar: return FsmInteger::FromInt(FsmParamCodec::BytesToInt(bytes, slot));
        case FsmParamKind::FloatVar: return FsmFloat::FromFloat(FsmParamCodec::BytesToFloat(bytes, slot));
        case FsmParamKind::BoolVar: return FsmBool::FromBool(FsmParamCodec::BytesToBool(bytes, slot));
        case FsmParamKind::GameObjectVar: return FsmGameObject::FromGameObject(storedGameObject());
        case FsmParamKind::TargetSelector:
            if (storedKind == FsmParamKind::GameObject)
                return selectorOf(FsmGameObject::FromGameObject(storedGameObject()));
            // The only other stored kind with a row to TargetSelector is GameObjectVar, whose slot
            // indexes gameObjectVars. The variable reference itself goes into the selector, not
            // just the object it holds.
            return selectorOf(FsmRequire(gameObjectVars.Get())[slot]);
        case FsmParamKind::Vector3Var:
        {
            const QuarnEngine::Vector3 v = FsmParamCodec::BytesToVector3(bytes, slot);
            return FsmVector3::FromVector3(v.x, v.y, v.z);
        }
        case FsmParamKind::Vector2Var:
        {
            const QuarnEngine::Vector2 v = FsmParamCodec::BytesToVector2(bytes, slot);
            return FsmVector2::FromVector2(v.x, v.y);
        }
        case FsmParamKind::RectVar:
        {
            const QuarnEngine::Rect r = FsmParamCodec::BytesToRect(bytes, slot);
            return FsmRect::FromRect(r.x, r.y, r.width, r.height);
        }
        case FsmParamKind::QuaternionVar:
        {
            const QuarnEngine::Quaternion q = FsmParamCodec::BytesToQuaternion(bytes, slot);
            return FsmQuaternion::FromQuaternion(q.x, q.y, q.z, q.w);
        }
        case FsmParamKind::ColorVar:
        {
            const QuarnEngine::Color c = FsmParamCodec::BytesToColor(bytes, slot);
            return FsmColor::FromColor(c.r, c.g, c.b, c.a);
        }
        case FsmParamKind::MaterialVar:
        {
            scripting::Ref<FsmMaterialObject> variable = scripting::MakeRef<FsmMaterialObject>();
            scripting::Ref<QuarnEngine::Object> object = storedObject();
            // EngineObject covers many classes, so the stored object may not be a material. In
            // that case the variable is still made, but with null in it, and the conversion counts
            // as done.
            variable->WriteValue(FsmIsInstanceOf(object, FsmMaterialClass()) ? object : nullptr);
            return variable;
        }
        case FsmParamKind::TextureVar:
        {
            scripting::Ref<FsmTextureObject> variable = scripting::MakeRef<FsmTextureObject>();
            scripting::Ref<QuarnEngine::Object> object = storedObject();
            variable->WriteValue(FsmIsInstanceOf(object, FsmTextureClass()) ? object : nullptr);
            return variable;
        }
        case FsmParamKind::ObjectVar: return FsmObject::FromObject(storedObject());
        default: return scripting::Value();
    }
}

// Sets the field from a parameter whose kind or array element type no longer fits it. Returns
// false, with the field untouched, when there is no way to convert; a stored Int meeting a Float
// field is such a case.
bool FsmActionStore::ConvertParam(FsmAction* action, const scripting::ScriptField* field, int32_t paramIndex)
{
    const FsmParamKind storedKind = FsmRequire(paramKinds.Get())[paramIndex];
    const FsmParamKind fieldKind = ParamKindOf(field->GetType());
    if (const MatchConversion* row = MatchFindConversion(storedKind, fieldKind))
    {
        ReportBuildNote(field->GetName() + row->note);
        field->SetValue(static_cast<scripting::ScriptObject*>(action), ConvertValue(storedKind, fieldKind, paramIndex));
        return true;
    }
    if (fieldKind != FsmParamKind::Array)
        return false;

    // For a stored array the slot is an index shared by arrayElementTypes and arrayLengths.
    const int32_t slot = SlotOf(paramIndex);
    const scripting::ScriptClass* storedType = FsmTypeLookup::FindType(FsmRequire(arrayElementTypes.Get())[slot]);
    const scripting::ScriptClass* elementType = field->GetType()->GetElementClass();
    if (elementType == nullptr)
    {
        ReportBuildError(kMatchNoElementTypeText + field->GetName());
        return false;
    }
    const int32_t length = FsmRequire(arrayLengths.Get())[slot];
    const scripting::ScriptClass* arrayClass = field->GetType();
    // Checked before the array is created. Each element takes at least one parameter after the
    // array's own, so with ten parameters in the store and the cursor at 6, at most three elements
    // (7, 8 and 9) can follow.
    if (length < 0 || length > FsmRequire(paramSlots.Get()).Count() - paramCursor - 1 || arrayClass->GetCollectionOps() == nullptr)
        throw System::ArgumentException("A stored array has more elements than stored parameters follow it.");
    scripting::Ref<scripting::ScriptObject> array = arrayClass->GetCollectionOps()->createArray(length);
    // Only the element type has to agree here, so an array of an unchanged type is read element by
    // element as it was stored.
    if (storedType == elementType)
    {
        for (int32_t i = 0; i < length; ++i)
        {
            // Stepping first moves from the array's own parameter to its first element, and later
            // past the last parameter the previous element used, as an element with nested fields
            // takes up several.
            ++paramCursor;
            ReadArrayElement(array.Get(), storedType, i, paramCursor);
        }
        field->SetValue(static_cast<scripting::ScriptObject*>(action), scripting::Value(array));
        return true;
    }
    // With different element types each element needs a conversion row. Two different enum types
    // both have the kind Enum, which has no row to itself, so they are refused. An array of length
    // zero skips the loop and still gives the field an empty array of the new type.
    const FsmParamKind storedElementKind = ParamKindOf(storedType);
    const FsmParamKind fieldElementKind = ParamKindOf(elementType);
    for (int32_t i = 0; i < length; ++i)
    {
        ++paramCursor;
        // One refused element gives up the whole array. The field is set only after the loop, so
        // it never receives a partly filled one.
        if (!ConvertArrayElement(array.Get(), storedElementKind, fieldElementKind, i, paramCursor))
        {
            ReportBuildError(kMatchArrayFailedText + field->GetName() + kMatchArrayFailedFrom + FsmParamKindText(storedElementKind) +
                             kMatchArrayFailedTo + FsmParamKindText(fieldElementKind));
            return false;
        }
        ReportBuildNote(field->GetName() + kMatchElementConvertedText + (storedType ? storedType->GetFullName() : std::string()) +
                        kMatchElementConvertedTo + FsmParamKindText(fieldElementKind));
    }
    field->SetValue(static_cast<scripting::ScriptObject*>(action), scripting::Value(array));
    return true;
}

// Converts one stored element and puts it in the array. Both indices are checked before anything
// is read; a bad one is logged and reported to the caller as false, which ends the conversion of
// that array.
bool FsmActionStore::ConvertArrayElement(scripting::ScriptObject* array, FsmParamKind storedKind, FsmParamKind newKind,
                                         int32_t elementIndex, int32_t paramIndex)
{
    const scripting::CollectionOps* ops = FsmRequire(array).GetClass()->GetCollectionOps();
    if (ops == nullptr || elementIndex >= ops->count(array))
    {
        FsmEngineLog(2, kMatchElementIndexText + std::to_string(elementIndex));
        return false;
    }
    if (paramIndex >= FsmRequire(paramSlots.Get()).Count())
    {
        FsmEngineLog(2, kMatchParamIndexText + std::to_string(paramIndex));
        return false;
    }
    scripting::Value value = ConvertValue(storedKind, newKind, paramIndex);
    // Null means the pair of kinds has no conversion, and the array entry is left as it was
    // created.
    if (value.IsNull())
        return false;
    ops->set(array, elementIndex, value);
    return true;
}
} // namespace Quarn::StateMachine
