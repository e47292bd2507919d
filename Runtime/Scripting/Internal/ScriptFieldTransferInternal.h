#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptFieldCommands.h"

// What the files of script-field serialization share: the field being considered while a list is
// built, the kind selection, the per-kind transfer tables, and the access to fields and arrays.
struct CommonScriptingClasses;

struct ScriptFieldInfo
{
    const scripting::ScriptField* field = nullptr;
    const scripting::ScriptClass* fieldClass = nullptr;
    int32_t kindCode = 0;
    uint32_t attributes = 0;
    const char* name = "";
    PassKey key;
    uint32_t metaFlags = 0;
    int depth = 0;
    const CommonScriptingClasses* common = nullptr;
};

// The kind of a declared type (a field's or an array element's), in the order of checks. Adds the
// meta flags of bool and char, sets holdsReferences for references and styles. An enum of another
// underlying type than int or byte reports its message (naming the field) and is refused, as are
// value classes whose script layout is not the stored one: refused types are not tried as nested
// classes.
ScriptFieldKind ClassifyScriptFieldKind(const scripting::ScriptClass* typeClass, int32_t kindCode, const CommonScriptingClasses& common,
                                        const scripting::ScriptField* field, uint32_t& metaFlags, bool& holdsReferences, bool& refused);

// The transfer function of a single field or of an array or list's elements, per pass and kind; null
// for kinds this program cannot transfer.
ScriptFieldTransferFunction SelectValueTransfer(uint8_t pass, ScriptFieldKind kind);
ScriptFieldTransferFunction SelectElementTransfer(uint8_t pass, ScriptFieldKind kind);

// One transfer function per pass, picked by the pass identifier.
struct PassFunctions
{
    ScriptFieldTransferFunction read = nullptr;
    ScriptFieldTransferFunction readSwapped = nullptr;
    ScriptFieldTransferFunction write = nullptr;
    ScriptFieldTransferFunction readByName = nullptr;
    ScriptFieldTransferFunction typeTree = nullptr;
    ScriptFieldTransferFunction remap = nullptr;

    ScriptFieldTransferFunction ForPass(uint8_t pass) const
    {
        switch (pass)
        {
            case kScriptPassRead: return read;
            case kScriptPassReadSwapped: return readSwapped;
            case kScriptPassWrite: return write;
            case kScriptPassReadByName: return readByName;
            case kScriptPassTypeTree: return typeTree;
            case kScriptPassRemap: return remap;
            default: return nullptr;
        }
    }
};

// The six functions of a transfer policy with Read<Reader>, Write, ReadByName, TypeTree and Remap.
template<class Policy>
PassFunctions PassFunctionsOf()
{
    PassFunctions functions;
    functions.read = &Policy::template Read<SerializedReader>;
    functions.readSwapped = &Policy::template Read<SerializedSwapReader>;
    functions.write = &Policy::Write;
    functions.readByName = &Policy::ReadByName;
    functions.typeTree = &Policy::TypeTree;
    functions.remap = &Policy::Remap;
    return functions;
}

void AppendCommand(SerializationCommandList& list, ScriptFieldTransferFunction transfer, const ScriptFieldCommandData& data);
// The command data of a field (handle, names, class, kind, offset, meta flags).
ScriptFieldCommandData MakeFieldCommandData(const ScriptFieldInfo& info);

// Nested classes, arrays and lists, callbacks.
bool AddNestedFieldCommand(const ScriptFieldInfo& info, const ScriptFieldCommandData& data, SerializationCommandList& list);
void AddArrayFieldCommand(const ScriptFieldInfo& info, SerializationCommandList& list);
void AddSerializationCallbackCommand(const scripting::ScriptMethod* method, const scripting::ScriptClass* interfaceClass,
                                     const scripting::ScriptClass* scriptClass, SerializationCommandList& list, uint8_t pass,
                                     uint8_t afterFlag, uint8_t beforeFlag);

// Fields of the target: the address (null without an instance), and reference fields read and
// written through the field's own storage (a reference of another class is stored as null).
void* ScriptFieldAddress(const ScriptFieldCommandData& data, const ScriptObjectTarget& target);
scripting::ScriptObject* GetFieldObject(const ScriptFieldCommandData& data, const ScriptObjectTarget& target);
void SetFieldObject(const ScriptFieldCommandData& data, const ScriptObjectTarget& target, scripting::ScriptObject* object);
// A new object of the class by its constructor; an exception from it is logged and null returned.
scripting::Ref<scripting::ScriptObject> NewScriptObjectLogged(const scripting::ScriptClass* scriptClass);

// Calls "InternalOnAfterDeserialize" of QuarnEngine.GUIStyle (found on the class or its bases) on a
// style wrapper after its record was read or remapped; exceptions are logged; no method, no call.
void InvokeGUIStyleAfterDeserialize(scripting::ScriptObject* style);

// A reference read from a file into a slot that was left null because the script component it names
// has no script instance yet: noted while a read batch is open (a no-op otherwise), and filled when the
// batch ends. The slot is a reference field of the target, or an element of the array or list.
void DeferFieldReference(const ScriptFieldCommandData& data, const ScriptObjectTarget& target, int32_t instanceID, uint32_t transferFlags);
void DeferElementReference(const ScriptFieldCommandData& data, const ArrayFieldValue& value, int32_t index, int32_t instanceID,
                           uint32_t transferFlags);

// Elements of an array field's value (a script array, or a list).
void* ArrayElementAddress(ArrayFieldValue& value, int32_t index);
scripting::Value GetArrayElement(ArrayFieldValue& value, int32_t index);
// Stores with the collection's conversion; a value it refuses (an object of another class) stores null.
void SetArrayElement(ArrayFieldValue& value, int32_t index, const scripting::Value& element);
// Gives the value exactly count elements: a list is resized in place, an array of another length is
// replaced by a new array of the field's array class. False when no array could be made.
bool ResizeScriptArray(const ScriptFieldCommandData& data, ArrayFieldValue& value, int32_t count);
// After a refused count: the element transfer leaves no array, so the array command stores nothing
// back and the field keeps what it held.
inline void RefuseArray(ArrayFieldValue& value) { value = ArrayFieldValue(); }
