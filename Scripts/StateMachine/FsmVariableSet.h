#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
class FsmGlobalsAsset;

template<class T>
using FsmArray = scripting::Array<scripting::Ref<T>>;

#define FSM_VARIABLE_SET_FIELDS(FIELD)                                                                                       \
    FIELD(protected, scripting::Ref<FsmArray<FsmFloat>>, floatVariables, , .Attr<QuarnEngine::SerializeField>())             \
    FIELD(protected, scripting::Ref<FsmArray<FsmInteger>>, intVariables, , .Attr<QuarnEngine::SerializeField>())             \
    FIELD(protected, scripting::Ref<FsmArray<FsmBool>>, boolVariables, , .Attr<QuarnEngine::SerializeField>())               \
    FIELD(protected, scripting::Ref<FsmArray<FsmString>>, stringVariables, , .Attr<QuarnEngine::SerializeField>())           \
    FIELD(protected, scripting::Ref<FsmArray<FsmVector2>>, vector2Variables, , .Attr<QuarnEngine::SerializeField>())         \
    FIELD(protected, scripting::Ref<FsmArray<FsmVector3>>, vector3Variables, , .Attr<QuarnEngine::SerializeField>())         \
    FIELD(protected, scripting::Ref<FsmArray<FsmColor>>, colorVariables, , .Attr<QuarnEngine::SerializeField>())             \
    FIELD(protected, scripting::Ref<FsmArray<FsmRect>>, rectVariables, , .Attr<QuarnEngine::SerializeField>())               \
    FIELD(protected, scripting::Ref<FsmArray<FsmQuaternion>>, quaternionVariables, , .Attr<QuarnEngine::SerializeField>())   \
    FIELD(protected, scripting::Ref<FsmArray<FsmGameObject>>, gameObjectVariables, , .Attr<QuarnEngine::SerializeField>())   \
    FIELD(protected, scripting::Ref<FsmArray<FsmObject>>, objectVariables, , .Attr<QuarnEngine::SerializeField>())           \
    FIELD(protected, scripting::Ref<FsmArray<FsmMaterialObject>>, materialVariables, , .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, scripting::Ref<FsmArray<FsmTextureObject>>, textureVariables, , .Attr<QuarnEngine::SerializeField>())

// The variables of one machine, or the project's global variables: one array per class, any of
// them possibly null (read as empty). Names are compared ordinally and need not be unique; the
// first match in the search order wins. Main thread only.
class FsmVariableSet final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmVariableSet, FSM_VARIABLE_SET_FIELDS);
    FsmVariableSet() = default;
    // New variable objects with the source's names, flags and values (null: every array null). A
    // null element gives a variable with the default value and a null name.
    explicit FsmVariableSet(const FsmVariableSet* source);
    ~FsmVariableSet() override;

    // The array, or for a null field one shared empty array of the class.
    scripting::Ref<FsmArray<FsmFloat>> GetFloatArray() const;
    scripting::Ref<FsmArray<FsmInteger>> GetIntegerArray() const;
    scripting::Ref<FsmArray<FsmBool>> GetBoolArray() const;
    scripting::Ref<FsmArray<FsmString>> GetStringArray() const;
    scripting::Ref<FsmArray<FsmVector2>> GetVector2Array() const;
    scripting::Ref<FsmArray<FsmVector3>> GetVector3Array() const;
    scripting::Ref<FsmArray<FsmColor>> GetColorArray() const;
    scripting::Ref<FsmArray<FsmRect>> GetRectArray() const;
    scripting::Ref<FsmArray<FsmQuaternion>> GetQuaternionArray() const;
    scripting::Ref<FsmArray<FsmGameObject>> GetGameObjectArray() const;
    scripting::Ref<FsmArray<FsmObject>> GetObjectArray() const;
    scripting::Ref<FsmArray<FsmMaterialObject>> GetMaterialArray() const;
    scripting::Ref<FsmArray<FsmTextureObject>> GetTextureArray() const;
    void SetFloatArray(scripting::Ref<FsmArray<FsmFloat>> array) { floatVariables = std::move(array); }
    void SetIntegerArray(scripting::Ref<FsmArray<FsmInteger>> array) { intVariables = std::move(array); }
    void SetBoolArray(scripting::Ref<FsmArray<FsmBool>> array) { boolVariables = std::move(array); }
    void SetStringArray(scripting::Ref<FsmArray<FsmString>> array) { stringVariables = std::move(array); }
    void SetVector2Array(scripting::Ref<FsmArray<FsmVector2>> array) { vector2Variables = std::move(array); }
    void SetVector3Array(scripting::Ref<FsmArray<FsmVector3>> array) { vector3Variables = std::move(array); }
    void SetColorArray(scripting::Ref<FsmArray<FsmColor>> array) { colorVariables = std::move(array); }
    void SetRectArray(scripting::Ref<FsmArray<FsmRect>> array) { rectVariables = std::move(array); }
    void SetQuaternionArray(scripting::Ref<FsmArray<FsmQuaternion>> array) { quaternionVariables = std::move(array); }
    void SetGameObjectArray(scripting::Ref<FsmArray<FsmGameObject>> array) { gameObjectVariables = std::move(array); }
    void SetObjectArray(scripting::Ref<FsmArray<FsmObject>> array) { objectVariables = std::move(array); }
    void SetMaterialArray(scripting::Ref<FsmArray<FsmMaterialObject>> array) { materialVariables = std::move(array); }
    void SetTextureArray(scripting::Ref<FsmArray<FsmTextureObject>> array) { textureVariables = std::move(array); }

    // Every variable in a new array: float, integer, bool, text, 2-vector, 3-vector, rectangle,
    // quaternion, game object, object, material, texture, colour.
    scripting::Ref<FsmArray<FsmVariableBase>> GetAllVariables() const;
    // Whether that very object is in the set.
    bool Contains(const FsmVariableBase* variable) const;
    // The variables of exactly that class (a subclass does not match its base), in a new array;
    // empty for any other type, null included.
    scripting::Ref<FsmArray<FsmVariableBase>> GetVariablesOfType(const scripting::ScriptClass* type) const;

    // The first variable of the name, classes searched as float, integer, bool, 2-vector, 3-vector,
    // text, rectangle, colour, material, texture, object, game object, quaternion; then the same
    // in the global set; null when neither has it.
    scripting::Ref<FsmVariableBase> LookupAnyVariable(FsmNameArg name) const;
    // The same search in this set only.
    scripting::Ref<FsmVariableBase> FindVariable(FsmNameArg name) const;

    // This set, then the global set, else a new variable of that name that belongs to no set (its
    // use-variable flag set exactly when the name is neither null nor empty). Never null; each
    // miss makes another object.
    scripting::Ref<FsmFloat> FindFloatVariable(FsmNameArg name) const;
    scripting::Ref<FsmObject> FindObjectVariable(FsmNameArg name) const;
    scripting::Ref<FsmMaterialObject> FindMaterialVariable(FsmNameArg name) const;
    scripting::Ref<FsmTextureObject> FindTextureVariable(FsmNameArg name) const;
    scripting::Ref<FsmInteger> FindIntegerVariable(FsmNameArg name) const;
    scripting::Ref<FsmBool> FindBoolVariable(FsmNameArg name) const;
    scripting::Ref<FsmString> FindStringVariable(FsmNameArg name) const;
    scripting::Ref<FsmVector2> FindVector2Variable(FsmNameArg name) const;
    scripting::Ref<FsmVector3> FindVector3Variable(FsmNameArg name) const;
    scripting::Ref<FsmRect> FindRectVariable(FsmNameArg name) const;
    scripting::Ref<FsmQuaternion> FindQuaternionVariable(FsmNameArg name) const;
    scripting::Ref<FsmColor> FindColorVariable(FsmNameArg name) const;
    scripting::Ref<FsmGameObject> FindGameObjectVariable(FsmNameArg name) const;

    // This set only; null when absent.
    scripting::Ref<FsmFloat> GetFloatVariable(FsmNameArg name) const;
    scripting::Ref<FsmObject> GetObjectVariable(FsmNameArg name) const;
    scripting::Ref<FsmMaterialObject> GetMaterialVariable(FsmNameArg name) const;
    scripting::Ref<FsmTextureObject> GetTextureVariable(FsmNameArg name) const;
    scripting::Ref<FsmInteger> GetIntegerVariable(FsmNameArg name) const;
    scripting::Ref<FsmBool> GetBoolVariable(FsmNameArg name) const;
    scripting::Ref<FsmString> GetStringVariable(FsmNameArg name) const;
    scripting::Ref<FsmVector2> GetVector2Variable(FsmNameArg name) const;
    scripting::Ref<FsmVector3> GetVector3Variable(FsmNameArg name) const;
    scripting::Ref<FsmRect> GetRectVariable(FsmNameArg name) const;
    scripting::Ref<FsmQuaternion> GetQuaternionVariable(FsmNameArg name) const;
    scripting::Ref<FsmColor> GetColorVariable(FsmNameArg name) const;
    scripting::Ref<FsmGameObject> GetGameObjectVariable(FsmNameArg name) const;

    // For each class, every variable here whose show flag is set takes the value (only the value)
    // of each source variable of its name; the later of two like-named sources wins. Materials and
    // textures arrive through their filtered reads. A null source raises
    // System.NullReferenceException.
    void ApplyValuesByName(const FsmVariableSet* source);
    // Variable i of each class takes the value of the source's variable i, class by class (float,
    // integer, bool, game object, colour, vector2, vector3, rect, quaternion, object, material,
    // texture, string). A class with fewer variables here than in the source raises
    // System.IndexOutOfRangeException at its first missing index, a null variable
    // System.NullReferenceException when reached; what was copied before stays. A null source does
    // nothing.
    void ApplyValuesByIndex(const FsmVariableSet* source);

    // FsmGlobalsAsset::GetInstance.
    static FsmGlobalsAsset* GetGlobalsAsset();
    // Set by the machine component so that the global variables join its network synchronisation
    // once per frame.
    static bool GetGlobalsSyncedThisFrame();
    static void SetGlobalsSyncedThisFrame(bool synced);
};
} // namespace Quarn::StateMachine
