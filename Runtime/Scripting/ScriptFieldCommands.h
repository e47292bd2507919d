#pragma once
#include <atomic>
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Utilities/dynamic_array.h"

// The transfer of a script object's serialized fields. Which fields of a script class are serialized,
// and how, is decided once per class and pass and compiled into a flat list of fixed-size commands:
// one per field, the fields of nested serializable classes inlined after their nested command, and
// the serialization callbacks around the whole. A pass then walks the list over the object.

namespace scripting
{
class ScriptClass;
class ScriptField;
class ScriptMethod;
}
struct CommonScriptingClasses;
class SerializedWriter;
class SerializedReader;
class SerializedSwapReader;
class TypeTreeBuilder;
class TypeTreeReader;
class PPtrRemapper;

// What a field holds, decided in this order for single fields and for array or list elements alike.
enum ScriptFieldKind : int32_t
{
    kScriptFieldNone = 0,
    kScriptFieldBool,
    kScriptFieldChar,
    kScriptFieldSInt8,
    kScriptFieldUInt8,
    kScriptFieldSInt16,
    kScriptFieldUInt16,
    kScriptFieldSInt32,
    kScriptFieldUInt32,
    kScriptFieldSInt64,
    kScriptFieldUInt64,
    kScriptFieldFloat,
    kScriptFieldDouble,
    kScriptFieldString,
    kScriptFieldVector3,
    kScriptFieldVector2,
    kScriptFieldVector4,
    kScriptFieldRect,
    kScriptFieldQuaternion,
    kScriptFieldMatrix4x4,
    kScriptFieldBounds,
    kScriptFieldColor,
    kScriptFieldColor32,
    kScriptFieldLayerMask,
    kScriptFieldEnumSInt32,
    kScriptFieldEnumUInt8,
    kScriptFieldAnimationCurve,
    kScriptFieldGradient,
    kScriptFieldRectOffset,
    kScriptFieldGUIStyle,
    kScriptFieldObjectReference,
    kScriptFieldKindCount
};

// Pass identifiers of the command lists.
enum ScriptFieldPass : uint8_t
{
    kScriptPassRead = 1,
    kScriptPassReadSwapped = 2,
    kScriptPassWrite = 3,
    kScriptPassReadByName = 5,
    kScriptPassTypeTree = 6,
    kScriptPassRemap = 7,
};

struct PassKey
{
    uint8_t pass = 0;
    uint8_t referencesOnly = 0;
};

// What a command works on: a script object (isObject 1), or the storage of a value type (a nested
// struct inside its parent, or an element of a value-type array or list). Field offsets of the script
// runtime count from the object for objects and from the struct's data for value types, so the
// address of a field is instance + offset in both cases. No instance: a type tree without an object.
struct ScriptObjectTarget
{
    uint8_t isObject = 1;
    void* instance = nullptr;
    const scripting::ScriptClass* scriptClass = nullptr;
    // Where a value type lives, so that one of its fields can be found again after the pass: the
    // script object holding it (an object with the struct inline, or the array or list it is an element
    // of; null when unknown), the element's index there (-1 inline) and the struct's offset from the
    // start of the object or of the element. Objects are their own holders and leave these unset.
    scripting::ScriptObject* holder = nullptr;
    int32_t holderIndex = -1;
    uint32_t holderOffset = 0;
};

// The array of an array or list field and its element count; -1 when the field holds no array. For a
// list, the array is the list itself (the runtime's list keeps its items in place) and the count its
// item count.
struct ArrayFieldValue
{
    scripting::Ref<scripting::ScriptObject> array;
    int32_t count = -1;
};

struct ScriptFieldCommandData;
struct SerializationCommand;
struct ScriptFieldRunContext;
using ScriptFieldTransferFunction = void (*)(const ScriptFieldCommandData& data, ScriptFieldRunContext& context);

// The data block every command carries; callback commands use only the method and the two flags.
struct ScriptFieldCommandData
{
    const scripting::ScriptField* field = nullptr;
    // The serialized name and the class name of the declared type (owned by the runtime).
    const char* name = "";
    const char* className = "";
    const scripting::ScriptClass* fieldClass = nullptr;
    int32_t kindCode = 0; // the declared type's element kind (2 bool ... 14 string, 17, 18, 21, 29)
    uint32_t offset = 0;
    uint32_t metaFlags = 0;
    // Array and list fields.
    const scripting::ScriptClass* elementClass = nullptr;
    int32_t elementKindCode = 0;
    const char* elementClassName = "";
    ScriptFieldTransferFunction elementTransfer = nullptr;
    int32_t elementCommandCount = 0;
    // Nested class fields.
    int32_t nestedCommandCount = 0;
    // Callback commands.
    const scripting::ScriptMethod* method = nullptr;
    uint8_t beforeFlag = 0;
    uint8_t afterFlag = 0;
};

struct SerializationCommand
{
    ScriptFieldTransferFunction transfer = nullptr;
    ScriptFieldCommandData data;
};

struct SerializationCommandList
{
    dynamic_array<SerializationCommand> commands{kMemDynamicArray};
    uint8_t depthError = 0;
};

// Everything a transfer function is given besides its command data.
struct ScriptFieldRunContext
{
    ScriptObjectTarget target;
    const SerializationCommand* position = nullptr;
    const SerializationCommand* end = nullptr;
    // The pass's transfer object: SerializedWriter, SerializedReader, ... as the list's pass says.
    void* transfer = nullptr;
    uint32_t transferFlags = 0;
    // For element transfer functions: the field's array.
    ArrayFieldValue* arrayValue = nullptr;
};

// The five cached lists of one script class (Read, Write, TypeTree, Remap, ReadByName), published once.
struct ScriptClassCommandCache
{
    struct Entry
    {
        PassKey key;
        SerializationCommandList list;
    };
    int32_t count = 0;
    Entry entries[7];
};

// Where a script's cache keeps its command lists: null until the first transfer that asks for them.
using ScriptCommandCacheSlot = std::atomic<ScriptClassCommandCache*>;

// The pass entries, called by a script component's transfer after its native fields. The cache slot
// may be null: the list is then built for the call and freed afterwards.
void TransferScriptFields(SerializedWriter& transfer, scripting::ScriptObject* object, const scripting::ScriptClass* scriptClass,
                          ScriptCommandCacheSlot* cache);
void TransferScriptFields(SerializedReader& transfer, scripting::ScriptObject* object, const scripting::ScriptClass* scriptClass,
                          ScriptCommandCacheSlot* cache);
void TransferScriptFields(SerializedSwapReader& transfer, scripting::ScriptObject* object, const scripting::ScriptClass* scriptClass,
                          ScriptCommandCacheSlot* cache);
void TransferScriptFields(TypeTreeReader& transfer, scripting::ScriptObject* object, const scripting::ScriptClass* scriptClass,
                          ScriptCommandCacheSlot* cache);
void TransferScriptFields(TypeTreeBuilder& transfer, scripting::ScriptObject* object, const scripting::ScriptClass* scriptClass,
                          ScriptCommandCacheSlot* cache);
void TransferScriptFields(PPtrRemapper& transfer, scripting::ScriptObject* object, const scripting::ScriptClass* scriptClass,
                          ScriptCommandCacheSlot* cache);

// The cached list of the pass, built with the other four on first use; null without a slot and for
// the byte-swapped read. depthError is in-out: the depth error is reported once for all five lists.
const SerializationCommandList* GetCachedFieldCommands(ScriptCommandCacheSlot* cache, const scripting::ScriptClass* scriptClass,
                                                       PassKey key, uint8_t& depthError);
// Frees the block a slot holds and clears the slot (the owner of the slot calls it when it goes).
void FreeScriptClassCommandCache(ScriptCommandCacheSlot& cache);

// Appends the commands of the class (its bases first) for one pass.
void BuildFieldCommands(const scripting::ScriptClass* scriptClass, const CommonScriptingClasses& common, int depth, PassKey key,
                        SerializationCommandList& list, bool baseClassCall);
// Runs commands [begin, end) on the target with the pass's transfer object.
void RunFieldCommands(const SerializationCommand* begin, const SerializationCommand* end, void* transfer, uint32_t transferFlags,
                      const ScriptObjectTarget& target);

// A batch of reads from files on this thread: while one is open, a reference whose script component
// has no script instance yet (it is read later in the batch) is noted, and the end of the outermost
// batch fills every such reference whose component has one by then. The persistent manager opens a
// batch around its reads, through the object model, and ends it before what it read is integrated.
void BeginScriptReferenceBatch();
void EndScriptReferenceBatch();

// A one-dimensional array class, or the core library's generic list.
bool IsArrayOrList(const scripting::ScriptClass* scriptClass);
// A struct or class of a script assembly whose fields are serialized inline.
bool IsSerializableNestedClass(const scripting::ScriptClass* scriptClass);
