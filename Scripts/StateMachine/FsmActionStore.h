#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmCurveHolder.h"
#include "Scripts/StateMachine/FsmLayoutArg.h"
#include "Scripts/StateMachine/FsmMethodCall.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmParamCodec.h"
#include "Scripts/StateMachine/FsmPropertyAccess.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmSubMachineControl.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
class FsmInstance;
class FsmStateNode;

// The code of one stored action parameter: what type of value it was and where its value is kept.
// Stored data holds these numbers.
enum class FsmParamKind : int32_t
{
    Int = 0,
    Bool = 1,
    Float = 2,
    Text = 3,
    Color = 4,
    EngineObject = 5, // QuarnEngine.Object or a subclass other than GameObject
    LayerMask = 6,
    Enum = 7,
    Vector2 = 8,
    Vector3 = 9,
    Vector4 = 10,
    Rect = 11,
    Array = 12,
    // No kind has the code 13.
    Curve = 14,
    FloatVar = 15,
    IntVar = 16,
    BoolVar = 17,
    TextVar = 18,
    GameObjectVar = 19,
    TargetSelector = 20,
    MethodCall = 21,
    CurveHolder = 22,
    Event = 23,
    ObjectVar = 24,
    ColorVar = 25,
    Unsupported = 26,
    GameObject = 27,
    Vector3Var = 28,
    LayoutArg = 29,
    RectVar = 30,
    SendTarget = 31,
    MaterialVar = 32,
    TextureVar = 33,
    Quaternion = 34,
    QuaternionVar = 35,
    PropertyAccess = 36,
    Vector2Var = 37,
    SubMachineControl = 38,
    AnyValue = 39,
    Nested = 40,
    // Declared for data written by other tools; never written or read here.
    Reserved41 = 41,
    Reserved42 = 42,
    Reserved43 = 43,
};

const char* FsmParamKindText(FsmParamKind kind);

template<class T>
using FsmRefList = scripting::List<scripting::Ref<T>>;
using FsmTextList = scripting::List<std::string>;
using FsmFlagList = scripting::List<bool>;
using FsmIntList = scripting::List<int32_t>;
using FsmByteList = scripting::List<uint8_t>;
using FsmByteArray = scripting::Array<uint8_t>;
using FsmParamKindList = scripting::List<FsmParamKind>;
using FsmEngineObjectList = FsmRefList<QuarnEngine::Object>;

// The scene data keeps all of these; only the build's copy of the bytes and its cursor are working
// state. Lists 7 to 18 and the array and nested lists stay null until a value of their kind is
// stored.
#define FSM_ACTION_STORE_FIELDS(FIELD)                                                                                        \
    FIELD(protected, scripting::Ref<FsmTextList>, classNames, FsmTextList::New(), .Attr<QuarnEngine::SerializeField>())        \
    FIELD(protected, scripting::Ref<FsmTextList>, labels, FsmTextList::New(), .Attr<QuarnEngine::SerializeField>())            \
    FIELD(protected, scripting::Ref<FsmFlagList>, enabledFlags, FsmFlagList::New(), .Attr<QuarnEngine::SerializeField>())      \
    FIELD(protected, scripting::Ref<FsmFlagList>, openFlags, FsmFlagList::New(), .Attr<QuarnEngine::SerializeField>())         \
    FIELD(protected, scripting::Ref<FsmIntList>, firstParams, FsmIntList::New(), .Attr<QuarnEngine::SerializeField>())         \
    FIELD(protected, scripting::Ref<FsmIntList>, signatures, FsmIntList::New(), .Attr<QuarnEngine::SerializeField>())          \
    FIELD(protected, scripting::Ref<FsmEngineObjectList>, engineObjects, , .Attr<QuarnEngine::SerializeField>())               \
    FIELD(protected, scripting::Ref<FsmRefList<FsmGameObject>>, gameObjectVars, , .Attr<QuarnEngine::SerializeField>())        \
    FIELD(protected, scripting::Ref<FsmRefList<FsmOwnerOrObject>>, targetSelectors, , .Attr<QuarnEngine::SerializeField>())    \
    FIELD(protected, scripting::Ref<FsmRefList<FsmCurveHolder>>, curveHolders, , .Attr<QuarnEngine::SerializeField>())         \
    FIELD(protected, scripting::Ref<FsmRefList<FsmMethodCall>>, methodCalls, , .Attr<QuarnEngine::SerializeField>())           \
    FIELD(protected, scripting::Ref<FsmRefList<FsmSubMachineControl>>, subMachineControls, ,                                  \
          .Attr<QuarnEngine::SerializeField>())                                                                               \
    FIELD(protected, scripting::Ref<FsmRefList<FsmSendTarget>>, sendTargets, , .Attr<QuarnEngine::SerializeField>())           \
    FIELD(protected, scripting::Ref<FsmRefList<FsmPropertyAccess>>, propertyAccesses, , .Attr<QuarnEngine::SerializeField>())  \
    FIELD(protected, scripting::Ref<FsmRefList<FsmLayoutArg>>, layoutArgs, , .Attr<QuarnEngine::SerializeField>())             \
    FIELD(protected, scripting::Ref<FsmRefList<FsmString>>, textVars, , .Attr<QuarnEngine::SerializeField>())                  \
    FIELD(protected, scripting::Ref<FsmRefList<FsmObject>>, objectVars, , .Attr<QuarnEngine::SerializeField>())                \
    FIELD(protected, scripting::Ref<FsmRefList<FsmAnyValue>>, anyValues, , .Attr<QuarnEngine::SerializeField>())               \
    FIELD(protected, scripting::Ref<FsmByteList>, valueBytes, FsmByteList::New(), .Attr<QuarnEngine::SerializeField>())        \
    FIELD(protected, scripting::Ref<FsmByteArray>, frozenBytes, )                                                             \
    FIELD(protected, scripting::Ref<FsmIntList>, arrayLengths, , .Attr<QuarnEngine::SerializeField>())                         \
    FIELD(protected, scripting::Ref<FsmTextList>, arrayElementTypes, , .Attr<QuarnEngine::SerializeField>())                   \
    FIELD(protected, scripting::Ref<FsmIntList>, nestedFieldCounts, , .Attr<QuarnEngine::SerializeField>())                    \
    FIELD(protected, scripting::Ref<FsmTextList>, nestedTypeNames, , .Attr<QuarnEngine::SerializeField>())                     \
    FIELD(protected, scripting::Ref<FsmParamKindList>, paramKinds, FsmParamKindList::New(), .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, scripting::Ref<FsmTextList>, paramFieldNames, FsmTextList::New(), .Attr<QuarnEngine::SerializeField>())   \
    FIELD(protected, scripting::Ref<FsmIntList>, paramSlots, FsmIntList::New(), .Attr<QuarnEngine::SerializeField>())          \
    FIELD(protected, scripting::Ref<FsmIntList>, paramByteCounts, FsmIntList::New(), .Attr<QuarnEngine::SerializeField>())     \
    FIELD(protected, int32_t, paramCursor, 0)

// What the store's problem reports name: the build in progress.
struct FsmActionBuildContext
{
    scripting::Ref<FsmInstance> machine;
    scripting::Ref<FsmStateNode> state;
    scripting::Ref<FsmAction> action;
    int32_t actionIndex = 0;
    std::string paramName;
};

// The actions of one state as scene data keeps them: per action its class's full name, label, flags,
// the index of its first parameter and the signature of its class's public fields; per parameter,
// in pre-order over the public fields (an array's elements and a nested object's fields follow their
// field), its kind, field name, slot and byte count. Values live in typed lists or, byte-coded, back
// to back in valueBytes.
//
// Building makes the action objects and binds every parameter naming a machine variable to the
// machine's object of that name. Actions whose class is gone become FsmMissingAction; a former class
// name or a changed class still builds (matching parameters by name) and the store then rewrites
// itself from the built actions, once, so that it matches the current classes. Main thread; the
// class-wide caches, context and working lists are not re-entrant.
class FsmActionStore final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmActionStore, FSM_ACTION_STORE_FIELDS);
    FsmActionStore() = default;
    ~FsmActionStore() override;

    int32_t ActionCount() const;

    // Building.
    scripting::Ref<FsmActionArray> BuildActions(FsmStateNode* state);
    scripting::Ref<FsmAction> BuildAction(FsmStateNode* state, int32_t index);
    static const scripting::ScriptClass* FindActionClass(const std::string& className);
    static const std::vector<const scripting::ScriptField*>& PublicFields(const scripting::ScriptClass* type);
    // The hash of the full type names of the class's public fields; 0 for none.
    static int32_t FieldSignature(const scripting::ScriptClass* type);
    // The current name of a former class name, else the name with the actions' namespace in front.
    static std::string RenamedClassName(const std::string& className);
    static void ReportBuildError(const std::string& message);
    static void ReportBuildNote(const std::string& message);
    static const FsmActionBuildContext& BuildContext();
    static bool GetRewriteNeeded();

    // Storing and copying.
    // Replaces the content by the actions'. Built aside and swapped in on success: a failure leaves
    // the store as it was. A null array raises System.NullReferenceException.
    void StoreActions(const FsmActionArray* actions);
    void StoreAction(const FsmAction* action);
    void WriteParam(const scripting::ScriptClass* declaredType, const scripting::Value& value);
    void AppendBytes(const FsmBytes* bytes);
    void Clear();
    scripting::Ref<FsmActionStore> Copy() const;

    // Reading (the build's cursor advances over array elements and nested fields).
    void ReadParam(scripting::ScriptObject* target, const scripting::ScriptField* field, int32_t paramIndex);
    void ReadArrayElement(scripting::ScriptObject* array, const scripting::ScriptClass* elementType, int32_t elementIndex,
                          int32_t paramIndex);
    scripting::Ref<FsmGameObject> ReadGameObjectVar(int32_t paramIndex);
    scripting::Ref<FsmObject> ReadObjectVar(int32_t paramIndex);
    scripting::Ref<FsmMaterialObject> ReadMaterialVar(int32_t paramIndex);
    scripting::Ref<FsmTextureObject> ReadTextureVar(int32_t paramIndex);
    scripting::Ref<FsmMethodCall> ReadMethodCall(int32_t paramIndex);
    scripting::Ref<FsmSubMachineControl> ReadSubMachineControl(int32_t paramIndex);
    scripting::Ref<FsmAnyValue> ReadAnyValue(int32_t paramIndex);
    scripting::Ref<FsmPropertyAccess> ReadPropertyAccess(int32_t paramIndex);
    scripting::Ref<FsmSendTarget> ReadSendTarget(int32_t paramIndex);
    scripting::Ref<FsmLayoutArg> ReadLayoutArg(int32_t paramIndex);
    scripting::Ref<FsmOwnerOrObject> ReadTargetSelector(int32_t paramIndex);
    scripting::Ref<FsmString> ReadTextVar(int32_t paramIndex);

    // Matching a changed class by field name.
    scripting::Ref<FsmAction> MatchByName(const scripting::ScriptClass* actionClass, FsmAction* action, int32_t actionIndex);
    const scripting::ScriptField* FindMatchingField(const scripting::ScriptClass* actionClass, int32_t paramIndex) const;
    static const scripting::ScriptField* FindFieldByName(const scripting::ScriptClass* actionClass, const std::string& name);
    bool ConvertParam(FsmAction* action, const scripting::ScriptField* field, int32_t paramIndex);
    bool ConvertArrayElement(scripting::ScriptObject* array, FsmParamKind storedKind, FsmParamKind newKind, int32_t elementIndex,
                             int32_t paramIndex);
    scripting::Value ConvertValue(FsmParamKind storedKind, FsmParamKind newKind, int32_t paramIndex);
    static FsmParamKind ParamKindOf(const scripting::ScriptClass* type);

    // The lists, for the scene writers and the tools.
    const scripting::Ref<FsmTextList>& GetClassNames() const { return classNames; }
    const scripting::Ref<FsmTextList>& GetLabels() const { return labels; }
    const scripting::Ref<FsmFlagList>& GetEnabledFlags() const { return enabledFlags; }
    const scripting::Ref<FsmFlagList>& GetOpenFlags() const { return openFlags; }
    const scripting::Ref<FsmIntList>& GetFirstParams() const { return firstParams; }
    const scripting::Ref<FsmIntList>& GetSignatures() const { return signatures; }
    const scripting::Ref<FsmEngineObjectList>& GetEngineObjects() const { return engineObjects; }
    const scripting::Ref<FsmRefList<FsmGameObject>>& GetGameObjectVars() const { return gameObjectVars; }
    const scripting::Ref<FsmRefList<FsmOwnerOrObject>>& GetTargetSelectors() const { return targetSelectors; }
    const scripting::Ref<FsmRefList<FsmCurveHolder>>& GetCurveHolders() const { return curveHolders; }
    const scripting::Ref<FsmRefList<FsmMethodCall>>& GetMethodCalls() const { return methodCalls; }
    const scripting::Ref<FsmRefList<FsmSubMachineControl>>& GetSubMachineControls() const { return subMachineControls; }
    const scripting::Ref<FsmRefList<FsmSendTarget>>& GetSendTargets() const { return sendTargets; }
    const scripting::Ref<FsmRefList<FsmPropertyAccess>>& GetPropertyAccesses() const { return propertyAccesses; }
    const scripting::Ref<FsmRefList<FsmLayoutArg>>& GetLayoutArgs() const { return layoutArgs; }
    const scripting::Ref<FsmRefList<FsmString>>& GetTextVars() const { return textVars; }
    const scripting::Ref<FsmRefList<FsmObject>>& GetObjectVars() const { return objectVars; }
    const scripting::Ref<FsmRefList<FsmAnyValue>>& GetAnyValues() const { return anyValues; }
    const scripting::Ref<FsmByteList>& GetValueBytes() const { return valueBytes; }
    const scripting::Ref<FsmIntList>& GetArrayLengths() const { return arrayLengths; }
    const scripting::Ref<FsmTextList>& GetArrayElementTypes() const { return arrayElementTypes; }
    const scripting::Ref<FsmIntList>& GetNestedFieldCounts() const { return nestedFieldCounts; }
    const scripting::Ref<FsmTextList>& GetNestedTypeNames() const { return nestedTypeNames; }
    const scripting::Ref<FsmParamKindList>& GetParamKinds() const { return paramKinds; }
    const scripting::Ref<FsmTextList>& GetParamFieldNames() const { return paramFieldNames; }
    const scripting::Ref<FsmIntList>& GetParamSlots() const { return paramSlots; }
    const scripting::Ref<FsmIntList>& GetParamByteCounts() const { return paramByteCounts; }
    int32_t GetParamCursor() const { return paramCursor; }
    // Old data is made by hand in tests and tools: a list replaced whole.
    void SetClassNames(scripting::Ref<FsmTextList> value) { classNames = std::move(value); }
    void SetSignatures(scripting::Ref<FsmIntList> value) { signatures = std::move(value); }
    void SetParamFieldNames(scripting::Ref<FsmTextList> value) { paramFieldNames = std::move(value); }
    void SetParamKinds(scripting::Ref<FsmParamKindList> value) { paramKinds = std::move(value); }

private:
    void SwapContent(FsmActionStore& other);
    scripting::Ref<FsmAction> FinishAction(FsmAction& action, int32_t index);
    FsmByteView Frozen() const;
    int32_t SlotOf(int32_t paramIndex) const;
    int32_t ByteCountOf(int32_t paramIndex) const;
    FsmInstance& LoadingMachine() const;
    // The value the declared type takes from parameter p; false when the element is to stay unset.
    bool ReadTyped(const scripting::ScriptClass* type, int32_t paramIndex, bool forElement, scripting::Value& out);
    scripting::Value ReadArray(const scripting::ScriptClass* fieldType, int32_t paramIndex);
    scripting::Value ReadNested(int32_t paramIndex);
    void WriteListKept(FsmParamKind kind, const scripting::Value& value);
    void WriteBytes(FsmParamKind kind, const FsmBytes& bytes);
    void WriteArray(const scripting::ScriptClass* declaredType, const scripting::Value& value);
    void WriteNested(const scripting::ScriptClass* declaredType, const scripting::Value& value);
};
} // namespace Quarn::StateMachine
